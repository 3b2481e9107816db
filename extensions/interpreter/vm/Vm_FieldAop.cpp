// target.name op= value: the variable of every object the target names
// takes the operator of its own value and the one right-hand value. An
// instance id names one instance; any other target every object a with
// statement over it visits, each updated before the next is read, so an
// error part of the way leaves the earlier ones updated. The operator's
// failure is the thread's error at the instruction.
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
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {

// The target lacks the variable: a number by its text and the object of
// its first instance, anything else printed with its type, both quoted.
std::string MissingFieldText(const RValue& target, const std::string& name) {
  std::string who;
  if (vm_group_call_is_numeric(target)) {
    CTessValue index = vm_group_field_builtin(target, "object_index");
    who = "`" + vrs_std_Core_stringify(target) + "` (" +
          Tess_ValueText(Tess_CallBuiltin("object_get_name", {index.Get()}).Get());
  } else {
    who = "`" + vrs_value_print(target) + "` (" + Tess_ValueText(Tess_CallBuiltin("typeof", {target}).Get());
  }
  return who + ") does not have a variable `" + name + "`";
}

// One object's update; false with the thread's error result in *failed.
bool Update(vrs_thread* thread, const CEnumValue* action, const RValue& target, const RValue& holder,
            const CFieldName& name, const RValue& right, CEnumValue** failed) {
  CTessValue current = vm_group_field_get(holder, name);
  if (current.IsUndefined() && !vm_group_field_has(target, name)) {
    *failed = thread->h_proc_error2(MissingFieldText(target, name.Text()), action);
    return false;
  }
  try {
    current = vm_group_op_apply(action->ValueAt(1), current.Get(), right);
  } catch (const QZVRSException& e) {
    *failed = vm_guard_report(thread, action, e);
    return false;
  }
  vm_group_field_put(holder, name, current.Get());
  return true;
}

CEnumValue* UpdateInstance(vrs_thread* thread, const CEnumValue* action, const RValue& id, const CFieldName& name,
                           const RValue& right) {
  // Only a probe: the instance must still exist.
  try {
    vm_group_field_builtin(id, "id");
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
  CEnumValue* failed = nullptr;
  if (!Update(thread, action, id, id, name, right, &failed)) return failed;
  return vm_result_ok();
}

CEnumValue* UpdateVisited(vrs_thread* thread, const CEnumValue* action, const RValue& target,
                          const CFieldName& name, const RValue& right) {
  bool found = false;
  {
    CWithVisit visit(target);
    CTessValue holder;
    CEnumValue* failed = nullptr;
    while (visit.Next(holder)) {
      if (!Update(thread, action, target, holder.Get(), name, right, &failed)) return failed;
      found = true;
    }
  }
  if (!found) return vm_group_field_not_found(thread, action, target);
  return vm_result_ok();
}
}  // namespace

CEnumValue* vm_group_field_on_field_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CFieldName name(action->ValueAt(2));
  const CTessValue target(stack.Peek(1));
  const CTessValue right(stack.Peek());
  vrs_stack_discard_multi(stack, 2);
  if (vm_group_field_is_instance_id(target.Get())) return UpdateInstance(thread, action, target.Get(), name, right.Get());
  return UpdateVisited(thread, action, target.Get(), name, right.Get());
}
