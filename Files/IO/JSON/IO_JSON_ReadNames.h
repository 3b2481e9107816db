// The member names of json_parse's reader (IO_JSON_Read.cpp): the keys of
// the objects open, to find one met twice, and the names by code, made only
// when the parse has read the whole text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Files/IO/JSON/IO_JSON.h"

class QZObjectBase;

namespace json_reader {

// Objects with more keys than this look their keys up in a set.
inline constexpr size_t kKeysScanned = 16;

// The keys of the objects open, to find one met twice: names where nothing
// is made, name codes (see CNames) where members wait.
template <typename Key>
class CKeySets {
 public:
  size_t Open() { return m_keys.size(); }
  void Close(size_t mark) {
    m_keys.resize(mark);
    if (!m_sets.empty() && m_sets.back().first == mark) m_sets.pop_back();
  }
  // False when the open object already has the key.
  bool Add(size_t mark, const Key& key) {
    if (!m_sets.empty() && m_sets.back().first == mark) return m_sets.back().second.insert(key).second;
    for (size_t i = mark; i < m_keys.size(); ++i)
      if (m_keys[i] == key) return false;
    m_keys.push_back(key);
    if (m_keys.size() - mark > kKeysScanned) {
      m_sets.emplace_back(mark, std::unordered_set<Key>(m_keys.begin() + long(mark), m_keys.end()));
    }
    return true;
  }

 private:
  std::vector<Key> m_keys;
  std::vector<std::pair<size_t, std::unordered_set<Key>>> m_sets;
};

// The member names of one parse by code: a name's id when it has one (or
// is built in), else -1 - the index of a new name, which gets its id only
// when the parse stores its waiting members. Nothing is made while the
// text is read. The last name met at each member position of each depth is
// kept: records of one shape find their names without a lookup.
class CNames {
 public:
  int Code(int depth, size_t position, std::string_view name) {
    std::vector<CSeen>& seen = m_seen[size_t(depth)];
    if (position < seen.size() && seen[position].name == name) return seen[position].code;
    std::string text(name);  // NUL-terminated for the name tables
    const int code = Lookup(text);
    if (position >= seen.size()) seen.resize(position + 1);
    seen[position] = {std::move(text), code};
    return code;
  }
  // The id of a code, a new name's made the first time it is asked for.
  int Id(QZObjectBase* object, int code);

 private:
  struct CSeen {
    std::string name;
    int code;
  };
  int Lookup(const std::string& name);

  std::vector<std::vector<CSeen>> m_seen = std::vector<std::vector<CSeen>>(JSON_MAX_DEPTH);
  std::unordered_map<std::string, int> m_newIndex;
  std::vector<std::string> m_newNames;
  std::vector<int> m_newIds;
};

}  // namespace json_reader
