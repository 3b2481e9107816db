/*
 * Turns a script value into a tree of json-c objects by recursion: plain values become leaves,
 * while arrays and structs pass through a guard that knows which containers are still open above
 * them. The list of open containers is static and has no lock, so two threads must not convert at
 * the same time.
 */
#include "Files/IO/IO_JSON.h"

#include <json-c/json.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// The structs and arrays being converted, outermost first.
std::vector<const QZObjectBase*>& Visiting() {
  static std::vector<const QZObjectBase*> visiting;
  return visiting;
}

json_object* FromArray(RefDynamicArrayOfRValue* a) {
  json_object* array = json_object_new_array();
  // The array takes over the reference to each element, so releasing the root releases the
  // elements too. A null pointer is how json-c holds a JSON null.
  for (int32_t i = 0; i < Array_GetLength(a); ++i) json_object_array_add(array, JSON_FromValue(&a->m_items[i]));
  return array;
}

// A container met again inside itself becomes null.
template <typename Object, typename Convert>
json_object* Guarded(Object* object, Convert convert) {
  auto& visiting = Visiting();
  // Only containers still open count: an array holding one struct twice writes it twice, while an
  // array holding itself becomes [null].
  if (std::find(visiting.begin(), visiting.end(), object) != visiting.end()) return nullptr;
  visiting.push_back(object);
  json_object* json = convert(object);
  visiting.pop_back();
  return json;
}

}  // namespace

json_object* JSON_FromValue(const RValue* value) {
  char text[64];
  switch (RValue_Kind(value)) {
    case RVK_REAL:
      return json_object_new_double(value->real);
    case RVK_INT32:
      return json_object_new_int(value->i32);
    case RVK_BOOL:
      return json_object_new_boolean(value->real != 0);
    case RVK_STRING: {
      const char* s = RValue_GetCString(value);
      return json_object_new_string(s ? s : "");
    }
    case RVK_INT64:
      // The bits are printed as unsigned hex: 255 gives @i64@ff$i64$, and -1 gives sixteen f
      // digits, the longest case at 26 characters.
      std::snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", static_cast<uint64_t>(value->i64));
      return json_object_new_string(text);
    case RVK_PTR:
      std::snprintf(text, sizeof text, "%p", value->ptr);
      return json_object_new_string(text);
    case RVK_ARRAY:
      // A null array pointer gives an empty array, but a null struct pointer gives null.
      return value->arr ? Guarded(value->arr, FromArray) : json_object_new_array();
    case RVK_OBJECT:
      return value->obj ? Guarded(value->obj, Struct_ToJSONObject) : nullptr;
    default:
      return nullptr;
  }
}
