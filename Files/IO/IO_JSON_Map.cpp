/*
 * Converts between ds_maps and JSON text by way of a json-c tree. Encoding walks from the map
 * through values marked as map or list ids, looks each id up in its registry, and carries a state
 * that bounds the walk. Decoding parses the whole text first, then builds a registered map or list
 * for each nested object or array and stores its id, marked, in the parent. Both directions take
 * the data-structure lock around their registry access.
 */
#include "Files/IO/IO_JSON_Map.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// What one text may hold: structures on the way down that are entered
// again (a list that holds itself) and anything past the node budget (a
// structure shared many times over) are written as null.
struct EncodeState {
  std::vector<const void*> path;
  int64_t nodesLeft = 1 << 20;
  // True means the structure is now on the path and needs a matching Leave; after false, Leave
  // must not be called. Each attempt uses up budget, refused ones included, and plain values cost
  // nothing. The depth limit of 256 also keeps the recursion and the linear search short.
  bool Enter(const void* structure) {
    if (--nodesLeft < 0 || path.size() >= 256) return false;
    for (const void* p : path)
      if (p == structure) return false;
    path.push_back(structure);
    return true;
  }
  void Leave() { path.pop_back(); }
};

json_object* EncodeValue(const RValue* v, EncodeState* state);

json_object* EncodeList(const CDS_List* list, EncodeState* state) {
  json_object* array = json_object_new_array();
  for (int32_t i = 0; i < list->m_count; ++i) json_object_array_add(array, EncodeValue(&list->m_items[i], state));
  return array;
}

json_object* EncodeMap(const CDS_Map* map, EncodeState* state) {
  json_object* object = json_object_new_object();
  map->ForEach([&](DSMapElement* e) {
    const char* key = RValue_GetCString(&e->key);
    char number[64];
    // JSON keys are text, so a numeric key is printed: 1.0 becomes "1" and 0.5 stays "0.5". An
    // int64 key goes through double, which is exact only up to 2^53. Two keys that print alike
    // share one member, and the one visited later replaces the other.
    if (RValue_Kind(&e->key) != RVK_STRING) {
      std::snprintf(number, sizeof number, "%.17g", RValue_Kind(&e->key) == RVK_INT64 ? double(e->key.i64)
                                                      : RValue_Kind(&e->key) == RVK_INT32 ? double(e->key.i32)
                                                                                          : e->key.real);
      key = number;
    }
    json_object_object_add(object, key ? key : "", EncodeValue(&e->value, state));
  });
  return object;
}

json_object* NewNumber(double d) {
  // JSON has no text for infinity or NaN, so they become null.
  if (!std::isfinite(d)) return nullptr;
  char text[64];
  // Whole numbers below 1e15 are written without fraction or exponent, so 3.0 gives 3. Others get
  // 17 significant digits, enough to read back the same double: 0.1 gives 0.10000000000000001.
  if (d == std::floor(d) && std::fabs(d) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", d);
  else
    std::snprintf(text, sizeof text, "%.17g", d);
  return json_object_new_double_s(d, text);
}

json_object* EncodeValue(const RValue* v, EncodeState* state) {
  // The marks are tested before the kind, because a marked value is otherwise just a number
  // holding an id. An id that is no longer registered gives null.
  if (v->kind & (RVK_MARK_MAP | RVK_MARK_LIST)) {
    bool isMap = (v->kind & RVK_MARK_MAP) != 0;
    const void* structure = isMap ? static_cast<const void*>(g_DSMaps.Get(Real_TruncToInt32(v->real)))
                                  : static_cast<const void*>(g_DSLists.Get(Real_TruncToInt32(v->real)));
    if (!structure || !state->Enter(structure)) return nullptr;
    json_object* o = isMap ? EncodeMap(static_cast<const CDS_Map*>(structure), state)
                           : EncodeList(static_cast<const CDS_List*>(structure), state);
    state->Leave();
    return o;
  }
  switch (RValue_Kind(v)) {
    case RVK_REAL: return NewNumber(v->real);
    case RVK_BOOL: return json_object_new_boolean(v->real > 0.5);
    case RVK_INT32: return json_object_new_int64(v->i32);
    case RVK_INT64: return json_object_new_int64(v->i64);
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      return json_object_new_string(text ? text : "");
    }
    default: return nullptr;  // null
  }
}

bool Decode(json_object* o, RValue* out);

int32_t DecodeList(json_object* array) {
  auto* list = new CDS_List();
  size_t n = json_object_array_length(array);
  for (size_t i = 0; i < n; ++i) {
    ScopedRValue item;
    Decode(json_object_array_get_idx(array, i), item.value());
    list->Add(item.value());
  }
  // The list is filled before it is registered, so the lock is needed only for the Add. Nested
  // structures register first: in {"a":[1]} the list has its id before the map around it gets one.
  DSLockScope lock;
  return g_DSLists.Add(list);
}

// Nothing is cleared first, so entries of an existing map whose keys are not in the object stay.
void FillMap(CDS_Map* map, json_object* object) {
  json_object_object_foreach(object, key, child) {
    ScopedRValue k, value;
    RValue_CreateString(k.value(), key);
    k->flags = 0;
    Decode(child, value.value());
    map->Set(k.value(), value.value(), nullptr);
  }
}

int32_t DecodeMap(json_object* object) {
  auto* map = new CDS_Map();
  FillMap(map, object);
  DSLockScope lock;
  return g_DSMaps.Add(map);
}

bool Decode(json_object* o, RValue* out) {
  switch (json_object_get_type(o)) {
    case json_type_boolean:
      RValue_SetBool(out, json_object_get_boolean(o));
      return true;
    case json_type_double:
    case json_type_int:
      RValue_SetReal(out, json_object_get_double(o));
      return true;
    case json_type_string:
      RValue_SetString(out, json_object_get_string(o));
      return true;
    case json_type_array:
      // The id is stored as a real and the mark added afterwards; EncodeValue relies on that mark
      // to tell a list id from a plain number.
      RValue_SetReal(out, DecodeList(o));
      out->kind |= RVK_MARK_LIST;
      return true;
    case json_type_object:
      RValue_SetReal(out, DecodeMap(o));
      out->kind |= RVK_MARK_MAP;
      return true;
    default:
      // Reached for JSON null, which json-c passes as a null pointer and reports as
      // json_type_null.
      RValue_SetUndefined(out);
      return true;
  }
}
}  // namespace

int32_t JSON_DecodeToMap(const char* text, int32_t mapId) {
  if (!text) return -1;
  json_tokener* tokener = json_tokener_new();
  json_object* root = json_tokener_parse_ex(tokener, text, int(std::strlen(text)));
  // Must be read before the tokener is freed. Text that ends early, such as {"a":1 without its
  // brace, leaves the tokener waiting for more and so does not count as whole.
  bool whole = json_tokener_get_error(tokener) == json_tokener_success;
  json_tokener_free(tokener);
  if (!root || !whole || json_object_get_type(root) != json_type_object) {
    json_object_put(root);
    return -1;
  }
  int32_t id = -1;
  if (mapId < 0) {
    id = DecodeMap(root);
  } else {
    DSLockScope lock;
    if (CDS_Map* map = g_DSMaps.Get(mapId)) {
      // Nested lists and maps take DSLockScope again while it is held here, so the lock must allow
      // re-entry on the same thread.
      FillMap(map, root);
      id = mapId;
    }
  }
  json_object_put(root);
  return id;
}

void JSON_EncodeMap(int32_t mapId, char** text) {
  DSLockScope lock;
  const CDS_Map* map = g_DSMaps.Get(mapId);
  if (!map || !text) return;
  EncodeState state;
  // Puts the root on the path as well, so a map that holds itself under "self" gives
  // {"self":null}.
  state.Enter(map);
  json_object* root = EncodeMap(map, &state);
  const char* json = json_object_to_json_string_ext(root, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
  // The JSON text belongs to root, so it has to be copied before root is released.
  QZ_FREE(*text);
  *text = String_Duplicate(json);
  json_object_put(root);
}
