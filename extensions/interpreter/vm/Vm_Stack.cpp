#include "extensions/interpreter/vm/Vm_Stack.h"

#include <utility>

#include "Files/Code/Array.h"

namespace {
void StackSetDepth(CHeldBlock& items, int32_t depth) { items[0].Set(RValue_MakeReal(double(depth))); }

// Slots from .. to - 1 back to real 0, each releasing what it held.
void StackClear(CHeldBlock& items, int32_t from, int32_t to) {
  const RValue zero = RValue_MakeReal(0);
  for (int32_t i = from; i < to; ++i) items[static_cast<size_t>(i)].Set(zero);
}
}  // namespace

vrs_stack::vrs_stack(std::initializer_list<RValue> values) {
  m_items.reserve(values.size() + 1);
  m_items.push_back(CTessValue::Real(double(values.size())));
  for (const RValue& value : values) m_items.emplace_back(value);
}

CTessValue vrs_stack_pop_multi(vrs_stack& stack, int32_t count) {
  CHeldBlock& items = stack.m_items;
  int32_t m = stack.Depth() - count;
  CTessValue result = CTessValue::NewArray(count);
  for (int32_t i = 0; i < count; ++i)
    RValue_Assign(&result.Get().arr->m_items[i], items[static_cast<size_t>(m + 1 + i)].Ptr());
  StackClear(items, m + 1, m + 1 + count);
  StackSetDepth(items, m);
  return result;
}

void vrs_stack_discard_multi(vrs_stack& stack, int32_t count) {
  int32_t m = stack.Depth() - count;
  StackClear(stack.m_items, m + 1, m + 1 + count);
  StackSetDepth(stack.m_items, m);
}

void vrs_stack_replace(vrs_stack& stack, int32_t count, const RValue& value) {
  CTessValue kept(value);
  vrs_stack_discard_multi(stack, count);
  vrs_stack_push(stack, kept.Get());
}

vrs_link_ref vrs_link_make(CTessValue value, vrs_link_ref next) {
  auto cell = std::make_shared<vrs_link>();
  cell->h_value = std::move(value);
  cell->h_next = std::move(next);
  return cell;
}
