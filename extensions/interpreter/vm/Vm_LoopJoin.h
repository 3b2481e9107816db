// The instructions the loop joins: a push with what takes its value at
// once (a local, an argument or a number with the operator or compound
// assignment after it, an array local with the local indexing it and the
// read), an operator with the jump taking its result. Each join does
// exactly what its instructions would do one after the other in place,
// without the values passing through the stack between them, and is
// false (having changed nothing) when any of them would not run in place;
// the loop then runs them one at a time. The offset moves as the loop
// would move it (the loop's own copy, Vm_ThreadExec.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/Array.h"

#include "extensions/interpreter/vm/Vm_InPlace.h"
#include "extensions/interpreter/vm/Vm_LoopTables.h"
#include "extensions/interpreter/vm/Vm_StepBudget.h"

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

// The instruction after the one at index k when it runs in place, else
// null: the next of the instructions the loop joins. With an instruction
// budget, joined instructions take their steps as the loop would: extra is
// how many this join would have taken then, and none joins past the
// budget's end.
[[gnu::always_inline]] inline const CEnumValue* vm_loop_following(const CLoopTables& tables, const CActionList& actions,
                                                          size_t k, int extra) {
#ifdef QZ_TESSLET_STEP_BUDGET
  if (!vm_step_budget_allows(extra)) return nullptr;
#else
  (void)extra;
#endif
  if (k + 1 >= actions.size()) return nullptr;
  const CEnumValue* next = actions[k + 1].get();
  return next && tables.InPlace(next->Index()) ? next : nullptr;
}

// A join done: the steps of its instructions past the first.
[[gnu::always_inline]] inline bool vm_loop_joined(int extra) {
#ifdef QZ_TESSLET_STEP_BUDGET
  for (int i = 0; i < extra; ++i) vm_step_budget_take();
#else
  (void)extra;
#endif
  return true;
}

// The jump_if or jump_unless after index k when it runs in place on a
// real result (its target a real), else null; jumpWhen says which.
[[gnu::always_inline]] inline const CEnumValue* vm_loop_jump_after(const CLoopTables& tables, const CActionList& actions,
                                                          size_t k, int extra, bool* jumpWhen) {
  const CEnumValue* jump = vm_loop_following(tables, actions, k, extra);
  if (!jump) return nullptr;
  const int kind = jump->Index();
  if ((kind != VRS_ACTION_JUMP_UNLESS && kind != VRS_ACTION_JUMP_IF) || RValue_Kind(&jump->ValueAt(1)) != RVK_REAL)
    return nullptr;
  *jumpWhen = kind == VRS_ACTION_JUMP_IF;
  return jump;
}

// bin_op, joined with a jump that takes its result.
[[gnu::always_inline]] inline bool vm_loop_bin_op(const CLoopTables& tables, vrs_thread_scope& scope, double& next,
                                            const CEnumValue* action, size_t k) {
  bool when = false;
  if (const CEnumValue* jump = vm_loop_jump_after(tables, *scope.h_actions, k, 1, &when)) {
    if (vm_in_place_op_then_jump(tables.operators, scope, next, action, jump, when)) return vm_loop_joined(1);
  }
  return vm_in_place_bin_op(tables.operators, scope, action);
}

// number, joined with the bin_op or local_aop that takes its real (and an
// operator's result with the jump that takes it).
[[gnu::always_inline]] inline bool vm_loop_number(const CLoopTables& tables, vrs_thread_scope& scope, double& next,
                                             const CEnumValue* action, size_t k) {
  const RValue& pushed = action->ValueAt(1);
  if (const CEnumValue* taker = vm_loop_following(tables, *scope.h_actions, k, 1)) {
    const int kind = taker->Index();
    if (kind == VRS_ACTION_BIN_OP) {
      bool when = false;
      const CEnumValue* jump = vm_loop_jump_after(tables, *scope.h_actions, k + 1, 2, &when);
      if (vm_in_place_push_then_bin_op(tables.operators, scope, next, pushed, taker, jump, when))
        return vm_loop_joined(jump ? 2 : 1);
    }
    if (kind == VRS_ACTION_LOCAL_AOP && vm_in_place_push_then_local_aop(tables.operators, scope, next, pushed, taker))
      return vm_loop_joined(1);
  }
  return vm_in_place_push_param(scope, action);
}

// A value a local or an argument pushes, joined with the local_aop that
// takes it, or with a number and the operator that takes both (and the
// operator's result with the jump that takes it).
[[gnu::always_inline]] inline bool vm_loop_push(const CLoopTables& tables, vrs_thread_scope& scope, double& next,
                                           const RValue& pushed, size_t k) {
  if (const CEnumValue* taker = vm_loop_following(tables, *scope.h_actions, k, 1)) {
    const int kind = taker->Index();
    if (kind == VRS_ACTION_LOCAL_AOP && vm_in_place_push_then_local_aop(tables.operators, scope, next, pushed, taker))
      return vm_loop_joined(1);
    if (kind == VRS_ACTION_NUMBER) {
      const CEnumValue* op = vm_loop_following(tables, *scope.h_actions, k + 1, 2);
      if (op && op->Index() == VRS_ACTION_BIN_OP) {
        bool when = false;
        const CEnumValue* jump = vm_loop_jump_after(tables, *scope.h_actions, k + 2, 3, &when);
        if (vm_in_place_push_then_number_op(tables.operators, scope, next, pushed, taker, op, jump, when))
          return vm_loop_joined(jump ? 3 : 2);
      }
    }
  }
  vrs_stack_push(scope.h_stack, pushed);
  return true;
}

// The value local pushes; when it reads an array that the next local
// indexes, the number element the three leave, k moved to the index. Null
// when local would not run in place.
[[gnu::always_inline]] inline const RValue* vm_loop_local_pushed(const CLoopTables& tables, vrs_thread_scope& scope,
                                                        double& next, const CEnumValue* action, size_t& k) {
  const RValue* slot = vm_array_at_real(scope.h_locals, action->ValueAt(1));
  if (!slot || RValue_Kind(slot) != RVK_ARRAY) return slot;
  const CEnumValue* index = vm_loop_following(tables, *scope.h_actions, k, 1);
  if (!index || index->Index() != VRS_ACTION_LOCAL) return slot;
  const CEnumValue* read = vm_loop_following(tables, *scope.h_actions, k + 1, 2);
  if (!read || read->Index() != VRS_ACTION_INDEX) return slot;
  const RValue* e = vm_in_place_local_element(scope, *slot, index);
  if (!e) return slot;
  vm_loop_joined(2);
  vm_in_place_skip(next, 2);
  k += 2;
  return e;
}

// The instruction at index k done in place by its handler's direct path,
// while its kind's handler is still the start-up's; false leaves it to the
// handler. Done in place, an instruction answers ok (or a jump's
// sync_pos), so the checks after a handler would find nothing. In the
// sanitizer builds it is a call of its own: inside the loop its forms'
// locals, each with the sanitizer's red zones, made the loop's frame (one
// per run nested on the native stack) many kilobytes deep.
#ifdef QZ_SANITIZER_BUILD
#define QZ_TESS_IN_PLACE_ENTRY [[gnu::noinline]] inline
#else
#define QZ_TESS_IN_PLACE_ENTRY [[gnu::always_inline]] inline
#endif
QZ_TESS_IN_PLACE_ENTRY bool vm_loop_run_in_place(const CLoopTables& tables, vrs_thread& thread, vrs_thread_scope& scope,
                                              double& next, const CEnumValue* action, size_t k) {
  const int kind = action->Index();
  if (!tables.InPlace(kind)) return false;
  const RValue* pushed = nullptr;
  switch (kind) {
    case VRS_ACTION_NUMBER: return vm_loop_number(tables, scope, next, action, k);
    case VRS_ACTION_LOCAL: pushed = vm_loop_local_pushed(tables, scope, next, action, k); break;
    case VRS_ACTION_LOCAL_SET: return vm_in_place_local_set(scope, action);
    case VRS_ACTION_LOCAL_AOP: return vm_in_place_local_aop(tables.operators, scope, action);
    case VRS_ACTION_BIN_OP: return vm_loop_bin_op(tables, scope, next, action, k);
    case VRS_ACTION_ARG_CONST: pushed = vm_in_place_arg_at(scope, action); break;
    case VRS_ACTION_INDEX: return vm_in_place_index(scope);
    case VRS_ACTION_INDEX_SET: return vm_in_place_index_set(scope);
    case VRS_ACTION_JUMP: return vm_in_place_jump(next, action);
    case VRS_ACTION_JUMP_IF: return vm_in_place_jump_truth(scope, next, action, true) >= 0;
    case VRS_ACTION_JUMP_UNLESS: return vm_in_place_jump_truth(scope, next, action, false) >= 0;
    case VRS_ACTION_RESULT: vrs_stack_push(scope.h_stack, thread.h_result.Get()); return true;
    case VRS_ACTION_RETURN: next = double(scope.h_actions ? scope.h_actions->size() : 0); return true;
    default: __builtin_unreachable();  // only the kinds above have their bit
  }
  // What a local or an argument pushes.
  return pushed && vm_loop_push(tables, scope, next, *pushed, k);
}
