// The local family: a scope's local variables by slot number, read and
// written in place in its locals array; local_aop's operator call is
// guarded, so a failure leaves the slot as it was.
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"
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
  if (!vm_in_place_local(scope, action))
    vrs_stack_push(scope.h_stack, vm_array_read(scope.h_locals, vm_param_int(action, 1)));
  return vm_result_ok();
}

CEnumValue* vm_group_local_on_local_set(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  if (vm_in_place_local_set(scope, action)) return vm_result_ok();
  return LocalSetHeld(scope, vm_param_int(action, 1));
}

CEnumValue* vm_group_local_on_local_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  if (vm_in_place_local_aop(vm_group_op_entries(Tess()), scope, action)) return vm_result_ok();
  return LocalAopThroughTable(thread, action, vm_param_int(action, 2));
}
