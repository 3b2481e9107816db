// The global family: the game's global variables by name, through the
// runner's variable_global_* builtins, so interpreted code sees exactly
// what compiled code sees. Reading, or compound-assigning, one that is not
// set is the program's error; a plain assignment creates it.
#include <string>

#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {
bool GlobalIsSet(const RValue& name) {
  return RValue_ToBool(Tess_CallBuiltin("variable_global_exists", {name}).Ptr());
}

CEnumValue* NotSet(vrs_thread* thread, CEnumValue* action, const RValue& name) {
  return thread->h_proc_error2("Global variable `" + Tess_ValueText(name) + "` is not set.", action);
}
}  // namespace

CEnumValue* vm_group_global_on_global(vrs_thread* thread, CEnumValue* action) {
  const RValue& name = action->ValueAt(1);
  if (!GlobalIsSet(name)) return NotSet(thread, action, name);
  const CTessValue value = Tess_CallBuiltin("variable_global_get", {name});
  vrs_stack_push(vm_stack(thread), value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_global_on_global_set(vrs_thread* thread, CEnumValue* action) {
  const CTessValue v = vrs_stack_pop(vm_stack(thread));
  Tess_CallBuiltin("variable_global_set", {action->ValueAt(1), v.Get()});
  return vm_result_ok();
}

// The operand stays on the stack when the global is not set; once popped,
// a failing read or operator leaves the global as it was.
CEnumValue* vm_group_global_on_global_aop(vrs_thread* thread, CEnumValue* action) {
  const RValue& name = action->ValueAt(2);
  if (!GlobalIsSet(name)) return NotSet(thread, action, name);
  const CTessValue y = vrs_stack_pop(vm_stack(thread));
  CTessValue r;
  CEnumValue* step = vm_guarded(thread, action, [&] {
    const CTessValue x = Tess_CallBuiltin("variable_global_get", {name});
    r = vm_group_op_apply(action->ValueAt(1), x.Get(), y.Get());
    return vm_result_ok();
  });
  if (step != vm_result_ok()) return step;
  Tess_CallBuiltin("variable_global_set", {name, r.Get()});
  return step;
}
