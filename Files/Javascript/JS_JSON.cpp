#include "Files/Javascript/JS_JSON.h"

#include <json-c/json.h>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/IO/IO_JSON.h"
#include "Files/Javascript/JS_Date.h"

void JS_JSONParse(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_Unimplemented(result, self, other, argc, args);
}

void JS_JSONStringify(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  json_object* json = JSON_FromValue(Arg_OptValue(argc, args, 0));
  RValue_SetString(&result, JSON_ToText(json).c_str());
  json_object_put(json);
}
