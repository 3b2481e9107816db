// Making function and accessor objects; callability and instanceof.
#include "Files/Javascript/JS_Function.h"

#include <cmath>

#include "Files/Code/Code_Method.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace {

// Keeps the native accessor's address on the function; JS_NewCppBuiltinFunction writes it and
// JS_FunctionNativeAccessor reads it back.
constexpr const char* kCppBuiltinMember = "[[Call_Cpp_Builtin]]";

// The new object is not rooted here, so callers root it before they add members.
CScriptRef* NewScriptRef() {
  RValue made;
  ScriptRef_Create(&made);
  return static_cast<CScriptRef*>(made.obj);
}

// Class "Function" under the Function prototype, with the default hooks.
CScriptRef* NewNativeFunction(BuiltinFunction builtin) {
  CScriptRef* function = NewScriptRef();
  function->m_prototype = g_FunctionPrototype;
  if (g_FunctionPrototype) GC_WriteBarrier(function, g_FunctionPrototype);
  function->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  function->m_className = "Function";
  JS_SetDefaultHooks(function);
  function->m_nativeFunction = builtin;
  // Set after the default hooks, so that this instanceof test is the one that stays.
  function->m_hasInstance = JS_FunctionHasInstance;
  return function;
}

// Half 0 is the getter and half 1 the setter.
void SetHalf(QZObjectBase* accessor, int half, CScriptRef* function) {
  JS_SetObjectSlot(accessor, half, function, RVK_ACCESSOR, 0);
}

// Whether the pointer is the getter or setter of an instance variable,
// which reads and writes the fields of an instance.
bool IsInstanceVariableAccessor(const void* pointer) {
  // Compares plain addresses against every record. A record without a setter would match a null
  // pointer, so the caller rules null out first.
  for (int id = 0; id < g_BuiltinInstanceVariableCount; ++id) {
    const BuiltinVariableRecord* record = Variable_BuiltIn_GetRecord(id);
    if (!record) continue;
    if (reinterpret_cast<const void*>(record->getter) == pointer ||
        reinterpret_cast<const void*>(record->setter) == pointer)
      return true;
  }
  return false;
}

}  // namespace

// argc becomes only the "length" member. Without constructible m_construct is not set here, and a
// caller such as JS_CreateErrorClass can install its own.
CScriptRef* JS_NewFunction(BuiltinFunction builtin, int argc, bool constructible) {
  CScriptRef* function = NewNativeFunction(builtin);
  GCRootScope holder(function);
  if (constructible) function->m_construct = JS_NewObjectConstruct;
  function->AddReal("length", argc, 0);
  return function;
}

// The accessor goes into a member and not into m_nativeFunction, so it has to be fetched with
// JS_FunctionNativeAccessor. Class and prototype are not set here, unlike in NewNativeFunction.
CScriptRef* JS_NewCppBuiltinFunction(JSNativeAccessor accessor, int argc) {
  CScriptRef* function = NewScriptRef();
  GCRootScope holder(function);
  function->AddPtr(kCppBuiltinMember, reinterpret_cast<void*>(accessor), 0);
  function->m_hasInstance = JS_FunctionHasInstance;
  function->m_construct = JS_NewObjectConstruct;
  function->AddReal("length", argc, 0);
  return function;
}

QZObjectBase* JS_NewAccessorObject() {
  QZObjectBase* accessor = QZObjectBase::Alloc(2, RVK_UNSET, OBJECT_KIND_ACCESSOR, true);
  accessor->m_prototype = nullptr;
  return accessor;
}

// A null getter or setter gets no function, and its slot stays as JS_NewAccessorObject made it.
// The accessor is rooted while the two functions are created.
QZObjectBase* JS_CreateAccessorProperty(JSNativeAccessor getter, JSNativeAccessor setter) {
  QZObjectBase* accessor = JS_NewAccessorObject();
  GCRootScope holder(accessor);
  if (getter) SetHalf(accessor, 0, JS_NewCppBuiltinFunction(getter, 0));
  if (setter) SetHalf(accessor, 1, JS_NewCppBuiltinFunction(setter, 1));
  return accessor;
}

QZObjectBase* JS_CreateNativeAccessorProperty(BuiltinFunction getter, BuiltinFunction setter) {
  QZObjectBase* accessor = JS_NewAccessorObject();
  GCRootScope holder(accessor);
  // Both halves get a function object even if the native is null. Each is stored in the rooted
  // accessor before "length" is added, which keeps it reachable during that step.
  for (int half = 0; half < 2; ++half) {
    CScriptRef* function = NewNativeFunction(half == 0 ? getter : setter);
    SetHalf(accessor, half, function);
    function->AddReal("length", 0, 0);
  }
  return accessor;
}

bool JS_IsMethodObject(const QZObjectBase* object) { return object && object->m_objectKind == OBJECT_KIND_SCRIPTREF; }

// Primitives are quietly not callable, and objects are callable if they are script references.
// Other kinds are reported as an error and answer false.
bool JS_IsCallable(const RValue* value) {
  if (JS_IsPrimitive(value)) return false;
  uint32_t kind = RValue_Kind(value);
  if (kind == RVK_OBJECT) return JS_IsMethodObject(value->obj);
  RuntimeError_Show("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
  return false;
}

// Answers 1 for an instance, 0 for none, and 2 if slot 0 of the function holds no object to
// compare with. A value that is not an object gives 0 before the slot is looked at.
int JS_FunctionHasInstance(CScriptRef* function, const RValue* value) {
  if (RValue_Kind(value) != RVK_OBJECT || !value->obj) return 0;
  const RValue* prototype = JS_Slot(function, 0);
  if (!prototype || RValue_Kind(prototype) != RVK_OBJECT || !prototype->obj) return 2;
  // Starts at the value's prototype, so an object is not an instance through itself. For a value
  // under P1 under P2, a function with P2 in slot 0 matches at the second step.
  for (QZObjectBase* o = value->obj->m_prototype; o; o = o->m_prototype)
    if (o == prototype->obj) return 1;
  return 0;
}

// Answers 0 when "length" is missing, not a number or out of range, so the result always lies
// between 0 and JS_MAX_DECLARED_LENGTH.
int JS_FunctionDeclaredLength(CScriptRef* function) {
  RValue length;
  if (!JS_LookupProperty(function, &length, "length")) return 0;
  double n;
  switch (RValue_Kind(&length)) {
    case RVK_REAL:
      n = length.real;
      break;
    case RVK_INT32:
      n = length.i32;
      break;
    case RVK_INT64:
      n = static_cast<double>(length.i64);
      break;
    default:
      return 0;
  }
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected before
  // the cast. 3.0 gives 3, while 2.5 and -1 give 0.
  if (!(n >= 0 && n <= JS_MAX_DECLARED_LENGTH) || std::floor(n) != n) return 0;
  return static_cast<int>(n);
}

// Answers null if the function has no stored accessor or there is no self to apply it to.
JSNativeAccessor JS_FunctionNativeAccessor(CScriptRef* function, QZObjectBase* self) {
  const RValue* member = Struct_FindMember(function, kCppBuiltinMember);
  if (!member || RValue_Kind(member) != RVK_PTR || !member->ptr || !self) return nullptr;
  // Instance variable accessors work on instance fields, so they are refused for any other kind of
  // object; the remaining accessors accept any self.
  if (self->m_objectKind != OBJECT_KIND_INSTANCE && IsInstanceVariableAccessor(member->ptr)) return nullptr;
  return reinterpret_cast<JSNativeAccessor>(member->ptr);
}
