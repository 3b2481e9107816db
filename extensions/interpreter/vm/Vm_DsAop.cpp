// ds_aop: a compound assignment to an element reached through an accessor
// pair (list, map and grid cells, struct fields by key). The getter runs
// with the accessor's values where they lie on the stack, the operator is
// applied, and the setter gets the same values and the result; the values
// leave the stack, and with h_out the result stays in their place.
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {
// callee with the count values from element first of the stack on.
CTessValue CallSlice(vrs_stack& stack, const RValue& callee, int32_t first, int64_t count) {
  if (count < 0 || count >= VM_CALL_ARGUMENT_LIMIT) vm_vrs_thread_exec_slice_error();
  return Tess().vm_vrs_thread_exec_slice_funcs[static_cast<size_t>(count)](nullptr, nullptr, callee, stack.Args(),
                                                                           first);
}
}  // namespace

CEnumValue* vm_group_op_on_ds_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int64_t n = vm_param_int(action, 2);
  const int32_t s = static_cast<int32_t>(1 + stack.Depth() - n);
  const int64_t m = n - 1;
  CTessValue r;
  CEnumValue* step = vm_guarded(thread, action, [&] {
    const CTessValue current = CallSlice(stack, action->ValueAt(3), s, m);
    r = vm_group_op_apply(action->ValueAt(1), current.Get(), stack.At(static_cast<int32_t>(s + m)));
    stack.Put(static_cast<int32_t>(s + m), r.Get());
    return vm_result_ok();
  });
  if (step != vm_result_ok()) {
    vrs_stack_discard_multi(stack, static_cast<int32_t>(n));
    return step;
  }
  CallSlice(stack, action->ValueAt(4), s, n);
  if (RValue_ToBool(&action->ValueAt(5))) {
    vrs_stack_discard_multi(stack, static_cast<int32_t>(m));
    stack.Put(s, r.Get());
  } else {
    vrs_stack_discard_multi(stack, static_cast<int32_t>(n));
  }
  return vm_result_ok();
}
