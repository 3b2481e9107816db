#include "Files/Javascript/JS_Boolean.h"

#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase.h"

namespace {

bool Truth(int argc, RValue* args) { return argc > 0 && JS_ToBoolean(&args[0]); }

// This's own "[[PrimitiveValue]]" when this is a Boolean; throws otherwise.
const RValue* ThisBoolean(QZObjectBase* self, const char* message, bool* isBoolean) {
  *isBoolean = self && self->m_className && std::strcmp(self->m_className, "Boolean") == 0;
  if (!*isBoolean) {
    JS_ThrowTypeError(message);
    return nullptr;
  }
  const RValue* primitive = self->FindSlotByName("[[PrimitiveValue]]");
  return primitive && RValue_Kind(primitive) != RVK_UNSET ? primitive : nullptr;
}

void BooleanToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  bool isBoolean;
  const RValue* primitive = ThisBoolean(self, "Boolean.toString : object is not a Boolean", &isBoolean);
  if (!isBoolean) return;
  RValue_SetString(&result, !primitive ? "unknown-bool" : primitive->real != 0 ? "true" : "false");
}

void BooleanValueOf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  bool isBoolean;
  const RValue* primitive = ThisBoolean(self, "Boolean.valueOf : object is not a Boolean", &isBoolean);
  if (primitive) RValue_SetBool(&result, primitive->bits != 0);
}

}  // namespace

void JS_BooleanCall(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetBool(&result, Truth(argc, args));
}

void JS_BooleanConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue primitive = JS_BoolValue(Truth(argc, args));
  JS_NewWrapper(result, "Boolean", g_BooleanPrototype, &primitive);
}

void JS_InitBoolean() {
  QZObjectBase* prototype = JS_NewRootedObject("Boolean", g_ObjectPrototype);
  g_BooleanPrototype = prototype;
  RValue primitive = JS_BoolValue(false);
  prototype->AddRValue("[[PrimitiveValue]]", &primitive, 0);
  JS_AddMethod(prototype, "toString", BooleanToString, 0, 0);
  JS_AddMethod(prototype, "valueOf", BooleanValueOf, 0, 0);
  JS_SetGlobalObject("Boolean", JS_NewConstructor(JS_BooleanCall, JS_BooleanConstruct, 0, prototype, 0), 0);
}
