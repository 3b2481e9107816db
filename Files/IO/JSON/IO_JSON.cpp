/*
 * Turns script values into json-c trees and parsed trees back into script values. On the way out,
 * JSON_FromValue opens a JSONConversion and dispatches on the value's kind; lists, arrays and
 * objects are entered through a JSONVisit, and their elements come back through JSON_FromValue.
 * The nested calls share one static state, which holds the path, the container budget and the text
 * length. What is refused becomes null, and only the outermost call reports a text that grew too
 * long. On the way back, ToValue recurses with an explicit depth and can release the tree as it
 * goes.
 */
#include "Files/IO/JSON/IO_JSON.h"

#include <json-c/json.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON_Guard.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Property.h"

namespace {

// The containers on the way down of the conversion in progress, and what
// the whole conversion may still make: a structure shared many times over
// would otherwise be written out once per path to it.
constexpr int64_t kContainerBudget = int64_t(1) << 20;
struct Conversion {
  std::vector<const void*> path;
  int64_t containersLeft = kContainerBudget;
  int64_t bytesSpent = 0;  // at least what the text takes so far
  bool tooLong = false;
  int entries = 0;  // JSONConversion calls under way
};
// The least text a container takes ("[ ]"): what each costs of the budget.
constexpr int64_t kContainerBytes = 3;

Conversion& ActiveConversion() {
  static Conversion conversion;
  return conversion;
}

}  // namespace

// Nested calls find entries above 0 and leave the budgets running. The path needs no reset, since
// each JSONVisit takes its own entry off again.
JSONConversion::JSONConversion() : m_outermost(ActiveConversion().entries == 0) {
  Conversion& c = ActiveConversion();
  if (m_outermost) {
    c.containersLeft = kContainerBudget;
    c.bytesSpent = 0;
    c.tooLong = false;
  }
  ++c.entries;
}

JSONConversion::~JSONConversion() { --ActiveConversion().entries; }

bool JSONConversion::Spend(int64_t n) {
  Conversion& c = ActiveConversion();
  // Once the limit is passed the answer stays false, so the rest of the conversion makes no more
  // strings or containers.
  if (c.tooLong) return false;
  c.bytesSpent += n;
  c.tooLong = c.bytesSpent > RefCountedString_MaxBytes();
  return !c.tooLong;
}

bool JSONConversion::Written(int64_t total) {
  Conversion& c = ActiveConversion();
  // Only growth is charged: with 100 bytes spent, a total of 130 adds 30 and a total of 90 adds
  // nothing.
  return Spend(total > c.bytesSpent ? total - c.bytesSpent : 0);
}

bool JSONConversion::RaiseWhenTooLong() const {
  Conversion& c = ActiveConversion();
  // A nested call leaves the flag set for the outermost one to find.
  if (!m_outermost || !c.tooLong) return false;
  c.tooLong = false;
  RuntimeError_ShowTooLong("write the JSON text", c.bytesSpent);
  return true;
}

// The tree is freed first: the error is thrown at once.
json_object* JSONConversion::Result(json_object* json) const {
  if (!m_outermost || !ActiveConversion().tooLong) return json;
  json_object_put(json);
  RaiseWhenTooLong();
  return nullptr;
}

JSONVisit::JSONVisit(const void* container) {
  Conversion& c = ActiveConversion();
  // The tests run in this order so that a null or too deep container costs no budget. The
  // container that brings containersLeft to 0 is still entered; the next one is refused.
  if (!container || int(c.path.size()) >= JSON_MAX_DEPTH || --c.containersLeft < 0) return;
  if (!JSONConversion::Spend(kContainerBytes)) return;
  // Only the containers on the way down are compared, by address. One shared by two siblings is
  // therefore written twice, while one inside itself is refused.
  for (const void* p : c.path)
    if (p == container) return;
  c.path.push_back(container);
  m_entered = true;
}

JSONVisit::~JSONVisit() {
  // Visits are nested scopes, so the last path entry is this visit's own; a refused visit pushed
  // nothing and must pop nothing.
  if (m_entered) ActiveConversion().path.pop_back();
}

namespace {

json_object* FromList(const CDS_List* list) {
  JSONVisit visit(list);
  if (!visit.Entered()) return nullptr;
  json_object* array = json_object_new_array();
  // A null result is added too and stands as JSON null, so later elements keep their positions.
  // The array takes ownership of each element.
  for (int32_t i = 0; i < list->m_count; ++i) json_object_array_add(array, JSON_FromValue(&list->m_items[i]));
  return array;
}

json_object* FromArray(RefDynamicArrayOfRValue* a) {
  JSONVisit visit(a);
  if (!visit.Entered()) return nullptr;
  json_object* array = json_object_new_array();
  for (int32_t i = 0; i < Array_GetLength(a); ++i) json_object_array_add(array, JSON_FromValue(&a->m_items[i]));
  return array;
}

// An Array object of the object runtime: its elements, holes as null.
json_object* FromArrayObject(QZObjectBase* object) {
  json_object* array = json_object_new_array();
  QZObjectBase* store = JS_ArrayStore(object);
  const uint32_t length = store && store->m_slots ? store->m_slotCount : 0;
  for (uint32_t i = 0; i < length; ++i)
    json_object_array_add(array, RValue_Kind(&store->m_slots[i]) == RVK_UNSET ? nullptr
                                                                                 : JSON_FromValue(&store->m_slots[i]));
  return array;
}

json_object* FromObject(QZObjectBase* object) {
  JSONVisit visit(object);
  if (!visit.Entered()) return nullptr;
  return JS_IsArrayObject(object) ? FromArrayObject(object) : Struct_ToJSONObject(object);
}

json_object* FromInt64(int64_t v) {
  // 5000000000 is outside this range but exact as a double, so it becomes one. 9007199254740993
  // would round to 9007199254740992, fails the comparison below and becomes
  // "@i64@20000000000001$i64$".
  if (v >= -2147483647 && v <= 2147483646) return json_object_new_int(int32_t(v));
  const double d = double(v);
  // 2^63 itself is outside the range, so the conversion back is defined.
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && int64_t(d) == v) return json_object_new_double(d);
  char text[64];
  std::snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", static_cast<uint64_t>(v));
  return json_object_new_string(text);
}

json_object* FromValue(const RValue* value) {
  // The marks come before the kind: a marked value holds the structure's index as a real and would
  // otherwise be written as a plain number.
  if (value->kind & RVK_MARK_MAP) {
    const CDS_Map* map = g_DSMaps.Get(Real_TruncToInt32(value->real));
    return map ? JSON_FromMap(map) : nullptr;
  }
  if (value->kind & RVK_MARK_LIST) {
    const CDS_List* list = g_DSLists.Get(Real_TruncToInt32(value->real));
    return list ? FromList(list) : nullptr;
  }
  char text[64];
  switch (RValue_Kind(value)) {
    case RVK_REAL:
      return json_object_new_double(value->real);
    case RVK_STRING: {
      const char* s = RValue_GetCString(value);
      // The 2 is for the quotes. Escapes are not counted, so the sum stays a lower bound; it is
      // charged before the text is copied.
      if (!JSONConversion::Spend(RefCountedString_Length(value->str) + 2)) return nullptr;
      return s ? json_object_new_string_len(s, value->str->length) : json_object_new_string("");
    }
    case RVK_ARRAY:
      return value->arr ? FromArray(value->arr) : json_object_new_array();
    case RVK_PTR:
      if (!value->ptr) return nullptr;
      std::snprintf(text, sizeof text, "%p", value->ptr);
      return json_object_new_string(text);
    case RVK_OBJECT:
      return value->obj ? FromObject(value->obj) : nullptr;
    case RVK_INT32:
      return json_object_new_int(value->i32);
    case RVK_INT64:
      return FromInt64(value->i64);
    case RVK_BOOL:
      return json_object_new_boolean(value->real != 0);
    default:
      return nullptr;
  }
}

void StringToValue(RValue* out, json_object* json) {
  const char* text = json_object_get_string(json);
  int64_t i64 = 0;
  if (JSON_ReadInt64Text(text, size_t(json_object_get_string_len(json)), &i64))
    RValue_SetInt64(out, i64);
  else
    RValue_SetString(out, text);
}

// With kTaking, each part of the tree is released as soon as it has been
// converted: the tree's blocks go back while the values are being made,
// which the values then reuse, and the tree is never held whole beside them.
template <bool kTaking>
void ToValue(RValue* result, json_object* json, int depth);

template <bool kTaking>
void ArrayToValue(RValue* result, json_object* json, int depth) {
  const size_t n = json_object_array_length(json);
  RefDynamicArrayOfRValue* array = Array_Create();
  RValue_SetArray(result, array);
  // Holds the array as a root while its elements, which may be containers themselves, are being
  // made.
  GCRootScope holder(array);
  Array_SetLength(array, int32_t(n));
  for (int32_t i = 0; i < Array_GetLength(array); ++i) {
    ScopedRValue item;
    ToValue<kTaking>(item.value(), json_object_array_get_idx(json, size_t(i)), depth + 1);
    RValue_Assign(Array_GetItem(array, i), item.value());
    if (kTaking) json_object_array_put_idx(json, size_t(i), nullptr);  // frees the element's tree
  }
}

template <bool kTaking>
void ObjectToValue(RValue* result, json_object* json, int depth) {
  RValue_SetUndefined(result);
  Struct_CreatePlain(result);
  QZObjectBase* object = result->obj;
  object->m_className = "___struct___";  // parsed objects are of the struct-literal class
  GCRootScope holder(object);
  json_object_iter member;
  json_object_object_foreachC(json, member) {
    ScopedRValue value;
    ToValue<kTaking>(value.value(), member.val, depth + 1);
    object->AddRValue(member.key, value.value(), JS_FLAGS_DATA);
    if (kTaking) {
      // The entry keeps its key until the object goes; its value is gone.
      json_object_put(member.val);
      // Without this, freeing the object later would release the value a second time.
      lh_entry_set_val(member.entry, nullptr);
    }
  }
}

template <bool kTaking>
void ToValue(RValue* result, json_object* json, int depth) {
  switch (json_object_get_type(json)) {
    case json_type_array:
      // The outermost container has depth 0, so 256 nested levels are converted and a container at
      // depth 256 falls through to the null pointer below.
      if (depth < JSON_MAX_DEPTH) return ArrayToValue<kTaking>(result, json, depth);
      break;
    case json_type_object:
      if (depth < JSON_MAX_DEPTH) return ObjectToValue<kTaking>(result, json, depth);
      break;
    case json_type_null:
      break;
    default:
      return JSON_ScalarToValue(result, json);
  }
  RValue_SetPointer(result, nullptr, false);
}

}  // namespace

json_object* JSON_FromValue(const RValue* value) {
  if (!value) return nullptr;
  // Declared before the conversion and so released after it: the shared state's entry count goes
  // down while the lock is still held.
  DSLockScope lock;
  JSONConversion conversion;
  return conversion.Result(FromValue(value));
}

bool JSON_ReadInt64Text(const char* text, size_t length, int64_t* out) {
  // The two markers take 10 bytes, so a longer text has at least one between them. Parsing stops
  // at the "$": "@i64@ff$i64$" gives 255, and sixteen f digits give -1.
  if (length <= 10 || std::strncmp(text, "@i64@", 5) != 0 || std::strcmp(text + length - 5, "$i64$") != 0)
    return false;
  *out = static_cast<int64_t>(std::strtoull(text + 5, nullptr, 16));
  return true;
}

void JSON_ScalarToValue(RValue* out, json_object* json) {
  switch (json_object_get_type(json)) {
    case json_type_boolean:
      RValue_SetReal(out, json_object_get_boolean(json) ? 1.0 : 0.0);
      break;
    case json_type_double:
    case json_type_int:
      RValue_SetReal(out, json_object_get_double(json));
      break;
    case json_type_string:
      StringToValue(out, json);
      break;
    default:
      RValue_SetPointer(out, nullptr, false);
  }
}

void JSON_ToValue(RValue* result, json_object* json) { ToValue<false>(result, json, 0); }

void JSON_TakeToValue(RValue* result, json_object* json) {
  ToValue<true>(result, json, 0);
  // By now the containers converted have given up their members, so this frees the emptied outer
  // value, or a scalar whole.
  json_object_put(json);
}
