// The local family: a scope's local variables by slot number, read and
// written in place in its locals array; local_aop's operator call is
// guarded, so a failure leaves the slot as it was.
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {
// The general forms, kept out of the handlers so that their number paths
// stay short.
[[gnu::noinline]] CEnumValue* LocalSetHeld(vrs_thread_scope& scope, int64_t i) {
  const CTessValue v = vrs_stack_pop(scope.h_stack);
  vm_array_write(scope.h_locals, i, v.Get());
  return vm_result_ok();
}

[[gnu::noinline]] CEnumValue* LocalAopThroughTable(vrs_thread* thread, CEnumValue* action, int64_t i) {
  vrs_thread_scope& scope = *thread->h_scope;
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
}  // namespace

CEnumValue* vm_group_local_on_local(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  const RValue& index = action->ValueAt(1);
  const RValue* slot = vm_array_at_real(scope.h_locals, index);
  vrs_stack_push(scope.h_stack, slot ? *slot : vm_array_read(scope.h_locals, vm_param_int(action, 1)));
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
  return LocalSetHeld(scope, i);
}

CEnumValue* vm_group_local_on_local_aop(vrs_thread* thread, CEnumValue* action) {
  const CTessState& state = Tess();
  vrs_thread_scope& scope = *thread->h_scope;
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  RValue* slot = vm_array_at_real(scope.h_locals, action->ValueAt(2));
  double r = 0;
  if (slot && RValue_Kind(&top) == RVK_REAL && RValue_Kind(slot) == RVK_REAL &&
      !(scope.h_locals.Get().arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) &&
      vm_group_op_reals(state, action->ValueAt(1), slot->real, top.real, &r)) {
    // Two reals: the table's answer without its copies; nothing can fail,
    // nothing is released.
    *slot = RValue_MakeReal(r);
    top = RValue_MakeReal(0);
    stack.SetDepth(d - 1);
    return state.vrs_thread_proc_result_ok.get();
  }
  return LocalAopThroughTable(thread, action, vm_param_int(action, 2));
}
