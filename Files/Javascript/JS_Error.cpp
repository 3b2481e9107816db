// Error objects, their constructors and the throw routines.
#include "Files/Javascript/JS_Error.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

// The companion object in slot 0: its "constructor" refers back.
void AddCompanion(QZObjectBase* error) {
  QZObjectBase* companion =
      QZObjectBase::Alloc(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET, OBJECT_KIND_STRUCT, false);
  companion->m_prototype = g_ObjectPrototype;
  // The prototype is stored straight into the field, so the collector has to be told of the new
  // reference here.
  if (g_ObjectPrototype) GC_WriteBarrier(companion, g_ObjectPrototype);
  // Needed until slot 0 of the error refers to the companion, as adding the member can allocate.
  // The error itself is kept rooted by JS_CreateErrorObject.
  GCRootScope holder(companion);
  companion->AddObject("constructor", error, JS_FLAGS_MEMBER);
  JS_SetObjectSlot(error, 0, companion, RVK_OBJECT, JS_FLAGS_MEMBER);
}

void Throw(const char* className, QZObjectBase* prototype, const char* message) {
  // Outside script object mode the message is only reported, and no error object is made or
  // thrown.
  if (!g_ScriptObjectMode) {
    RuntimeError_ShowText(message);
    return;
  }
  ScopedRValue text;
  RValue_SetString(text.value(), message);
  ScopedRValue error;
  // Given a value beforehand because JS_CreateErrorObject assigns over it.
  RValue_SetUndefined(error.value());
  // The message is passed as the single argument, so errors raised by the runtime are built in the
  // same way as those a script constructs.
  JS_CreateErrorObject(className, prototype, *error.value(), nullptr, nullptr, 1, text.value());
  JS_Throw(error.value());
}

}  // namespace

void JS_CreateErrorObject(const char* className, QZObjectBase* prototype, RValue& result, QZObjectBase*,
                          QZObjectBase*, int argc, RValue* args) {
  const char* message = Arg_OptString(argc, args, 0);
  ScopedRValue made;
  JS_NewObject(made.value());
  QZObjectBase* error = made->obj;
  // Each member added below may allocate, so the new object stays rooted until it has been
  // assigned to the result.
  GCRootScope holder(error);
  error->m_prototype = prototype;
  if (prototype) GC_WriteBarrier(error, prototype);
  // The class name is "Error" for all the error types. What tells a TypeError from a RangeError is
  // the "name" member and the prototype.
  error->m_className = "Error";
  // A missing message becomes an empty text, so the member exists in either case.
  error->AddString("message", message ? message : "", 0);
  error->AddString("name", className, 0);
  // The call stack is taken when the object is made, so an error that is built first and thrown
  // later shows the place where it was built.
  error->AddString("callstack", CallStack_GetText(), 0);
  AddCompanion(error);
  RValue_Assign(&result, made.value());
}

void JS_ErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  // The error constructors differ only in the name and prototype they pass. The prototype global
  // is read at the time of the call, so it has to be set up before the first error is made.
  JS_CreateErrorObject("Error", g_ErrorPrototype, result, self, other, argc, args);
}
void JS_EvalErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_CreateErrorObject("EvalError", g_EvalErrorPrototype, result, self, other, argc, args);
}
void JS_RangeErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_CreateErrorObject("RangeError", g_RangeErrorPrototype, result, self, other, argc, args);
}
void JS_ReferenceErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_CreateErrorObject("ReferenceError", g_ReferenceErrorPrototype, result, self, other, argc, args);
}
void JS_SyntaxErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_CreateErrorObject("SyntaxError", g_SyntaxErrorPrototype, result, self, other, argc, args);
}
void JS_TypeErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_CreateErrorObject("TypeError", g_TypeErrorPrototype, result, self, other, argc, args);
}
void JS_URIErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  JS_CreateErrorObject("URIError", g_URIErrorPrototype, result, self, other, argc, args);
}

// The throw routines pair a name with its prototype in the same way, but go through Throw, which
// also covers the mode without script objects.
void JS_ThrowTypeError(const char* message) { Throw("TypeError", g_TypeErrorPrototype, message); }
void JS_ThrowRangeError(const char* message) { Throw("RangeError", g_RangeErrorPrototype, message); }
void JS_ThrowReferenceError(const char* message) { Throw("ReferenceError", g_ReferenceErrorPrototype, message); }
void JS_ThrowSyntaxError(const char* message) { Throw("SyntaxError", g_SyntaxErrorPrototype, message); }
