// Fields of a target known only at run time, target.name and
// target.name = value, and the membership test name in target: an instance
// id through the variable builtins, any other target through the first
// object a with statement over it visits; a target that names nothing and
// a variable the target lacks are the thread's errors with fixed texts.
#include <string>

#include "Files/Code/QZVRSException.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldTarget.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
std::string ObjectNameOf(const RValue& objectIndex) {
  return Tess_ValueText(Tess_CallBuiltin("object_get_name", {objectIndex}).Get());
}

// The first object a with statement over the target visits, or false.
bool FirstVisited(const RValue& target, CTessValue& first) {
  CWithVisit visit(target);
  return visit.Next(first);
}

// How a target that lacks the variable is named.
std::string NoVariablePrefix(const RValue& target) {
  if (vm_group_call_is_numeric(target)) {
    if (Tess_Truth(Tess_CallBuiltin("object_exists", {target}).Get()))
      return vrs_std_Core_stringify(target) + " (" + ObjectNameOf(target) + ")";
    if (vm_group_field_has(target, "id"))
      return vrs_std_Core_stringify(target) + " (" + ObjectNameOf(vm_group_field_builtin(target, "object_index").Get()) + ")";
    return vrs_value_print(target);
  }
  CTessValue kind = Tess_CallBuiltin("instanceof", {target});
  if (kind.IsString() && std::string(kind.Text()) == "instance")
    return Tess_ValueText(vm_group_field_builtin(target, "id").Get()) + " (" +
           ObjectNameOf(vm_group_field_builtin(target, "object_index").Get()) + ")";
  return vrs_value_print(target) + " (" + vrs_value_get_type(target) + ")";
}
}  // namespace

CEnumValue* vm_group_field_dump_no_var(vrs_thread* thread, const CEnumValue* action, const RValue& target,
                                       const std::string& name) {
  return thread->h_proc_error2(NoVariablePrefix(target) + " does not have a variable `" + name + "`", action);
}

CEnumValue* vm_group_field_on_field(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CFieldName name(action->ValueAt(1));
  const CTessValue target(stack.Peek());
  if (vm_group_field_is_instance_id(target.Get())) {
    CTessValue value = vm_group_field_get(target.Get(), name);
    if (value.IsUndefined() && !vm_group_field_has(target.Get(), name)) {
      if (vm_group_field_has(target.Get(), "id"))
        return vm_group_field_dump_no_var(thread, action, target.Get(), name.Text());
      return vm_group_field_not_found(thread, action, target.Get());
    }
    vrs_stack_replace(stack, 1, value.Get());
    return vm_result_ok();
  }
  CTessValue first;
  if (!FirstVisited(target.Get(), first)) return vm_group_field_not_found(thread, action, target.Get());
  CTessValue value = vm_group_field_get(first.Get(), name);
  if (value.IsUndefined() && !vm_group_field_has(first.Get(), name))
    return vm_group_field_dump_no_var(thread, action, target.Get(), name.Text());
  vrs_stack_replace(stack, 1, value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_field_on_field_set(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CFieldName name(action->ValueAt(1));
  // Both operands leave the stack before anything else happens.
  const CTessValue target(stack.Peek(1));
  const CTessValue value(stack.Peek());
  vrs_stack_discard_multi(stack, 2);
  if (vm_group_field_is_instance_id(target.Get())) {
    // The instance must exist: reading its id raises the runner's error.
    try {
      vm_group_field_builtin(target.Get(), "id");
    } catch (const QZVRSException& e) {
      return vm_guard_report(thread, action, e);
    }
    vm_group_field_put(target.Get(), name, value.Get());
    return vm_result_ok();
  }
  CTessValue first;
  if (!FirstVisited(target.Get(), first)) return vm_group_field_not_found(thread, action, target.Get());
  vm_group_field_put(first.Get(), name, value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_field_on_in(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const bool negate = Tess_Truth(action->ValueAt(1));
  const CTessValue name(stack.Peek(1));
  const CTessValue target(stack.Peek());
  CTessValue holder = target;
  if (!vm_group_field_is_instance_id(target.Get()) && !FirstVisited(target.Get(), holder)) {
    vrs_stack_discard(stack);
    return vm_group_field_not_found(thread, action, target.Get());
  }
  // An id without an instance has no variable: false, no error.
  const bool exists = Tess_Truth(Tess_CallBuiltin("variable_instance_exists", {holder.Get(), name.Get()}).Get());
  vrs_stack_replace(stack, 2, CTessValue::Bool(exists != negate).Get());
  return vm_result_ok();
}
