// The operand stack of a thread scope (the instance stack has the same
// layout and rules): a block of values whose element 0 is the depth d, a
// real; elements 1 .. d are the values, bottom first; every slot above
// holds real 0. The block starts at 16 elements and grows from L to 2L + 1
// when a push reaches L (16, 33, 67, 135, ...); it never shrinks. Every slot
// a pop or discard vacates is set back to real 0 at once, so the stack keeps
// no dropped value reachable. The slots are plain values the stack counts
// itself, in a block the interpreter's root marks (Support_Value.h), so
// what a live stack holds stays alive; the first 16 lie in the stack itself,
// so that a call's new scope takes no block for them. The operations test
// nothing: the compiler keeps every instruction list balanced.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "extensions/interpreter/core/Core_ArgList.h"
#include "extensions/interpreter/support/Support_BlockPool.h"
#include "extensions/interpreter/support/Support_Value.h"

class vrs_stack : public CTessSlotBlock {
 public:
  static constexpr int32_t kInitialLength = 16;

  vrs_stack();
  // A full block of the values, bottom first: length = count + 1 (the
  // instance stack starts as [2, other, self]).
  explicit vrs_stack(std::initializer_list<RValue> values);
  ~vrs_stack();
  // A copy of every slot (a fork's stacks); the length becomes other's.
  vrs_stack& operator=(const vrs_stack& other);
  // Every value released, as the stack's end would release them, and the
  // stack as a new one of that length (the block it grew to is kept).
  void Reset(int32_t length) {
    // Past the top every slot already holds the real 0; element 0 is the
    // depth, a real.
    RValue* const end = m_items + (m_top < m_length ? m_top : m_length - 1) + 1;
    for (RValue* slot = m_items + 1; slot < end; ++slot) TessSlot_Clear(*slot);
    m_items[0] = RValue_MakeReal(0);
    m_depth = 0;
    m_top = 0;
    if (length > m_length) return Lengthen(length);
    m_length = length;
    Watch(m_items, m_length);
  }

  // The instance stack of a frame kept for a later call: one that holds
  // just other and self, each an object or a number, keeps them as bits in
  // slots the root no longer marks (an object's release does nothing, and
  // the frame's next use writes over both with PutOverZero before anything
  // reads them); any other is Reset(3).
  void Rest() {
    if (m_depth == 2 && m_top == 2 && m_length == 3 && Bare(m_items[1]) && Bare(m_items[2])) {
      Watch(m_items, 0);
      return;
    }
    Reset(3);
  }
  // After Reset(3) or Rest: [2, other, self], the slots marked again.
  void PutInstances(const RValue& other, const RValue& self) {
    PutOverZero(1, other);
    PutOverZero(2, self);
    SetDepth(2);
    Watch(m_items, m_length);
  }

  int32_t Depth() const { return m_depth; }
  int32_t Length() const { return m_length; }
  // Element i of the block, 0 .. Length() - 1 (the depth at 0).
  const RValue& At(int32_t i) const { return m_items[i]; }
  // The value i places below the top (0 the top), read in place.
  const RValue& Peek(int32_t below = 0) const { return m_items[m_depth - below]; }
  // The block read in place, as call arguments.
  CArgList Args() const { return CArgList(m_items, m_length); }

  // In-place work by element index, for the handlers that lower the depth
  // once and then address their operands where they lie.
  // Element i := value (i within the block).
  void Put(int32_t i, const RValue& value) {
    Note(i);
    TessSlot_Set(m_items[i], value);
  }
  // The same for a value the root marks where it lies (TessSlot_SetRooted):
  // self and other from the caller's instance stack or a held value.
  void PutRooted(int32_t i, const RValue& value) {
    Note(i);
    TessSlot_SetRooted(m_items[i], value);
  }
  // Element i := value, where the slot holds the real 0 or what Rest left
  // (an object or a number, nothing to release): an object or a number as
  // its bits, with no barrier (the value lies where the root marks it, as
  // PutRooted).
  void PutOverZero(int32_t i, const RValue& value) {
    Note(i);
    if (RValue_Kind(&value) == RVK_OBJECT || CTessValue::IsPlain(value)) {
      m_items[i] = value;
      return;
    }
    TessSlot_SetHeld(m_items[i], value);
  }
  // Element i back to real 0, releasing what it held.
  void Clear(int32_t i) { TessSlot_Clear(m_items[i]); }
  // Element 0 := depth; the values stay where they are.
  [[gnu::always_inline]] void SetDepth(int32_t depth) {
    Note(depth);
    m_depth = depth;
    m_items[0].real = double(depth);
  }
  // Grows the block once when index is not below its length (the push
  // rule: L to 2L + 1), so that element index can be written.
  void Reserve(int32_t index) {
    if (index >= m_length) Grow();
  }
  // Element i for a handler's in-place write, i within the depth (or the
  // slot a push fills before it sets the depth): what it holds is the
  // caller's to release or keep counted.
  RValue& Slot(int32_t i) { return m_items[i]; }

 private:
  // What Rest may leave in a slot: an object or a number.
  static bool Bare(const RValue& v) { return RValue_Kind(&v) == RVK_OBJECT || CTessValue::IsPlain(v); }
  // Slot i may come to hold a value: the release at the end reaches it.
  [[gnu::always_inline]] void Note(int32_t i) {
    if (i > m_top) m_top = i;
  }
  // L to 2L + 1, the new slots real 0.
  void Grow();
  // Room for n slots (the old ones kept); the length stays.
  void Widen(int32_t n);
  void SetLength(int32_t length);
  // Widen and SetLength.
  void Lengthen(int32_t length);

  RValue* m_items;
  int32_t m_depth = 0;
  int32_t m_length = 0;
  int32_t m_capacity = kInitialLength;
  int32_t m_top = 0;  // every slot past it has only ever held the real 0
  RValue m_inline[kInitialLength];
};

// Inline: every push, pop and discard of the handlers goes through them.
[[gnu::always_inline]] inline void vrs_stack_push(vrs_stack& stack, const RValue& value) {
  const int32_t n = stack.Depth() + 1;
  // A write at 2L grows the block to 2L + 1.
  stack.Reserve(n);
  TessSlot_Set(stack.Slot(n), value);
  stack.SetDepth(n);
}
// A push of a value the root marks where it lies (the scope's own self or
// other): an object without the barrier, as PutRooted.
[[gnu::always_inline]] inline void vrs_stack_push_rooted(vrs_stack& stack, const RValue& value) {
  const int32_t n = stack.Depth() + 1;
  stack.Reserve(n);
  TessSlot_SetRooted(stack.Slot(n), value);
  stack.SetDepth(n);
}
// The former top value.
inline CTessValue vrs_stack_pop(vrs_stack& stack) {
  const int32_t n = stack.Depth();
  CTessValue top = CTessValue::Claim(stack.Slot(n));
  stack.SetDepth(n - 1);
  return top;
}
inline void vrs_stack_discard(vrs_stack& stack) {
  const int32_t n = stack.Depth();
  stack.Clear(n);
  stack.SetDepth(n - 1);
}
// A new runner array of the top count values, bottom first.
CTessValue vrs_stack_pop_multi(vrs_stack& stack, int32_t count);
void vrs_stack_discard_multi(vrs_stack& stack, int32_t count);
// The top count values give way to value (a copy is taken first, so value
// may be one of them): the depth drops by count - 1.
void vrs_stack_replace(vrs_stack& stack, int32_t count, const RValue& value);

struct vrs_with_scope;

// One cell of a scope's exception-handler chain: the handler's offset and
// the enclosing cell. A try's cell also records where its block starts and
// what its scope held when the try ran (depths -1: nothing recorded): the
// loop's unwinding passes over a cell whose block the scope has left and
// gives the scope back its operand and instance stack depths and its with
// chain before the catch runs.
struct vrs_link {
  CTessValue h_value;
  std::shared_ptr<vrs_link> h_next;
  double h_block_start = -1;  // the try's own offset
  int32_t h_stack_depth = -1;
  int32_t h_inst_depth = -1;
  std::shared_ptr<vrs_with_scope> h_with;
};
using vrs_link_ref = std::shared_ptr<vrs_link>;

// A new cell; a missing value or next is undefined.
vrs_link_ref vrs_link_make(CTessValue value = {}, vrs_link_ref next = {});
