/*
 * Makes the object that function objects inherit from, together with the natives behind toString,
 * call, apply and bind. Each of these natives first tests that self is a function, and on failure
 * raises a TypeError and returns with result untouched. Call and apply then turn argument 0 into a
 * this object, root it and hand over to JS_Call. Bind calls nothing: it copies the target into a
 * new function object and stores the this and the leading arguments there for later calls.
 * JS_InitFunctionPrototype publishes the prototype in g_FunctionPrototype before it adds the
 * methods, and that order matters.
 */
#include "Files/Javascript/JS_FunctionPrototype.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Class.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The "Function" constructor: both its call and its construction leave the
// result as it was.
void Nothing(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}

// The Function prototype is itself callable and answers undefined.
void AnswerUndefined(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetUndefined(&result); }

// A null answer means the TypeError has already been raised, so callers return at once and raise
// nothing more.
CScriptRef* ThisFunction(QZObjectBase* self, const char* message) {
  if (JS_IsMethodObject(self)) return static_cast<CScriptRef*>(self);
  JS_ThrowTypeError(message);
  return nullptr;
}

// The this of a call made through "call" and "apply": objects as they are,
// numbers, strings and bools as their objects, anything else the head of
// the global scope chain. holder keeps a converted object.
QZObjectBase* ThisArgument(int argc, RValue* args, RValue* holder) {
  const RValue* value = Arg_OptValue(argc, args, 0);
  switch (RValue_Kind(value)) {
    case RVK_OBJECT:
      return value->obj;
    case RVK_REAL:
    case RVK_STRING:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      if (F_JS_ToObject(holder, value) == JS_STATUS_DONE && RValue_Kind(holder) == RVK_OBJECT) return holder->obj;
      return nullptr;
    default:
      // Falls back to the global object while no scope chain is set, as after
      // JS_ResetGlobalFunctions has cleared the head.
      return g_ScopeChainHead ? g_ScopeChainHead : g_GlobalObject;
  }
}

void FunctionToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  // The class name must be exactly "Function", so the Function prototype itself, of class
  // "[[Function]]", gets the TypeError although it can be called. The callability test comes last
  // because it needs a self already known not to be null.
  if (!self || !self->m_className || std::strcmp(self->m_className, "Function") != 0 || !JS_IsMethodObject(self)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  auto* function = static_cast<CScriptRef*>(self);
  // snprintf cuts the text at 1023 characters, so a very long script name would lose its tail and
  // the closing "() {}".
  char text[1024];
  if (function->m_script)
    std::snprintf(text, sizeof text, "function %s() {}", function->m_script->m_name);
  else
    std::snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(function->m_nativeFunction));
  RValue_SetString(&result, text);
}

void FunctionCall(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CScriptRef* function = ThisFunction(self, "Using Function.prototype.call on a non-callable object");
  if (!function) return;
  ScopedRValue holder;
  RValue_SetUndefined(holder.value());
  QZObjectBase* thisObject = ThisArgument(argc, args, holder.value());
  // The call may run script and start a collection. The root keeps the this object alive for that
  // time, even if it is a wrapper just made from a number or string.
  GCRootScope keep(thisObject);
  // Argument 0 was the this, so the rest move down by one: with argc 3 the function gets two
  // arguments starting at args + 1. With argc 0 or 1 it gets none and a null pointer.
  JS_Call(thisObject, thisObject, &result, function, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

void FunctionApply(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CScriptRef* function = ThisFunction(self, "Using Function.prototype.apply on a non-callable object");
  if (!function) return;
  ScopedRValue holder;
  RValue_SetUndefined(holder.value());
  QZObjectBase* thisObject = ThisArgument(argc, args, holder.value());
  GCRootScope keep(thisObject);
  const RValue* list = Arg_OptValue(argc, args, 1);
  uint32_t kind = RValue_Kind(list);
  // An undefined or null list is a call without arguments, not an error.
  if (kind == RVK_UNDEFINED || kind == RVK_NULL) {
    JS_Call(thisObject, thisObject, &result, function, 0, nullptr);
    return;
  }
  if (kind != RVK_OBJECT || !list->obj) {
    JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
    return;
  }
  ScopedRValue length;
  RValue_SetUndefined(length.value());
  JS_GetProperty(list->obj, length.value(), "length");
  // Only a length held as a real counts; one of another kind is taken as 0 and the function is
  // called without arguments.
  double n = RValue_Kind(length.value()) == RVK_REAL ? length->real : 0;
  // Written as a negated test so that NaN also becomes 0; "n < 0" would let NaN through to the
  // cast below.
  if (!(n >= 0)) n = 0;
  // The count comes from the script: checked before anything is allocated.
  if (n > JS_MAX_APPLY_ARGUMENTS) {
    JS_ThrowRangeError("Function.prototype.apply: too many arguments");
    return;
  }
  // The cast drops a fraction, so a length of 2.9 passes two arguments. It cannot overflow, as n
  // is now between 0 and JS_MAX_APPLY_ARGUMENTS.
  const int count = static_cast<int>(n);
  CArgumentValues values;
  // Elements are read as properties under their decimal names, so an object that merely has
  // "length" and numbered members works as well as an Array. The largest index is 65535, which
  // fits easily in name.
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", i);
    RValue element = g_UndefinedValue;
    JS_GetProperty(list->obj, &element, name);
    // A hole is passed as undefined to keep later arguments in position: length 3 without an
    // element 1 still gives three arguments.
    values.Adopt(RValue_Kind(&element) == RVK_UNSET ? g_UndefinedValue : element);  // an absent element
  }
  JS_Call(thisObject, thisObject, &result, function, count, values.Data());
}

void ThrowNoMessage(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) { JS_ThrowTypeError("NoMessage"); }

// A bound function: the target's members and code, the bound this, the
// bound arguments in an Array, and "caller" and "arguments" that throw.
void FunctionBind(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CScriptRef* target = ThisFunction(self, "Using Function.prototype.bind on a non-callable object");
  if (!target) return;
  ScopedRValue holder;
  QZObjectBase* thisObject = ThisArgument(argc, args, holder.value());
  ScopedRValue made;
  ScriptRef_Create(made.value());
  auto* bound = static_cast<CScriptRef*>(made->obj);
  GCRootScope keep(bound);
  // Done before the other members are set, so that "caller", "arguments", "length" and the bound
  // argument list below end up as the bound function's own and not as the target's.
  bound->CopyVariablesFrom(target);
  bound->m_className = "Function";
  bound->m_prototype = g_FunctionPrototype;
  if (g_FunctionPrototype) GC_WriteBarrier(bound, g_FunctionPrototype);
  // Of the target's flags only the constructor one is carried over, so a bound constructor can
  // still be constructed.
  bound->m_flags |= OBJECT_FLAG_EXTENSIBLE | (target->m_flags & SCRIPTREF_FLAG_CONSTRUCTOR);
  JS_SetDefaultHooks(bound);
  bound->m_script = target->m_script;
  bound->m_nativeFunction = target->m_nativeFunction;
  bound->m_function = target->m_function;
  bound->m_staticObject = target->m_staticObject;
  bound->m_hasInstance = target->m_hasInstance;
  bound->m_construct = target->m_construct;
  RValue_Assign(&bound->m_scope, &target->m_scope);
  // One accessor object serves both members; its getter and setter both raise the TypeError.
  QZObjectBase* thrower = JS_CreateNativeAccessorProperty(ThrowNoMessage, ThrowNoMessage);
  bound->AddObject("caller", thrower, 0);
  bound->AddObject("arguments", thrower, 0);
  const int extra = argc > 1 ? argc - 1 : 0;
  // Arguments already supplied no longer count: a length of 3 with one bound argument becomes 2,
  // and with four it stops at 0 instead of going negative.
  if (const RValue* length = Struct_FindMember(bound, "length"); length && RValue_Kind(length) != RVK_UNSET)
    bound->AddReal("length", std::max(RValue_ToInt32(length) - extra, 0), 0);
  // A target that is bound already keeps its this, and its own bound
  // arguments come before the new ones.
  if (QZObjectBase* kept = target->BoundSelf()) thisObject = kept;
  // The old value is released before its fields are overwritten by hand. The kind is object even
  // when thisObject is null, and then there is nothing to report to the collector.
  RValue_Release(&bound->m_boundSelf);
  bound->m_boundSelf.obj = thisObject;
  bound->m_boundSelf.flags = 0;
  bound->m_boundSelf.kind = RVK_OBJECT;
  if (thisObject) GC_WriteBarrier(bound, thisObject);
  ScopedRValue list;
  QZObjectBase* store = JS_ArrayStore(JS_ArrayCreate(list.value(), uint32_t(extra)));
  GCRootScope keepList(list->obj);
  const RValue* earlier = (target->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS)
                              ? Struct_FindMember(target, JS_BOUND_ARGUMENTS_MEMBER)
                              : nullptr;
  // Writing at the current slot count appends. Binding f to a with 1, then binding the outcome to
  // b with 2, leaves the list 1, 2 and the this a.
  if (QZObjectBase* from = earlier && RValue_Kind(earlier) == RVK_OBJECT ? JS_ArrayStore(earlier->obj) : nullptr)
    for (uint32_t i = 0; i < from->m_slotCount; ++i) JS_ArraySetIndex(store, store->m_slotCount, &from->m_slots[i]);
  for (int i = 0; i < extra; ++i) JS_ArraySetIndex(store, store->m_slotCount, &args[i + 1]);
  bound->AddRValue(JS_BOUND_ARGUMENTS_MEMBER, list.value(), 0);
  // Set even when the list is empty, so the flag always goes with an existing member.
  bound->m_callFlags |= JS_CALL_FLAG_BOUND_ARGUMENTS;
  RValue_Assign(&result, made.value());
}

}  // namespace

void JS_InitFunctionPrototype() {
  RValue made;
  ScriptRef_Create(&made);
  auto* prototype = static_cast<CScriptRef*>(made.obj);
  // Rooted straight away, because until g_FunctionPrototype is set only this function knows the
  // object.
  GC_AddRoot(prototype);
  prototype->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  prototype->m_className = "[[Function]]";
  JS_SetDefaultHooks(prototype);
  prototype->m_nativeFunction = AnswerUndefined;
  prototype->m_hasInstance = JS_FunctionHasInstance;
  prototype->AddReal("length", 0, 0);
  // Function objects made from here on take this global as their prototype, so it must be set
  // before the methods below are created.
  g_FunctionPrototype = prototype;
  JS_AddMethod(prototype, "toString", FunctionToString, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "apply", FunctionApply, 1, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "call", FunctionCall, 1, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "bind", FunctionBind, 1, JS_FLAGS_MEMBER);
  JS_SetGlobalObject("Function", JS_NewConstructor(Nothing, Nothing, 0, prototype, 0), 0);
}
