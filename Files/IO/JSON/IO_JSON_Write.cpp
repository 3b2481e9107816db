// JSON text straight from script values: the same text as building the
// library's JSON value (JSON_FromValue) and writing it (JSON_ToText), in
// the same order of visits, so the recursion guard and the container
// budget cut the same places; without the intermediate tree, whose
// building and freeing cost more than the writing. Values marked as a
// ds_map still go through the map conversion.
#include <json-c/json.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/IO/JSON/IO_JSON_Guard.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Function.h"

namespace {

// Declared ahead because the container writers below call WriteValue for their contents and
// WriteValue calls them in turn.
void WriteValue(std::string* out, const RValue* value);

void WriteNumber(std::string* out, int64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, v);
  *out += text;
}

// Opens the container's text, or writes null when the guard refuses it.
bool OpenContainer(std::string* out, const JSONVisit& visit, char bracket) {
  // On false the caller has to return at once: null is already the complete value, so no elements
  // and no closing bracket may follow.
  if (!visit.Entered()) {
    *out += "null";
    return false;
  }
  *out += bracket;
  return true;
}

// The caller has already written the opening bracket; this adds the elements and the closing one.
// No elements give "[ ]", the reals 1 and 2 give "[ 1.0, 2.0 ]".
template <typename Each>
void WriteElements(std::string* out, int64_t n, Each each) {
  for (int64_t i = 0; i < n; ++i) {
    *out += i == 0 ? " " : ", ";
    each(i);
  }
  *out += " ]";
}

void WriteList(std::string* out, const CDS_List* list) {
  // The visit object stays in scope while the elements are written, so nested values are met while
  // this list is still being visited.
  JSONVisit visit(list);
  if (!OpenContainer(out, visit, '[')) return;
  WriteElements(out, list->m_count, [&](int64_t i) { WriteValue(out, &list->m_items[i]); });
}

void WriteArray(std::string* out, RefDynamicArrayOfRValue* a) {
  JSONVisit visit(a);
  if (!OpenContainer(out, visit, '[')) return;
  WriteElements(out, Array_GetLength(a), [&](int64_t i) { WriteValue(out, &a->m_items[i]); });
}

void WriteArrayObject(std::string* out, QZObjectBase* object) {
  *out += '[';
  QZObjectBase* store = JS_ArrayStore(object);
  // A missing store or slot array counts as length 0, so the lambda below does not run and store
  // is not dereferenced.
  const uint32_t length = store && store->m_slots ? store->m_slotCount : 0;
  WriteElements(out, length, [&](int64_t i) {
    const RValue* slot = &store->m_slots[i];
    if (RValue_Kind(slot) == RVK_UNSET)
      *out += "null";
    else
      WriteValue(out, slot);
  });
}

// Each variable that is set and holds no method, in the map's order.
void WriteStruct(std::string* out, QZObjectBase* object) {
  *out += '{';
  // A flag rather than a position decides the separator, because skipped variables must not leave
  // a comma behind.
  bool first = true;
  int32_t it = 0, id = 0;
  while (object->m_variableMap) {
    auto* e = object->m_variableMap->NextEntry(&it, &id);
    if (!e) break;
    const RValue* value = e->value;
    if (RValue_Kind(value) == RVK_UNSET) continue;
    if (RValue_Kind(value) == RVK_OBJECT && JS_IsMethodObject(value->obj)) continue;
    const char* name = Code_Variable_GetName(object, 0, id);
    // The name is checked before the separator is written, so a variable without one leaves no
    // trace in the text.
    if (!name) continue;
    *out += first ? " " : ", ";
    first = false;
    JSON_AppendQuoted(out, name, std::strlen(name));
    *out += ": ";
    WriteValue(out, value);
  }
  *out += " }";
}

void WriteObject(std::string* out, QZObjectBase* object) {
  // The visit is opened here once for both shapes; WriteArrayObject and WriteStruct rely on it and
  // open none themselves.
  JSONVisit visit(object);
  if (!visit.Entered()) {
    *out += "null";
    return;
  }
  if (JS_IsArrayObject(object))
    WriteArrayObject(out, object);
  else
    WriteStruct(out, object);
}

// Integers strictly inside the 32-bit limits are written plainly. The limits themselves and larger
// values go through double when that is exact, so 2147483647 becomes 2147483647.0. The rest become
// a quoted hex string: 9007199254740993 has no exact double and gives "@i64@20000000000001$i64$".
void WriteInt64(std::string* out, int64_t v) {
  if (v >= -2147483647 && v <= 2147483646) return WriteNumber(out, v);
  const double d = double(v);
  // 2^63 itself is outside the range, so the conversion back is defined.
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && int64_t(d) == v) return JSON_AppendDouble(out, d);
  char text[64];
  std::snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", static_cast<uint64_t>(v));
  JSON_AppendQuoted(out, text, std::strlen(text));
}

void WriteMap(std::string* out, const CDS_Map* map) {
  // The json-c tree is owned here and is released once its text has been copied out.
  json_object* json = JSON_FromMap(map);
  *out += JSON_ToText(json);
  json_object_put(json);
}

void WriteValue(std::string* out, const RValue* value) {
  // The length so far is reported before a value is written. After a refusal this value adds
  // nothing, while containers already open still write their separators and closing brackets.
  if (!JSONConversion::Written(int64_t(out->size()))) return;
  // The marks are tested before the kind, because a marked value carries a registry index in real
  // and would otherwise be written as a number. An index with no live map gives null.
  if (value->kind & RVK_MARK_MAP) {
    const CDS_Map* map = g_DSMaps.Get(Real_TruncToInt32(value->real));
    if (map)
      WriteMap(out, map);
    else
      *out += "null";
    return;
  }
  if (value->kind & RVK_MARK_LIST) {
    const CDS_List* list = g_DSLists.Get(Real_TruncToInt32(value->real));
    if (list)
      WriteList(out, list);
    else
      *out += "null";
    return;
  }
  char text[64];
  switch (RValue_Kind(value)) {
    case RVK_REAL:
      return JSON_AppendDouble(out, value->real);
    case RVK_STRING: {
      const char* s = RValue_GetCString(value);
      return JSON_AppendQuoted(out, s ? s : "", s ? size_t(value->str->length) : 0);
    }
    case RVK_ARRAY:
      if (value->arr) return WriteArray(out, value->arr);
      *out += "[ ]";
      return;
    case RVK_PTR:
      // A null pointer or null object breaks out to the shared "null" at the end, unlike a null
      // array, which gives "[ ]".
      if (!value->ptr) break;
      std::snprintf(text, sizeof text, "%p", value->ptr);
      return JSON_AppendQuoted(out, text, std::strlen(text));
    case RVK_OBJECT:
      if (value->obj) return WriteObject(out, value->obj);
      break;
    case RVK_INT32:
      return WriteNumber(out, value->i32);
    case RVK_INT64:
      return WriteInt64(out, value->i64);
    case RVK_BOOL:
      *out += value->real != 0 ? "true" : "false";
      return;
    default:
      break;
  }
  *out += "null";
}

}  // namespace

// The registry lock and the conversion scope both cover the whole walk.
std::string JSON_TextOfValue(const RValue* value) {
  if (!value) return "null";
  DSLockScope lock;
  JSONConversion conversion;
  std::string text;
  WriteValue(&text, value);
  // WriteValue reports the length only before a value, so the final length is reported here,
  // before asking whether the text is too long. If it is, the caller gets an empty string.
  JSONConversion::Written(int64_t(text.size()));
  return conversion.RaiseWhenTooLong() ? std::string() : text;
}
