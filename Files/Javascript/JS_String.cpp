#include "Files/Javascript/JS_String.h"

#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_UTF16.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// The text of argument 0 into text: 0 done; 1 the value has no text
// (the caller throws); 2 unwinding. No argument or an unset one gives "".
int ArgumentText(int argc, RValue* args, RValue* text) {
  if (argc < 1 || RValue_Kind(&args[0]) == RVK_UNSET) {
    RValue_SetString(text, "");
    return JS_STATUS_DONE;
  }
  return JS_ToString(text, &args[0]);
}

void StringValueOf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  const RValue* primitive = JS_PrimitiveOf(self, "String");
  if (!primitive) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  RValue_SetString(&result, RValue_GetCString(primitive));
}

}  // namespace

void JS_StringCall(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  int status = ArgumentText(argc, args, text.value());
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
  if (status != JS_STATUS_DONE) return;
  RValue_Assign(&result, text.value());
}

void JS_StringConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  int status = ArgumentText(argc, args, text.value());
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Could not convert argument to a string in new String");
  if (status != JS_STATUS_DONE) return;
  QZObjectBase* object = JS_NewWrapper(result, "String", g_StringPrototype, text.value());
  GCRootScope holder(object);
  auto* units = new C_UTF16String(RValue_GetCString(text.value()));
  const int32_t length = units->m_length;
  RValue owned;
  owned.ptr = units;
  owned.flags = RVF_OWNED;
  owned.kind = RVK_PTR;
  // The member's flags word marks the pointer as owned by the object.
  RValue* cell = object->FindOrAllocSlotByName("[[PrimitiveValue_UTF16]]");
  RValue_Release(cell);
  *cell = owned;
  object->AddReal("length", length, 0);
}

void JS_InitString() {
  QZObjectBase* prototype = JS_NewRootedObject("[[String]]", g_ObjectPrototype);
  g_StringPrototype = prototype;
  prototype->AddReal("length", 0, 0);
  JS_AddMethod(prototype, "toString", StringValueOf, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "valueOf", StringValueOf, 0, JS_FLAGS_MEMBER);
  JS_SetGlobalObject("String", JS_NewConstructor(JS_StringCall, JS_StringConstruct, 1, prototype, 0), 0);
}
