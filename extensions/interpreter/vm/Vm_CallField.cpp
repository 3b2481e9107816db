// Calls of a value's field, receiver.name(arguments): the callable found in
// the receiver's field (an instance id's, or the first target a with over
// the receiver visits), a method without a self bound to the receiver, the
// call of values, and the receiver and arguments dropped on every outcome
// of the call.
#include <string>

#include "Files/Code/CScriptRef.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldCache.h"
#include "extensions/interpreter/vm/Vm_FieldTarget.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
CTessValue FieldOf(const RValue& target, const std::string& name) {
  return Tess_CallBuiltin("variable_instance_get", {target, CTessValue::String(name).Get()});
}

bool HasField(const RValue& target, const char* name) {
  return Tess_Truth(Tess_CallBuiltin("variable_instance_exists", {target, CTessValue::String(name).Get()}).Get());
}

// The object an instance belongs to by name; a target without an object
// index (a struct) by its type name.
std::string TargetObjectName(const RValue& target) {
  if (!HasField(target, "object_index")) return vrs_value_get_type(target);
  CTessValue index = FieldOf(target, "object_index");
  return Tess_ValueText(Tess_CallBuiltin("object_get_name", {index.Get()}).Get());
}

std::string NoVariableText(const RValue& holder, const std::string& name) {
  return "`" + vrs_std_Core_stringify(holder) + "` (" + TargetObjectName(holder) + ") does not have a variable `" + name +
         "`";
}

enum class ELookup { Found, Missing, Failed };

// The field's value, or the failure's text.
ELookup Lookup(const RValue& receiver, const CFieldName& name, CTessValue* function, std::string* text) {
  if (vm_group_field_is_instance_id(receiver)) {
    *function = vm_group_field_get(receiver, name);
    if (!function->IsUndefined() || vm_group_field_has(receiver, name)) return ELookup::Found;
    if (!HasField(receiver, "id")) return ELookup::Missing;
    *text = NoVariableText(receiver, name.Text());
    return ELookup::Failed;
  }
  CTessValue target;
  if (!CWithVisit(receiver).Next(target)) return ELookup::Missing;
  *function = vm_group_field_get(target.Get(), name);
  if (!function->IsUndefined() || vm_group_field_has(target.Get(), name)) return ELookup::Found;
  *text = NoVariableText(target.Get(), name.Text());
  return ELookup::Failed;
}
// A function literal's value as its instruction made it: the literals'
// body bound to a context, no arguments of its own bound; its context.
QZObjectBase* LiteralContext(const RValue& value) {
  if (RValue_Kind(&value) != RVK_OBJECT || !value.obj || value.obj->m_objectKind != OBJECT_KIND_SCRIPTREF) return nullptr;
  const auto* ref = static_cast<const CScriptRef*>(value.obj);
  if (ref->m_function != vm_group_call_on_func_literal_lf || (ref->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS))
    return nullptr;
  return ref->BoundSelf();
}

// A self or other that a with statement visits once, as itself: an object
// (an instance only while it is active).
QZObjectBase* VisitedAlone(const RValue& value) {
  if (RValue_Kind(&value) != RVK_OBJECT || !value.obj) return nullptr;
  QZObjectBase* object = value.obj;
  if (object->m_objectKind == OBJECT_KIND_INSTANCE && !InstanceAccess_Get()->IsActive(object)) return nullptr;
  return object;
}
}  // namespace

bool vm_group_call_literal_callee(const vrs_thread& thread, const RValue& func, CVmLiteralCallee* callee) {
  callee->context = LiteralContext(func);
  if (!callee->context) return false;
  const vrs_stack& inst = thread.h_scope->h_inst;
  const int32_t e = inst.Depth();
  QZObjectBase* self = VisitedAlone(inst.At(e));
  callee->other = self && e >= 1 ? VisitedAlone(inst.At(e - 1)) : nullptr;
  return callee->other != nullptr;
}

CEnumValue* vm_group_call_literal_finish(vrs_thread& thread, RValue* out) {
  CTessState& state = Tess();
  if (vrs_thread_status_is(thread.h_status, state.vrs_thread_status_error))
    return state.vrs_thread_proc_result_error.get();
  state.vm_group_call_call_func_result.Adopt(out);
  state.vm_group_call_call_func_status = state.vrs_thread_proc_result_ok.get();
  thread.h_result = state.vm_group_call_call_func_result;
  return state.vm_group_call_call_func_status;
}

bool vm_group_call_field_literal(vrs_thread& thread, const CEnumValue* action, const RValue& name, int32_t n,
                                 CVmFieldCache& cache, CEnumValue** result) {
  vrs_thread_scope& scope = *thread.h_scope;
  vrs_stack& stack = scope.h_stack;
  if (n < 0 || n >= VM_CALL_ARGUMENT_LIMIT) return false;
  const int32_t first = stack.Depth() - n + 1;
  QZObjectBase* receiver = vm_field_struct(stack.At(first - 1));
  const RValue* cell = receiver ? vm_field_own_cell(receiver, name, cache) : nullptr;
  CVmLiteralCallee callee;
  if (!cell || !vm_field_readable(*cell) || !vm_group_call_literal_callee(thread, *cell, &callee)) return false;
  // The call of values under the with passes over other and then self:
  // the body runs with the value's context and the current other.
  const CTessValue function(*cell);  // held while the call reads its context
  try {
    *result = vm_group_call_literal_call(thread, callee, n, 1);
  } catch (const QZVRSException& e) {
    *result = vm_guard_report(&thread, action, e);
  }
  return true;
}

CEnumValue* vm_group_call_on_call_field(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CFieldName name(action->ValueAt(1));
  const RValue& count = action->ValueAt(2);
  const int32_t n = RValue_Kind(&count) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&count));
  const int32_t first = stack.Depth() - n + 1;
  const CTessValue receiver(stack.At(first - 1));
  CTessValue function;
  std::string text;
  switch (Lookup(receiver.Get(), name, &function, &text)) {
    case ELookup::Failed: return thread->h_proc_error2(text, action);
    case ELookup::Missing: return vm_group_field_not_found(thread, action, receiver.Get());
    case ELookup::Found: break;
  }
  // A method of no self is the receiver's; one the engine cannot rebind (a
  // builtin's) stays as it is. The call's own withs run it under the
  // current self and other.
  if (vm_group_call_is_method(function.Get()) && Tess_CallBuiltin("method_get_self", {function.Get()}).IsUndefined()) {
    CTessValue bound = Tess_CallBuiltin("method", {receiver.Get(), function.Get()});
    if (vm_group_call_is_method(bound.Get())) function = bound;
  }
  CEnumValue* r = nullptr;
  try {
    r = vm_group_call_call_value(thread, action, function.Get(), stack.Args(), first, n);
  } catch (const QZVRSException& e) {
    vrs_stack_discard_multi(stack, n + 1);
    return vm_guard_report(thread, action, e);
  }
  vrs_stack_discard_multi(stack, n + 1);
  return r;
}
