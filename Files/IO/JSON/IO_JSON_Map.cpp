/*
 * Converts ds_maps and ds_lists to json-c trees and back. Encoding walks a map, charging each name
 * to the running conversion, and prints the tree; decoding goes down a parsed tree, with Element
 * and the two fill functions calling one another and sharing one depth counter per outermost call.
 * The entry points take the data-structure lock before they look up or add an index, and some call
 * others while holding it, so the lock has to allow nesting. The fill functions only borrow the
 * tree: JSON_DecodeToMap frees the one it parsed, JSON_EncodeMap the one it built.
 */
#include "Files/IO/JSON/IO_JSON_Map.h"

#include <json-c/json.h>

#include <string>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/IO/JSON/IO_JSON_Guard.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// A key's member name: a string's text, else the key's value text.
std::string MemberName(const RValue* key) {
  if (RValue_Kind(key) == RVK_STRING && RValue_GetCString(key)) return RValue_GetCString(key);
  ScopedTextAccumulator text(32);
  RValue_AppendText(text.get(), key);
  return text.text();
}

// A new structure's index held in a value with its mark.
void SetMarked(RValue* out, int32_t index, uint32_t mark) {
  RValue_SetReal(out, index);
  out->kind |= mark;
}

// The containers on the way down, against nesting without end.
struct DecodeDepth {
  int depth = 0;
};

int32_t NewMapFrom(json_object* object, DecodeDepth* d);
void FillList(json_object* array, CDS_List* list, DecodeDepth* d);

// An element of a map or a list: a nested object or array becomes a new
// marked structure; past the depth limit it is what a JSON null is there.
void Element(RValue* out, json_object* json, const RValue& null, DecodeDepth* d) {
  const json_type type = json_object_get_type(json);
  const bool container = type == json_type_object || type == json_type_array;
  // A JSON null arrives as a null pointer, which json-c types as json_type_null. The depth counts
  // the containers already open, so the root's own elements see 1 and, with a limit of N, N levels
  // are built, the root included.
  if (type == json_type_null || (container && d->depth >= JSON_MAX_DEPTH)) {
    RValue_Assign(out, &null);
  } else if (type == json_type_object) {
    SetMarked(out, NewMapFrom(json, d), RVK_MARK_MAP);
  } else if (type == json_type_array) {
    auto* list = new CDS_List();
    // Registered before it is filled, so the list has its index before the structures nested in it
    // get theirs.
    const int32_t index = g_DSLists.Add(list);
    FillList(json, list, d);
    SetMarked(out, index, RVK_MARK_LIST);
  } else {
    JSON_ScalarToValue(out, json);
  }
}

void FillMap(json_object* object, CDS_Map* map, DecodeDepth* d) {
  const RValue nullPointer = [] {
    RValue v = RValue_MakeReal(0);
    v.ptr = nullptr;
    v.kind = RVK_PTR;
    return v;
  }();
  ++d->depth;
  json_object_object_foreach(object, key, child) {
    ScopedRValue name, value;
    RValue_SetString(name.value(), key);
    Element(value.value(), child, nullPointer, d);
    map->Add(name.value(), value.value());
  }
  --d->depth;
}

void FillList(json_object* array, CDS_List* list, DecodeDepth* d) {
  const RValue undefined = [] {
    RValue v = RValue_MakeReal(0);
    v.kind = RVK_UNDEFINED;
    return v;
  }();
  ++d->depth;
  const size_t n = json_object_array_length(array);
  for (size_t i = 0; i < n; ++i) {
    ScopedRValue item;
    Element(item.value(), json_object_array_get_idx(array, i), undefined, d);
    list->Add(item.value());
  }
  --d->depth;
}

int32_t NewMapFrom(json_object* object, DecodeDepth* d) {
  const int32_t index = DSMap_Create();
  FillMap(object, g_DSMaps.Get(index), d);
  return index;
}

// The map as a JSON object: its members in its order, a member whose name
// would pass the conversion's text left out (the conversion then raises).
json_object* MapObject(const CDS_Map* map) {
  JSONVisit visit(map);
  if (!visit.Entered()) return nullptr;
  json_object* object = json_object_new_object();
  map->ForEach([&](DSMapElement* e) {
    const std::string name = MemberName(&e->key);
    // The name is charged before its value is converted: "score" costs 5 + 4 = 9, and when that is
    // refused JSON_FromValue is not called for the member. The object owns the child once it is
    // added.
    if (JSONConversion::Spend(int64_t(name.size()) + 4))
      json_object_object_add(object, name.c_str(), JSON_FromValue(&e->value));
  });
  return object;
}

}  // namespace

json_object* JSON_FromMap(const CDS_Map* map) {
  DSLockScope lock;
  JSONConversion conversion;
  return conversion.Result(MapObject(map));
}

void JSON_EncodeMap(int32_t mapIndex, char** text) {
  if (!text) return;
  DSLockScope lock;
  const CDS_Map* map = g_DSMaps.Get(mapIndex);
  if (!map) return;
  json_object* root = JSON_FromMap(map);
  const std::string json = JSON_ToText(root);
  json_object_put(root);
  // The old text is given up only after the new JSON has been built from the map.
  QZ_FREE(*text);
  *text = String_Duplicate(json.c_str());
}

int32_t JSON_ObjectToNewMap(json_object* object) {
  DSLockScope lock;
  DecodeDepth d;
  return NewMapFrom(object, &d);
}

int32_t JSON_ArrayToNewList(json_object* array) {
  DSLockScope lock;
  auto* list = new CDS_List();
  const int32_t index = g_DSLists.Add(list);
  DecodeDepth d;
  FillList(array, list, &d);
  return index;
}

void JSON_ObjectToMap(json_object* object, CDS_Map* map) {
  if (!map || json_object_get_type(object) != json_type_object) return;
  DSLockScope lock;
  DecodeDepth d;
  FillMap(object, map, &d);
}

void JSON_ArrayToList(json_object* json, const char* memberName, int32_t listIndex) {
  // A member found by name is borrowed from json, so it is not put here. Without a name, json
  // itself has to be the array.
  json_object* array = json;
  if (memberName && !json_object_object_get_ex(json, memberName, &array)) return;
  if (json_object_get_type(array) != json_type_array) return;
  DSLockScope lock;
  CDS_List* list = g_DSLists.Get(listIndex);
  if (!list) return;
  DecodeDepth d;
  FillList(array, list, &d);
}

int32_t JSON_DecodeToMap(const char* text, int32_t mapIndex) {
  json_object* root = JSON_Parse(text);
  int32_t index = -1;
  // A refused text leaves root null, whose type is json_type_null, so it fails this test like an
  // array or a scalar and the answer stays -1.
  if (json_object_get_type(root) == json_type_object) {
    DSLockScope lock;
    if (mapIndex < 0) {
      index = JSON_ObjectToNewMap(root);
    } else if (CDS_Map* map = g_DSMaps.Get(mapIndex)) {
      JSON_ObjectToMap(root, map);
      index = mapIndex;
    }
  }
  json_object_put(root);
  return index;
}
