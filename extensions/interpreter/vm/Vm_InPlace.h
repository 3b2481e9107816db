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

// local_set into the locals' slot (null when it is none): a number into a
// number's slot, moved as bits.
[[gnu::always_inline]] inline bool vm_in_place_local_set_into(vrs_thread_scope& scope, RValue* slot) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  if (!CTessValue::IsPlain(top)) return false;
  if (!slot || !CTessValue::IsPlain(*slot) || (scope.h_locals.Get().arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE))
    return false;
  *slot = top;
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return true;
}

[[gnu::always_inline]] inline bool vm_in_place_local_set(vrs_thread_scope& scope, const CEnumValue* action) {
  return vm_in_place_local_set_into(scope, vm_array_at_real(scope.h_locals, action->ValueAt(1)));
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

// The truth of a number on top, popped: -1 (nothing done) when the top is
// no real or bool, else 1 or 0.
[[gnu::always_inline]] inline int vm_in_place_truth_pop(vrs_thread_scope& scope) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  const uint32_t kind = RValue_Kind(&top);
  if (kind != RVK_REAL && kind != RVK_BOOL) return -1;
  const bool truth = top.real > 0.5;
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return truth ? 1 : 0;
}

// jump_if, jump_unless: a number's truth, a real target. Answers -1 when
// not done, else whether it jumped.
[[gnu::always_inline]] inline int vm_in_place_jump_truth(vrs_thread_scope& scope, double& offset, const CEnumValue* action,
                                                        bool jumpWhen) {
  const RValue& p = action->ValueAt(1);
  if (RValue_Kind(&p) != RVK_REAL) return -1;
  const int truth = vm_in_place_truth_pop(scope);
  if (truth < 0) return -1;
  if ((truth == 1) != jumpWhen) return 0;
  offset = p.real;
  return 1;
}

// The array of an operand slot with a real index within it, else null.
inline RefDynamicArrayOfRValue* vm_in_place_array_within(const RValue& a, const RValue& x) {
  if (RValue_Kind(&a) != RVK_ARRAY || !a.arr || RValue_Kind(&x) != RVK_REAL) return nullptr;
  return x.real >= 0 && x.real < a.arr->m_length ? a.arr : nullptr;
}

// index: a number element over the array's slot; the read's owner stamp,
// then the array's reference goes as the discard would drop it. With
// anyElement, an element that is no number too (a string, an array, a
// struct): its counted copy over the array's slot.
[[gnu::always_inline]] inline bool vm_in_place_index(vrs_thread_scope& scope, bool anyElement = false) {
  vrs_stack& stack = scope.h_stack;
  const int32_t d = stack.Depth();
  RValue& a = stack.Slot(d - 1);
  RValue& x = stack.Slot(d);
  RefDynamicArrayOfRValue* array = vm_in_place_array_within(a, x);
  if (!array) return false;
  // Copied first: the array may go with the slot's release.
  const RValue e = array->m_items[static_cast<int32_t>(x.real)];
  const bool plain = CTessValue::IsPlain(e);
  if (!plain && !anyElement) return false;
  Array_StampOwner(array);
  if (plain) {
    RValue_Release(&a);
    a = e;
  } else {
    TessSlot_Set(a, e);
  }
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
