#include "extensions/interpreter/vm/Vm_Stack.h"

#include <cstring>
#include <utility>

#include "Files/Code/Array.h"
#include "extensions/interpreter/support/Support_BlockPool.h"

namespace {
// Slots from .. to - 1 back to real 0, each releasing what it held.
void StackClear(vrs_stack& stack, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i) stack.Clear(i);
}

void ZeroSlots(RValue* slots, int32_t count) {
  // Zero bytes are the real 0.
  std::memset(static_cast<void*>(slots), 0, static_cast<size_t>(count) * sizeof(RValue));
}
}  // namespace

vrs_stack::vrs_stack() : m_items(m_inline) { SetLength(kInitialLength); }

vrs_stack::vrs_stack(std::initializer_list<RValue> values) : m_items(m_inline) {
  const int32_t length = static_cast<int32_t>(values.size()) + 1;
  Widen(length);
  SetLength(length);
  int32_t i = 1;
  for (const RValue& value : values) Put(i++, value);
  SetDepth(length - 1);
}

vrs_stack::~vrs_stack() {
  RValue* const items = m_items;
  const int32_t last = m_top < m_length ? m_top : m_length - 1;
  for (int32_t i = 0; i <= last; ++i) TessSlot_Release(items[i]);
  if (m_items != m_inline) tess_block_free(m_items, static_cast<size_t>(m_capacity) * sizeof(RValue));
}

void vrs_stack::Lengthen(int32_t length) {
  Widen(length);
  SetLength(length);
}

vrs_stack& vrs_stack::operator=(const vrs_stack& other) {
  if (this == &other) return *this;
  const int32_t kept = m_length < other.m_length ? m_length : other.m_length;
  for (int32_t i = 0; i < kept; ++i) Put(i, other.m_items[i]);
  for (int32_t i = kept; i < m_length; ++i) Clear(i);
  Widen(other.m_length);
  SetLength(other.m_length);
  for (int32_t i = kept; i < other.m_length; ++i) Put(i, other.m_items[i]);
  m_depth = other.m_depth;
  return *this;
}

void vrs_stack::Grow() { Lengthen(m_length * 2 + 1); }

void vrs_stack::Widen(int32_t n) {
  if (n <= m_capacity) return;
  auto* items = static_cast<RValue*>(tess_block_alloc(static_cast<size_t>(n) * sizeof(RValue)));
  // The values move as they are: their references go with their bits.
  std::memcpy(static_cast<void*>(items), m_items, static_cast<size_t>(m_length) * sizeof(RValue));
  if (m_items != m_inline) tess_block_free(m_items, static_cast<size_t>(m_capacity) * sizeof(RValue));
  m_items = items;
  m_capacity = n;
  Watch(m_items, m_length);
}

// Slots past the old length (within the capacity) become real 0; a shorter
// length only forgets the slots past it, which hold real 0 or were released.
void vrs_stack::SetLength(int32_t length) {
  if (length > m_length) ZeroSlots(m_items + m_length, length - m_length);
  m_length = length;
  Watch(m_items, m_length);
}

CTessValue vrs_stack_pop_multi(vrs_stack& stack, int32_t count) {
  int32_t m = stack.Depth() - count;
  CTessValue result = CTessValue::NewArray(count);
  for (int32_t i = 0; i < count; ++i) RValue_Assign(&result.Get().arr->m_items[i], &stack.At(m + 1 + i));
  StackClear(stack, m + 1, m + 1 + count);
  stack.SetDepth(m);
  return result;
}

void vrs_stack_discard_multi(vrs_stack& stack, int32_t count) {
  int32_t m = stack.Depth() - count;
  StackClear(stack, m + 1, m + 1 + count);
  stack.SetDepth(m);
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
