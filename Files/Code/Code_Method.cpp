// Method values: making them and calling them from compiled code.
#include "Files/Code/Code_Method.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/GC/GC.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Sets the three fields by hand and tells the collector nothing; Method_Create issues the write
// barrier itself after storing the value in a heap object.
RValue ObjectValue(QZObjectBase* object) {
  RValue v;
  v.obj = object;
  v.flags = 0;
  v.kind = RVK_OBJECT;
  return v;
}

// These kinds are read as a function index by Method_Call; any other kind has to be a method
// object.
bool IsNumberKind(uint32_t kind) {
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

// The argument values themselves, contiguous: bit for bit for a native
// builtin (which does not release them), with references for a bytecode
// call (released afterwards).
class CArgumentValues {
 public:
  CArgumentValues(int argc, RValue** args, bool takeReferences) : m_argc(argc), m_references(takeReferences) {
    if (argc <= 0) return;
    // The memory is uninitialised, so each slot is constructed or overwritten whole and never
    // released first. With no arguments the pointer stays null.
    m_values = static_cast<RValue*>(QZ_ALLOC_NOZERO(sizeof(RValue) * static_cast<size_t>(argc)));
    for (int i = 0; i < argc; ++i) {
      if (takeReferences)
        RValue_CopyConstruct(&m_values[i], args[i]);
      else
        m_values[i] = *args[i];
    }
  }
  ~CArgumentValues() {
    // Only copies that took references are released; releasing the bitwise ones would drop
    // references that the caller still owns.
    if (m_references)
      for (int i = 0; i < m_argc; ++i) RValue_SetUndefined(&m_values[i]);
    QZ_FREE(m_values);
  }
  // A copied object would release the values and free the array a second time.
  CArgumentValues(const CArgumentValues&) = delete;
  CArgumentValues& operator=(const CArgumentValues&) = delete;
  RValue* Values() { return m_values; }

 private:
  int m_argc;
  bool m_references;
  RValue* m_values = nullptr;
};

// A value travelling to a try block of a bytecode run further out: the
// compiled code between must not run on, so the value leaves it as the
// native script exception, which that run's loop takes to its catch.
void RaiseTravellingValue(int status) {
  // Either sign is enough: the status of the call just made, or the flag still being set.
  if (status != JS_CALL_UNWINDING && !g_VMUnwinding) return;
  // Cleared before the throw, because from here the native exception carries the value and a flag
  // left set would make the next call that ends normally raise it again.
  g_VMUnwinding = false;
  throw QZVRSException(g_VMException);
}

// Picks the first form the reference has: bound arguments, compiled function, native builtin, then
// bytecode script. Bound arguments are tested first because the direct calls below would pass only
// the caller's arguments.
RValue* CallScriptRef(CScriptRef* ref, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                      RValue** args) {
  // Paths that write nothing, such as the error below, thus still return a defined value.
  RValue_SetUndefined(result);
  if (argc < 0) argc = 0;
  // A self bound to the method wins over the caller's; an unbound method runs with the caller's
  // self.
  QZObjectBase* target = ref->BoundSelf() ? ref->BoundSelf() : self;
  // A bound function's own arguments come first: the object runtime's call puts them there.
  if (ref->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS) {
    CArgumentValues values(argc, args, true);
    RaiseTravellingValue(JS_Call(self, other, result, ref, argc, values.Values()));
    return result;
  }
  if (ref->m_function) return ref->m_function(target, other, result, argc, args);
  if (ref->m_nativeFunction) {
    CArgumentValues values(argc, args, false);
    ref->m_nativeFunction(*result, target, other, argc, values.Values());
    return result;
  }
  if (!ref->m_script) {
    RuntimeError_Show("unable to call a function that has no compiled code");
    return result;
  }
  CArgumentValues values(argc, args, true);
  // If this throws, the destructor of values still releases the argument references on the way
  // out.
  RaiseTravellingValue(JS_Call(self, other, result, ref, argc, values.Values()));
  return result;
}

// Builds a temporary method so that calls by index and calls by method value share one path. It is
// bound to nothing, so the caller's self is used, and the scoped value releases it on return or on
// an exception.
RValue* CallScript(CScript* script, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  ScopedRValue method;
  Method_CreateFromIndex(method.value(), FUNCTION_INDEX_SCRIPT_BASE + Script_IndexOf(script), nullptr);
  return CallScriptRef(static_cast<CScriptRef*>(method->obj), self, other, result, argc, args);
}

}  // namespace

// Returns false with out untouched when the index names neither a builtin nor a script. Otherwise
// the old value of out is released before the new reference is written. Index 100003, for example,
// asks for script 3.
bool Method_CreateFromIndex(RValue* out, int functionIndex, QZObjectBase* self) {
  if (functionIndex >= 0 && functionIndex < g_BuiltinFunctions.count) {
    RValue_Release(out);
    // The null function makes Method_Create skip its script lookup; the builtin's address is
    // filled in afterwards.
    Method_Create(out, nullptr, self);
    auto* ref = static_cast<CScriptRef*>(out->obj);
    ref->m_nativeFunction = g_BuiltinFunctions.records[functionIndex].function;
    return true;
  }
  CScript* script =
      functionIndex >= FUNCTION_INDEX_SCRIPT_BASE ? Script_Get(functionIndex - FUNCTION_INDEX_SCRIPT_BASE) : nullptr;
  if (!script) return false;
  RValue_Release(out);
  if (script->m_compiled) {
    // Method_Create finds the script again from its function and sets the constructor flag and
    // static object, so nothing more is needed here.
    Method_Create(out, CompiledFunction_AsScript(script->m_compiled->function), self);
    return true;
  }
  // A bytecode script: the object runtime's call runs it.
  Method_Create(out, nullptr, self);
  auto* ref = static_cast<CScriptRef*>(out->obj);
  // With no compiled function to look up, the script, constructor flag and static object have to
  // be set here.
  ref->m_script = script;
  if (script->IsConstructor()) ref->m_flags |= SCRIPTREF_FLAG_CONSTRUCTOR;
  ref->m_staticObject = Code_GetFunctionObject(functionIndex);
  return true;
}

// Overwrites out without releasing it, so the caller must have released any earlier value, as
// Method_CreateFromIndex does.
void ScriptRef_Create(RValue* out) {
  out->obj = new CScriptRef(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET);
  out->flags = 0;
  out->kind = RVK_OBJECT;
}

void Method_Create(RValue* out, CompiledScriptFunction function, QZObjectBase* self) {
  ScriptRef_Create(out);
  auto* ref = static_cast<CScriptRef*>(out->obj);
  if (self) {
    ref->m_boundSelf = ObjectValue(self);
    // The reference now points at another collected object, and the collector has to be told of
    // that store.
    GC_WriteBarrier(ref, self);
  }
  ref->m_function = function;
  CScript* script = function ? Script_FindByFunction(function) : nullptr;
  if (!script) return;
  if (script->IsConstructor()) ref->m_flags |= SCRIPTREF_FLAG_CONSTRUCTOR;
  // The function object is made on first use and kept on the script, so every method made from
  // this function shares one static object.
  if (!script->m_functionObject) {
    script->m_functionObject = Code_NewFunctionObject();
    script->m_functionObject->m_className = script->m_name;
  }
  ref->m_staticObject = script->m_functionObject;
}

// Accepts either a number, taken as a function index, or a method object. Anything else shows an
// error and leaves the result undefined.
RValue* Method_Call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, const RValue* callee,
                    RValue** args) {
  QZ_PROFILE(PROFILE_CODE, Profiler::CodeIndexOfMethod(callee));
  uint32_t kind = RValue_Kind(callee);
  if (IsNumberKind(kind)) {
    int32_t index = RValue_ToInt32(callee);
    // A builtin's method value is unbound: it runs with the caller's self.
    if ((index >= 0 && index < g_BuiltinFunctions.count) || index > FUNCTION_INDEX_EXTENSION_BASE)
      return Function_CallBuiltin(self, other, result, argc, index, args);
    // Indices between the builtins and the script base give no script and end in the error below.
    CScript* script = index >= FUNCTION_INDEX_SCRIPT_BASE ? Script_Get(index - FUNCTION_INDEX_SCRIPT_BASE) : nullptr;
    if (script) return CallScript(script, self, other, result, argc, args);
    RValue_SetUndefined(result);
    RuntimeError_Show("attempting to call invalid function with script index %d", index);
    return result;
  }
  // The object kind is checked before the cast, since other objects share the same value kind and
  // a null pointer is possible.
  if (kind == RVK_OBJECT && callee->obj && callee->obj->m_objectKind == OBJECT_KIND_SCRIPTREF)
    return CallScriptRef(static_cast<CScriptRef*>(callee->obj), self, other, result, argc, args);
  RValue_SetUndefined(result);
  RuntimeError_Show("argument is not a method, unable to call");
  return result;
}
