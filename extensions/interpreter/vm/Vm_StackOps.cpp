// The stack family: discard, dup, dup2x, dup3x and dup_in rearrange the
// current scope's operand stack in place without looking at the values; a
// copy shares strings, arrays and structs with its original.
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"

namespace {
// The top m values copied above themselves, in their order.
CEnumValue* DupTop(vrs_thread* thread, int32_t m) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t n = stack.Depth() + m;
  stack.Reserve(n);
  for (int32_t i = n - m + 1; i <= n; ++i) stack.Put(i, stack.At(i - m));
  stack.SetDepth(n);
  return vm_result_ok();
}
}  // namespace

CEnumValue* vm_group_stack_on_discard(vrs_thread* thread, CEnumValue*) {
  vrs_stack_discard(vm_stack(thread));
  return vm_result_ok();
}

CEnumValue* vm_group_stack_on_dup(vrs_thread* thread, CEnumValue*) { return DupTop(thread, 1); }
CEnumValue* vm_group_stack_on_dup2x(vrs_thread* thread, CEnumValue*) { return DupTop(thread, 2); }
CEnumValue* vm_group_stack_on_dup3x(vrs_thread* thread, CEnumValue*) { return DupTop(thread, 3); }

// A copy of the top goes h_z places below the new top; the values from
// there up move one place up (h_z of 0 or 1 is a plain dup).
CEnumValue* vm_group_stack_on_dup_in(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  const CTessValue top(stack.At(d));
  const int32_t n = d + 1;
  stack.SetDepth(n);
  const int64_t z = vm_param_int(action, 1);
  // A copy never lands on the depth itself, whatever h_z says.
  const int32_t k = z >= n ? 1 : static_cast<int32_t>(n - (z < 0 ? 0 : z));
  stack.Reserve(n);
  for (int32_t c = d; c >= k; --c) stack.Put(c + 1, stack.At(c));
  stack.Put(k, top.Get());
  return vm_result_ok();
}
