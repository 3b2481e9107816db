// with (target) body: with_pre takes a snapshot of what the target names
// (instances created during the loop are not visited, destroyed ones still
// are) into a pooled list and gives the loop a self slot on the instance
// stack; with_next makes the next entry the current self, the self from
// before the loop being the other, or leaves the loop; with_post gives the
// list back and the enclosing self is current again.
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Game.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_ArrayIndex.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldTarget.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_WithScope.h"

namespace {
// The list of what a with over the target visits, in its order; an
// instance id stands for itself while its instance exists and is active.
// The pooled array is taken for the count known before the visit (an
// object's instance_number, one for any other value) and grows as needed.
vrs_with_data_ref Snapshot(const RValue& target) {
  auto data = std::make_shared<vrs_with_data>();
  std::vector<CTessValue> found;
  CWithVisit visit(target);
  CTessValue item;
  double expected = 1;
  if (vm_group_field_is_instance_id(target)) {
    data->target = EWithTarget::InstanceId;
    if (visit.Next(item)) found.emplace_back(target);
    expected = double(found.size());
  } else {
    data->target = vm_group_call_is_numeric(target) ? EWithTarget::Number : EWithTarget::Other;
    if (data->target == EWithTarget::Number)
      expected = Instance_TestTarget(nullptr, nullptr, RValue_ToInt32(&target));
    while (visit.Next(item)) found.push_back(item);
  }
  data->length = static_cast<int64_t>(found.size());
  data->items = vm__vrs_with_data_vrs_with_data_impl__alloc(expected);
  for (size_t i = 0; i < found.size(); ++i) vm_group_array_write(data->items.Get(), int32_t(i), found[i].Get());
  return data;
}
}  // namespace

CEnumValue* vm_group_with_on_with_pre(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  CTessValue target = vrs_stack_pop(scope.h_stack);
  vrs_with_data_ref data = Snapshot(target.Get());
  scope.h_with = std::make_shared<vrs_with_scope>(std::move(data), scope.h_with);
  vrs_stack_push(scope.h_inst, g_UndefinedValue);
  return vm_result_ok();
}

CEnumValue* vm_group_with_on_with_next(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  vrs_with_scope* ws = scope.h_with.get();
  const RefDynamicArrayOfRValue* items = ws && ws->h_array.Kind() == RVK_ARRAY ? ws->h_array.Get().arr : nullptr;
  if (!items || !(ws->h_index < ws->h_length) || ws->h_index >= items->m_length) {
    scope.h_offset = RValue_ToReal(&action->ValueAt(1));
    return vm_result_sync_pos();
  }
  const RValue& item = items->m_items[ws->h_index];
  ++ws->h_index;
  vrs_stack_replace(scope.h_inst, 1, item);
  return vm_result_ok();
}

CEnumValue* vm_group_with_on_with_post(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  vrs_with_scope_ref ws = scope.h_with;
  if (!ws) return vm_result_ok();
  vm__vrs_with_data_vrs_with_data_impl__destroy(*ws->h_data);
  scope.h_with = ws->h_next;
  vrs_stack_discard(scope.h_inst);
  return vm_result_ok();
}
