// The local family: a scope's local variables by slot number, read and
// written in place in its locals array; local_aop's operator call is
// guarded, so a failure leaves the slot as it was.
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

CEnumValue* vm_group_local_on_local(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  vrs_stack_push(scope.h_stack, vm_array_read(scope.h_locals, vm_param_int(action, 1)));
  return vm_result_ok();
}

CEnumValue* vm_group_local_on_local_set(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  const int64_t i = vm_param_int(action, 1);
  const RValue& top = scope.h_stack.Peek();
  if (CTessValue::IsPlain(top)) {
    // A number into a number's slot: moved as bits, nothing to count.
    if (RValue* slot = vm_array_plain_slot(scope.h_locals, i)) {
      *slot = top;
      vrs_stack_discard(scope.h_stack);
      return vm_result_ok();
    }
  }
  const CTessValue v = vrs_stack_pop(scope.h_stack);
  vm_array_write(scope.h_locals, i, v.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_local_on_local_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  const int64_t i = vm_param_int(action, 2);
  const RValue& top = scope.h_stack.Peek();
  RValue* slot = RValue_Kind(&top) == RVK_REAL ? vm_array_plain_slot(scope.h_locals, i) : nullptr;
  double sum = 0;
  if (slot && RValue_Kind(slot) == RVK_REAL && vm_group_op_reals(action->ValueAt(1), slot->real, top.real, &sum)) {
    // Two reals: the table's answer without its copies; nothing can fail.
    *slot = RValue_MakeReal(sum);
    vrs_stack_discard(scope.h_stack);
    return vm_result_ok();
  }
  const CTessValue v = vrs_stack_pop(scope.h_stack);
  CTessValue r;
  CEnumValue* step = vm_guarded(thread, action, [&] {
    r = vm_group_op_apply(action->ValueAt(1), vm_array_read(scope.h_locals, i), v.Get());
    return vm_result_ok();
  });
  if (step != vm_result_ok()) return step;
  vm_array_write(scope.h_locals, i, r.Get());
  return step;
}
