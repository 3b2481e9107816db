// The direct paths of the instructions loops run most: numbers pushed,
// locals and arguments read and written, two-real operators, jumps on a
// number's truth, number elements of arrays. Each does exactly what its
// handler's general path would do when its operands are the plain values
// it tests for, and answers false (having changed nothing) otherwise. The
// handlers begin with them; the instruction loop runs them itself while a
// kind's handler is still the start-up's, so that these instructions pay
// neither a call nor the loop's checks after one (none of them can fail,
// record an error or change the scope).
#pragma once

#include <cstdint>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_Scope.h"

// number, cstring, const: parameter 1 pushed (never fails).
[[gnu::always_inline]] inline bool vm_in_place_push_param(vrs_thread_scope& scope, const CEnumValue* action) {
  vrs_stack_push(scope.h_stack, action->ValueAt(1));
  return true;
}

// local: a slot named by a real within the locals array.
[[gnu::always_inline]] inline bool vm_in_place_local(vrs_thread_scope& scope, const CEnumValue* action) {
  const RValue* slot = vm_array_at_real(scope.h_locals, action->ValueAt(1));
  if (!slot) return false;
  vrs_stack_push(scope.h_stack, *slot);
  return true;
}

// local_set: a number into a number's slot, moved as bits.
[[gnu::always_inline]] inline bool vm_in_place_local_set(vrs_thread_scope& scope, const CEnumValue* action) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  if (!CTessValue::IsPlain(top)) return false;
  const RValue& i = action->ValueAt(1);
  RValue* slot = vm_array_at_real(scope.h_locals, i);
  if (!slot || !CTessValue::IsPlain(*slot) || (scope.h_locals.Get().arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE))
    return false;
  *slot = top;
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return true;
}

// local_aop: a real slot and a real operand, the operator one of the
// table's own (nothing to release, nothing that can fail).
[[gnu::always_inline]] inline bool vm_in_place_local_aop(const COperatorImpl* ops, vrs_thread_scope& scope,
                                                         const CEnumValue* action) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  if (RValue_Kind(&top) != RVK_REAL) return false;
  RValue* slot = vm_array_at_real(scope.h_locals, action->ValueAt(2));
  if (!slot || RValue_Kind(slot) != RVK_REAL || (scope.h_locals.Get().arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE))
    return false;
  double r = 0;
  if (!vm_group_op_reals(ops, action->ValueAt(1), slot->real, top.real, &r)) return false;
  *slot = RValue_MakeReal(r);
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return true;
}

// bin_op: two reals, the result where the left one was.
[[gnu::always_inline]] inline bool vm_in_place_bin_op(const COperatorImpl* ops, vrs_thread_scope& scope,
                                                      const CEnumValue* action) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d - 1);
  RValue& y = stack.Slot(d);
  if (RValue_Kind(&x) != RVK_REAL || RValue_Kind(&y) != RVK_REAL) return false;
  double r = 0;
  if (!vm_group_op_reals(ops, action->ValueAt(1), x.real, y.real, &r)) return false;
  x = RValue_MakeReal(r);
  y = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return true;
}

// The argument arg_const reads: a whole real index within the arguments,
// as the range test's first rule admits it; else null.
[[gnu::always_inline]] inline const RValue* vm_in_place_arg_at(const vrs_thread_scope& scope,
                                                               const CEnumValue* action) {
  const RValue& i = action->ValueAt(1);
  const RValue& a = scope.h_args.Get();
  if (RValue_Kind(&i) != RVK_REAL || RValue_Kind(&a) != RVK_ARRAY || !a.arr) return nullptr;
  if (!(i.real >= 0 && i.real < a.arr->m_length)) return nullptr;
  // Within an array's length the truncation is exact, so it tells whole.
  const auto k = static_cast<int32_t>(i.real);
  if (double(k) != i.real || !(g_MathEpsilon < 0.5)) return nullptr;
  return &a.arr->m_items[k];
}

// arg_const: that argument pushed.
[[gnu::always_inline]] inline bool vm_in_place_arg_const(vrs_thread_scope& scope, const CEnumValue* action) {
  const RValue* arg = vm_in_place_arg_at(scope, action);
  if (!arg) return false;
  vrs_stack_push(scope.h_stack, *arg);
  return true;
}

// jump, break, continue: a real target.
[[gnu::always_inline]] inline bool vm_in_place_jump(double& offset, const CEnumValue* action) {
  const RValue& p = action->ValueAt(1);
  if (RValue_Kind(&p) != RVK_REAL) return false;
  offset = p.real;
  return true;
}

// jump_if, jump_unless: a number's truth, a real target. Answers -1 when
// not done, else whether it jumped.
[[gnu::always_inline]] inline int vm_in_place_jump_truth(vrs_thread_scope& scope, double& offset, const CEnumValue* action,
                                                        bool jumpWhen) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  const uint32_t kind = RValue_Kind(&top);
  const RValue& p = action->ValueAt(1);
  if ((kind != RVK_REAL && kind != RVK_BOOL) || RValue_Kind(&p) != RVK_REAL) return -1;
  const bool truth = top.real > 0.5;
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  if (truth != jumpWhen) return 0;
  offset = p.real;
  return 1;
}

// The array of an operand slot with a real index within it, else null.
inline RefDynamicArrayOfRValue* vm_in_place_array_within(const RValue& a, const RValue& x) {
  if (RValue_Kind(&a) != RVK_ARRAY || !a.arr || RValue_Kind(&x) != RVK_REAL) return nullptr;
  return x.real >= 0 && x.real < a.arr->m_length ? a.arr : nullptr;
}

// index: a number element over the array's slot; the read's owner stamp,
// then the array's reference goes as the discard would drop it.
[[gnu::always_inline]] inline bool vm_in_place_index(vrs_thread_scope& scope) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& a = stack.Slot(d - 1);
  RValue& x = stack.Slot(d);
  RefDynamicArrayOfRValue* array = vm_in_place_array_within(a, x);
  if (!array) return false;
  const RValue e = array->m_items[static_cast<int32_t>(x.real)];
  if (!CTessValue::IsPlain(e)) return false;
  Array_StampOwner(array);
  RValue_Release(&a);
  a = e;
  x = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return true;
}

// index_set: a number over a number within the array; of the store's steps
// only the cleared index error and the bits leave a trace.
[[gnu::always_inline]] inline bool vm_in_place_index_set(vrs_thread_scope& scope) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& a = stack.Slot(d - 2);
  RValue& x = stack.Slot(d - 1);
  RValue& v = stack.Slot(d);
  RefDynamicArrayOfRValue* array = vm_in_place_array_within(a, x);
  if (!array || (array->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) || !CTessValue::IsPlain(v)) return false;
  RValue& e = array->m_items[static_cast<int32_t>(x.real)];
  if (!CTessValue::IsPlain(e)) return false;
  g_ArrayIndexError.set = 0;
  e = v;
  RValue_Release(&a);
  a = RValue_MakeReal(0);
  x = RValue_MakeReal(0);
  v = RValue_MakeReal(0);
  stack.SetDepth(d - 3);
  return true;
}

// The offset moved past n instructions, one at a time as the loop moves it.
[[gnu::always_inline]] inline void vm_in_place_skip(double& offset, int n) {
  for (int i = 0; i < n; ++i) offset = offset + 1;
}

// A joined jump (jump_if when jumpWhen, else jump_unless; its target a
// real) on a real result that never reached the stack: its target, or the
// instruction after it, skip instructions on.
[[gnu::always_inline]] inline void vm_in_place_land(double& offset, const CEnumValue* jump, bool jumpWhen, double r,
                                                    int skip) {
  if ((r > 0.5) == jumpWhen) {
    offset = jump->ValueAt(1).real;
  } else {
    vm_in_place_skip(offset, skip);
  }
}

// Pairs the loop joins, each doing exactly what its two instructions would
// do one after the other in place, without the first one's value passing
// through the stack: false (nothing changed) when either would not run in
// place. The offset (the loop's, or the scope's in a handler) moves as
// the loop would move it.

// bin_op on two reals, then jump_if or jump_unless on its result.
[[gnu::always_inline]] inline bool vm_in_place_op_then_jump(const COperatorImpl* ops, vrs_thread_scope& scope, double& offset,
                                                            const CEnumValue* op, const CEnumValue* jump,
                                                            bool jumpWhen) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d - 1);
  RValue& y = stack.Slot(d);
  const RValue& p = jump->ValueAt(1);
  if (RValue_Kind(&x) != RVK_REAL || RValue_Kind(&y) != RVK_REAL || RValue_Kind(&p) != RVK_REAL) return false;
  double r = 0;
  if (!vm_group_op_reals(ops, op->ValueAt(1), x.real, y.real, &r)) return false;
  x = RValue_MakeReal(0);
  y = RValue_MakeReal(0);
  stack.SetDepth(d - 2);
  vm_in_place_land(offset, jump, jumpWhen, r, 1);
  return true;
}

// A real pushed (number's parameter), then bin_op taking it as its right
// operand; with a jump after them (or null), the jump on the result.
[[gnu::always_inline]] inline bool vm_in_place_push_then_bin_op(const COperatorImpl* ops, vrs_thread_scope& scope, double& offset,
                                                                const RValue& pushed, const CEnumValue* op,
                                                                const CEnumValue* jump, bool jumpWhen) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  // The push would have grown a full block.
  if (RValue_Kind(&pushed) != RVK_REAL || d + 1 >= stack.Length()) return false;
  RValue& x = stack.Slot(d);
  double r = 0;
  if (RValue_Kind(&x) != RVK_REAL || !vm_group_op_reals(ops, op->ValueAt(1), x.real, pushed.real, &r)) return false;
  if (!jump) {
    x = RValue_MakeReal(r);
    vm_in_place_skip(offset, 1);
    return true;
  }
  x = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  vm_in_place_land(offset, jump, jumpWhen, r, 2);
  return true;
}

// The number element an array local and a real index local read: what
// local, local and index leave on the stack, the array never pushed (its
// pushed copy would be released again at once; the read's owner stamp is
// kept). Null when any of the three would not run in place.
[[gnu::always_inline]] inline const RValue* vm_in_place_local_element(vrs_thread_scope& scope, const RValue& array,
                                                                     const CEnumValue* index) {
  const vrs_stack& stack = scope.h_stack;
  // The second push would have grown a full block.
  if (stack.Depth() + 2 >= stack.Length()) return nullptr;
  const RValue* x = vm_array_at_real(scope.h_locals, index->ValueAt(1));
  RefDynamicArrayOfRValue* a = x ? vm_in_place_array_within(array, *x) : nullptr;
  if (!a) return nullptr;
  const RValue* e = &a->m_items[static_cast<int32_t>(x->real)];
  if (!CTessValue::IsPlain(*e)) return nullptr;
  Array_StampOwner(a);
  return e;
}

// A real pushed (a local, an argument), then a number and the bin_op taking
// both: the result is pushed in their place; with a jump after them (or
// null), the jump on the result instead.
[[gnu::always_inline]] inline bool vm_in_place_push_then_number_op(const COperatorImpl* ops, vrs_thread_scope& scope, double& offset,
                                                                   const RValue& pushed, const CEnumValue* number,
                                                                   const CEnumValue* op, const CEnumValue* jump,
                                                                   bool jumpWhen) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  const RValue& c = number->ValueAt(1);
  // The second push would have grown a full block.
  if (RValue_Kind(&pushed) != RVK_REAL || RValue_Kind(&c) != RVK_REAL || d + 2 >= stack.Length()) return false;
  double r = 0;
  if (!vm_group_op_reals(ops, op->ValueAt(1), pushed.real, c.real, &r)) return false;
  if (jump) {
    vm_in_place_land(offset, jump, jumpWhen, r, 3);
    return true;
  }
  stack.Slot(d + 1) = RValue_MakeReal(r);
  stack.SetDepth(d + 1);
  vm_in_place_skip(offset, 2);
  return true;
}

// A real pushed (number's parameter, a local), then local_aop taking it.
[[gnu::always_inline]] inline bool vm_in_place_push_then_local_aop(const COperatorImpl* ops, vrs_thread_scope& scope, double& offset,
                                                                   const RValue& pushed, const CEnumValue* aop) {
  vrs_stack& stack = scope.h_stack;
  // The push would have grown a full block.
  if (RValue_Kind(&pushed) != RVK_REAL || stack.Depth() + 1 >= stack.Length()) return false;
  RValue* slot = vm_array_at_real(scope.h_locals, aop->ValueAt(2));
  if (!slot || RValue_Kind(slot) != RVK_REAL || (scope.h_locals.Get().arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE))
    return false;
  double r = 0;
  if (!vm_group_op_reals(ops, aop->ValueAt(1), slot->real, pushed.real, &r)) return false;
  *slot = RValue_MakeReal(r);
  vm_in_place_skip(offset, 1);
  return true;
}
