// Reading a development server's decoded reply (json_decode's maps and
// lists, nested ones held by id and marked as such) as outside input: every
// value is taken only when it has the kind it must have, and the whole
// decoded tree is destroyed when the reply's handling ends, however it ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "extensions/interpreter/support/Support_Value.h"

// What a reply holds under a key, or as an element of a list.
struct CReplyValue {
  CTessValue value;
  uint32_t mark = 0;  // RVK_MARK_MAP, RVK_MARK_LIST or 0
  bool present = false;
};

CReplyValue Reply_Get(int32_t map, const char* key);
CReplyValue Reply_At(int32_t list, int32_t i);
// The number of elements of a list (0 for no list).
int32_t Reply_Size(int32_t list);
// Whether the map exists and holds the key.
bool Reply_Has(int32_t map, const char* key);
// Whether the value is missing or a JSON null (json_decode's null pointer
// in a map, undefined in a list).
bool Reply_IsAbsent(const CReplyValue& v);

// The nested map or list id; nullopt when the value is none.
std::optional<int32_t> Reply_AsMap(const CReplyValue& v);
std::optional<int32_t> Reply_AsList(const CReplyValue& v);
std::optional<std::string> Reply_AsText(const CReplyValue& v);
std::optional<double> Reply_AsNumber(const CReplyValue& v);

// Destroys the map and every map and list it holds, nested to any depth.
void Reply_DestroyTree(int32_t map);

// Destroys the decoded tree when it goes.
class CReplyTree {
 public:
  explicit CReplyTree(int32_t map) : m_map(map) {}
  ~CReplyTree();
  CReplyTree(const CReplyTree&) = delete;
  CReplyTree& operator=(const CReplyTree&) = delete;
  int32_t id() const { return m_map; }

 private:
  int32_t m_map;
};
