#include "Files/Javascript/JS_JSON.h"

#include <json-c/json.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

namespace {

void ObjectToValue(json_object* json, RValue* result) {
  RValue_Release(result);
  JS_NewObject(result);
  QZObjectBase* object = result->obj;
  GCRootScope holder(object);
  json_object_object_foreach(json, key, child) {
    ScopedRValue member;
    JS_JSONToValue(child, member.value());
    object->AddRValue(key, member.value(), JS_FLAGS_DATA);
  }
}

void ArrayToValue(json_object* json, RValue* result) {
  const size_t n = json_object_array_length(json);
  QZObjectBase* store = JS_ArrayStore(JS_ArrayCreate(result, uint32_t(n)));
  GCRootScope holder(result->obj);
  for (size_t i = 0; i < n; ++i) {
    ScopedRValue element;
    JS_JSONToValue(json_object_array_get_idx(json, i), element.value());
    JS_ArraySetIndex(store, uint32_t(i), element.value());
  }
}

// The terminating NUL goes in too: it ends a lone number or word, which
// the tokener would otherwise wait to see continued.
json_object* Parse(json_tokener* tokener, const char* text, int length) {
  return json_tokener_parse_ex(tokener, text, length + 1);
}

}  // namespace

void JS_JSONToValue(json_object* json, RValue* result) {
  switch (json_object_get_type(json)) {
    case json_type_object:
      return ObjectToValue(json, result);
    case json_type_array:
      return ArrayToValue(json, result);
    default:
      return JSON_ScalarToValue(result, json);
  }
}

void JS_JSONParse(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  const int status = JS_ToString(text.value(), Arg_OptValue(argc, args, 0));
  if (status == JS_STATUS_NOT_CONVERTIBLE)
    JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
  if (status != JS_STATUS_DONE || !RValue_GetCString(text.value())) return;
  const char* source = RValue_GetCString(text.value());
  const int length = text->str->length;
  const std::unique_ptr<json_tokener, decltype(&json_tokener_free)> tokener(json_tokener_new(), json_tokener_free);
  std::unique_ptr<json_object, decltype(&json_object_put)> parsed(Parse(tokener.get(), source, length),
                                                                  json_object_put);
  const size_t end = json_tokener_get_parse_end(tokener.get());
  if (end < size_t(length)) {
    char message[128];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  int(end));
    JS_ThrowSyntaxError(message);
    return;
  }
  // The JSON null is a null pointer: only the error code tells a failure.
  if (json_tokener_get_error(tokener.get()) != json_tokener_success) {
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  // Integers beyond 64 bits come out of the tokener cut to a bound: the
  // values are read again from a text that makes every long integer a
  // real. The first reading alone decides errors and their offsets.
  std::string widened;
  if (JSON_WidenLongIntegers(source, &widened)) {
    json_tokener_reset(tokener.get());
    json_object* again = Parse(tokener.get(), widened.c_str(), int(widened.size()));
    if (json_tokener_get_error(tokener.get()) == json_tokener_success)
      parsed.reset(again);
    else
      json_object_put(again);
  }
  JS_JSONToValue(parsed.get(), &result);
}

// The library's own text of the value (not the layout of the runner's
// json_stringify): doubles with 17 significant digits, NaN and the
// infinities as bare words.
void JS_JSONStringify(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  json_object* json = JSON_FromValue(Arg_OptValue(argc, args, 0));
  RValue_SetString(&result, json_object_to_json_string(json));
  json_object_put(json);
}
