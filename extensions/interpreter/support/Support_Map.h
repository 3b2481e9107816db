// Text-keyed maps of the interpreter (lyre_ds_string_map and its twin
// lyre_ds_basic_map): the entries live in the map's store h_obj, keyed by
// the exact name, listed in the order they were first stored. Storing
// under a name that is there replaces its value in place; clearing empties
// the store and keeps it. Missing names read as absent (null).
//
// Also here: the removal and the shallow copy of a runner struct's fields,
// which the interpreter's method values use.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "extensions/interpreter/support/Support_BlockPool.h"
#include "extensions/interpreter/support/Support_Value.h"

class vrs_std_lyre_class;

namespace tess_map_detail {
struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace tess_map_detail

template <typename T>
class CTessMapStore {
 public:
  CTessMapStore() = default;
  CTessMapStore(const CTessMapStore&) = delete;
  CTessMapStore& operator=(const CTessMapStore&) = delete;

  T* Find(std::string_view key) {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second->second;
  }
  const T* Find(std::string_view key) const { return const_cast<CTessMapStore*>(this)->Find(key); }
  bool Has(std::string_view key) const { return m_index.find(key) != m_index.end(); }
  void Set(std::string_view key, T value) {
    if (T* held = Find(key)) {
      *held = std::move(value);
      return;
    }
    m_entries.emplace_back(Key(key), std::move(value));
    auto last = std::prev(m_entries.end());
    m_index.emplace(std::string_view(last->first), last);
  }
  // Whether the name was there; it is gone afterwards either way.
  bool Remove(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    auto entry = it->second;
    m_index.erase(it);
    m_entries.erase(entry);
    return true;
  }
  void Clear() {
    m_index.clear();
    m_entries.clear();
  }
  size_t Size() const { return m_entries.size(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& entry : m_entries) names.emplace_back(entry.first);
    return names;
  }
  // f(name, value) for every entry in order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& entry : m_entries) f(std::string_view(entry.first), entry.second);
  }

 private:
  // The registries hold thousands of entries and are made at every start:
  // their nodes and names come from the interpreter's block pool.
  using Key = std::basic_string<char, std::char_traits<char>, CTessBlockAllocator<char>>;
  using Entry = std::pair<Key, T>;
  using Entries = std::list<Entry, CTessBlockAllocator<Entry>>;
  using Iterator = typename Entries::iterator;
  Entries m_entries;
  std::unordered_map<std::string_view, Iterator, tess_map_detail::Hash, std::equal_to<>,
                     CTessBlockAllocator<std::pair<const std::string_view, Iterator>>>
      m_index;
};

enum class ETessMapClass { Basic, String };

// The class record of the two map classes (mt_lyre_ds_basic_map, mt_lyre_ds_string_map).
vrs_std_lyre_class* TessMap_ClassRecord(ETessMapClass which);

template <typename T, ETessMapClass Which>
class CTessMap {
 public:
  CTessMap() { lyre_ds_basic_map_new(); }

  static const char* ClassName() {
    return Which == ETessMapClass::String ? "vrs_Script_lyre_ds_string_map" : "vrs_Script_lyre_ds_basic_map";
  }
  static vrs_std_lyre_class* __class__() { return TessMap_ClassRecord(Which); }

  // Gives the map a new, empty store.
  void lyre_ds_basic_map_new() { h_obj = std::make_unique<CTessMapStore<T>>(); }
  // Removes every entry; the store stays.
  void h_clear() {
    std::vector<std::string> names = h_obj->Names();
    for (size_t i = 0; i < names.size(); ++i) h_obj->Remove(names[i]);
  }

  T* Find(std::string_view key) { return h_obj->Find(key); }
  const T* Find(std::string_view key) const { return h_obj->Find(key); }
  bool Has(std::string_view key) const { return h_obj->Has(key); }
  void Set(std::string_view key, T value) { h_obj->Set(key, std::move(value)); }
  size_t Size() const { return h_obj->Size(); }

  std::unique_ptr<CTessMapStore<T>> h_obj;
};

template <typename T>
using lyre_ds_string_map = CTessMap<T, ETessMapClass::String>;
template <typename T>
using lyre_ds_basic_map = CTessMap<T, ETessMapClass::Basic>;

// Whether the store had the name; the name is removed either way.
template <typename T>
bool lyre__dynamic_access_dynamic_access_impl__remove(CTessMapStore<T>& store, std::string_view key) {
  return store.Remove(key);
}
// The same on a runner struct (variable_struct_exists, then variable_struct_remove).
bool lyre__dynamic_access_dynamic_access_impl__remove(const RValue& structValue, const char* key);

// A new plain struct holding the struct's own fields, in the order the
// runner lists them; values are shared, not copied.
CTessValue lyre__dynamic_access_dynamic_access_impl__copy(const RValue& structValue);
