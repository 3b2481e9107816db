// Function literals: a method value of the body routine bound to a context
// struct ("tess:self", the program's identity in "tess:context" or the
// program itself in "tess:program", the body's script in "tess:function");
// each call runs the body on a new thread of the program the context names.
// tess_method and tess_method_get_self rebind such values and read their self.
#include <string>

#include "Files/Code/Array.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
constexpr const char* kRebound =
    "It would appear that you've re-bound a Tesslet function to a different scope. Please use tess_method() rather "
    "than method() to do so.";

bool IsPlainStruct(const RValue& v) {
  return RValue_Kind(&v) == RVK_OBJECT && v.obj && v.obj->m_objectKind != OBJECT_KIND_INSTANCE &&
         v.obj->m_objectKind != OBJECT_KIND_SCRIPTREF;
}

// The key (always a literal) as a string value.
const RValue& Key(const char* key) {
  auto& keys = Tess().vm_group_call_literal_keys;
  for (const auto& [text, value] : keys)
    if (text == key) return value.Get();
  keys.emplace_back(key, CTessValue::String(key));
  return keys.back().second.Get();
}

CTessValue Get(const RValue& object, const char* key) {
  if (RValue_Kind(&object) != RVK_OBJECT) return CTessValue();
  return Tess_CallBuiltin("variable_struct_get", {object, Key(key)});
}

void Put(const RValue& object, const char* key, const RValue& value) {
  Tess_CallBuiltin("variable_struct_set", {object, Key(key), value});
}

bool Has(const RValue& object, const char* key) {
  return IsPlainStruct(object) && Tess_Truth(Tess_CallBuiltin("variable_struct_exists", {object, Key(key)}).Get());
}

RValue ObjectValue(QZObjectBase* object) {
  RValue v = RValue_MakeReal(0);
  if (object) {
    RValue_SetObject(&v, object);
  } else {
    RValue_SetUndefined(&v);
  }
  return v;
}

CTessValue BoundTo(QZObjectBase* self) {
  ScopedRValue made;
  RValue_SetUndefined(made.value());
  Method_Create(made.value(), vm_group_call_on_func_literal_lf, self);
  CTessValue out;
  out.Adopt(made.value());
  return out;
}

// The program the context names, or null after the line was logged. A
// context that names its program by serial number names it by the
// function's name too, which *function then holds (read once).
vrs_program* ProgramOf(const RValue& context, std::string* name, bool* function) {
  *function = false;
  CTessValue ident = Get(context, "tess:context");
  if (!ident.IsUndefined()) {
    *name = Tess_ValueText(ident.Get());
    const CTessValue* cell = tess_tess_map_cell(*name);
    if (!cell) Tess_Throw("Trying to call a nonexistent Tesslet program: " + *name);
    return tess_tess_map_program(*cell);
  }
  CTessValue serial = Get(context, "tess:program");
  if (serial.Kind() != RVK_REAL) Tess_Throw(kRebound);
  *name = Tess_ValueText(Get(context, "tess:function").Get());
  *function = true;
  return vrs_program_find(serial.Get().real);
}
}  // namespace

CEnumValue* vm_group_call_on_func_literal(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue context(*made.value());
  RValue self = scope.h_inst.Peek(0);
  // An instance is held by its id only.
  if (RValue_Kind(&self) == RVK_OBJECT && self.obj && self.obj->m_objectKind == OBJECT_KIND_INSTANCE)
    self = RValue_MakeReal(static_cast<CInstance*>(self.obj)->id);
  Put(context.Get(), "tess:self", self);
  vrs_program* program = scope.h_program;
  if (program && !program->h_tess_ident.IsUndefined()) {
    Put(context.Get(), "tess:context", program->h_tess_ident.Get());
  } else {
    Put(context.Get(), "tess:program", program ? RValue_MakeReal(program->h_serial) : g_UndefinedValue);
  }
  Put(context.Get(), "tess:function", action->ValueAt(1));
  vrs_stack_push(scope.h_stack, BoundTo(context.Get().obj).Get());
  return Tess().vrs_thread_proc_result_ok.get();
}

RValue* vm_group_call_on_func_literal_lf(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  RValue_SetUndefined(result);
  const RValue context = ObjectValue(self);
  std::string name;
  bool named = false;
  vrs_program* program = ProgramOf(context, &name, &named);
  // A released program keeps no code to run.
  if (!program || program->h_is_destroyed()) {
    tess_log("Trying to call a broken Tesslet program " + name + ", returning undefined", RValue_MakeReal(2));
    return result;
  }
  CTessState& state = Tess();
  state.tess_custom_self = Get(context, "tess:self");
  state.tess_custom_other.Set(ObjectValue(other));
  if (!named) name = Tess_ValueText(Get(context, "tess:function").Get());
  // The arguments in a spare array, which the call gives back when it ends.
  vrs_thread_ref thread = program->h_call_spare(name, argc, args);
  if (!thread) return result;
  if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_done)) {
    RValue_Assign(result, thread->h_result.Ptr());
  } else if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_error)) {
    tess_log("Runtime error: " + thread->h_get_error(), RValue_MakeReal(2));
  }
  return result;
}

CTessValue vm_group_call_literal_rebound(const RValue& func, const RValue& self) {
  CTessValue bound = Tess_CallBuiltin("method_get_self", {func});
  if (!vm_group_call_is_method(func) || !Has(bound.Get(), "tess:self")) return CTessValue();
  CTessValue copy = lyre__dynamic_access_dynamic_access_impl__copy(bound.Get());
  Put(copy.Get(), "tess:self", self);
  // The engine's method cannot bind the literals' body (no script record
  // has it), so that one is bound here; any other function keeps its own.
  if (static_cast<const CScriptRef*>(func.obj)->m_function != vm_group_call_on_func_literal_lf)
    return Tess_CallBuiltin("method", {copy.Get(), func});
  return BoundTo(copy.Get().obj);
}

CTessValue tess_method(const RValue& self, const RValue& func) {
  CTessValue literal = vm_group_call_literal_rebound(func, self);
  if (!literal.IsUndefined()) return literal;
  return Tess_CallBuiltin("method", {self, func});
}

CTessValue tess_method_get_self(const RValue& func) {
  CTessValue bound = Tess_CallBuiltin("method_get_self", {func});
  if (Has(bound.Get(), "tess:self")) return Get(bound.Get(), "tess:self");
  return bound;
}
