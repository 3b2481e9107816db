// Method values: making them and calling them from compiled code.
#include "Files/Code/Code_Method.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Object/CScriptRef.h"
#include "Files/Script/Script_Main.h"

namespace {

RValue ObjectValue(QZObjectBase* object) {
  RValue v;
  v.obj = object;
  v.flags = 0;
  v.kind = RVK_OBJECT;
  return v;
}

bool IsNumberKind(uint32_t kind) {
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

RValue* CallScriptRef(CScriptRef* ref, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                      RValue** args) {
  RValue_SetUndefined(result);
  // A builtin's function object runs its builtin, unbound.
  if (ref->m_builtin) {
    int index = Function_FindLastByFunction(ref->m_builtin);
    if (index >= 0) return Function_CallBuiltin(self, other, result, argc, index, args);
  }
  if (!ref->m_function) {
    // Functions held as bytecode run through the object runtime's call,
    // which compiled code does not reach yet.
    RuntimeError_Show("unable to call a function that has no compiled code");
    return result;
  }
  QZObjectBase* target = RValue_Kind(&ref->m_boundSelf) == RVK_OBJECT && ref->m_boundSelf.obj ? ref->m_boundSelf.obj
                                                                                                : self;
  return ref->m_function(target, other, result, argc, args);
}

RValue* CallScript(CScript* script, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  RValue method;
  CompiledScriptFunction function =
      script->m_compiled ? CompiledFunction_AsScript(script->m_compiled->function) : nullptr;
  Method_Create(&method, function, nullptr);
  return CallScriptRef(static_cast<CScriptRef*>(method.obj), self, other, result, argc, args);
}

}  // namespace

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
    GC_WriteBarrier(ref, self);
  }
  ref->m_function = function;
  CScript* script = function ? Script_FindByFunction(function) : nullptr;
  if (!script) return;
  if (script->IsConstructor()) ref->m_flags |= SCRIPTREF_FLAG_CONSTRUCTOR;
  if (!script->m_functionObject) {
    script->m_functionObject = Code_NewFunctionObject();
    script->m_functionObject->m_className = script->m_name;
  }
  ref->m_staticObject = script->m_functionObject;
}

RValue* Method_Call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, const RValue* callee,
                    RValue** args) {
  uint32_t kind = RValue_Kind(callee);
  if (IsNumberKind(kind)) {
    int32_t index = RValue_ToInt32(callee);
    // A builtin's method value is unbound: it runs with the caller's self.
    if (index >= 0 && index < g_BuiltinFunctions.count)
      return Function_CallBuiltin(self, other, result, argc, index, args);
    CScript* script = index >= FUNCTION_INDEX_SCRIPT_BASE ? Script_Get(index - FUNCTION_INDEX_SCRIPT_BASE) : nullptr;
    if (script) return CallScript(script, self, other, result, argc, args);
    RValue_SetUndefined(result);
    RuntimeError_Show("attempting to call invalid function with script index %d", index);
    return result;
  }
  if (kind == RVK_OBJECT && callee->obj && callee->obj->m_objectKind == OBJECT_KIND_SCRIPTREF)
    return CallScriptRef(static_cast<CScriptRef*>(callee->obj), self, other, result, argc, args);
  RValue_SetUndefined(result);
  RuntimeError_Show("argument is not a method, unable to call");
  return result;
}
