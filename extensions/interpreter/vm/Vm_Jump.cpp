// The jump family: jumps, short-circuit operators, both switch forms, the
// repeat counter and return. A jump stores its absolute target in the
// scope's offset and answers sync_pos; the loop reads the offset afresh.
#include <cmath>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/compiler/Compiler_JumpTable.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"

namespace {
double Target(const RValue& p) { return RValue_Kind(&p) == RVK_REAL ? p.real : RValue_ToReal(&p); }

CEnumValue* JumpTo(vrs_thread* thread, const RValue& target) {
  thread->h_scope->h_offset = Target(target);
  return vm_result_sync_pos();
}

// A NaN count cannot be ordered against 1: it is neither below 1 (the loop
// is entered) nor at least 1 (the loop is left after one pass), so it runs
// the body once and never loops.
bool IsNaN(const RValue& n) { return RValue_Kind(&n) == RVK_REAL && std::isnan(n.real); }

// Below 1 within the epsilon.
bool BelowOne(const RValue& n) {
  const RValue one = RValue_MakeReal(1);
  return RValue_Compare(&n, &one, g_MathEpsilon, true) == -1;
}

// Peeks; when the value's truth is jumpWhen it stays as the expression's
// value and control goes to h_p, else it is dropped for the right side.
CEnumValue* ShortCircuit(vrs_thread* thread, CEnumValue* action, bool jumpWhen) {
  vrs_stack& stack = vm_stack(thread);
  if (RValue_ToBool(&stack.Peek()) == jumpWhen) return JumpTo(thread, action->ValueAt(1));
  vrs_stack_discard(stack);
  return vm_result_ok();
}

// Any value's truth through the runner's conversion.
CEnumValue* JumpIfConverted(vrs_thread* thread, CEnumValue* action, bool jumpWhen) {
  const CTessValue v = vrs_stack_pop(vm_stack(thread));
  if (RValue_ToBool(v.Ptr()) == jumpWhen) return JumpTo(thread, action->ValueAt(1));
  return vm_result_ok();
}

CEnumValue* JumpIfTruth(vrs_thread* thread, CEnumValue* action, bool jumpWhen) {
  vrs_thread_scope& scope = *thread->h_scope;
  const int jumped = vm_in_place_jump_truth(scope, scope.h_offset, action, jumpWhen);
  if (jumped < 0) return JumpIfConverted(thread, action, jumpWhen);
  return jumped ? vm_result_sync_pos() : vm_result_ok();
}
}  // namespace

CEnumValue* vm_group_jump_on_jump(vrs_thread* thread, CEnumValue* action) { return JumpTo(thread, action->ValueAt(1)); }
CEnumValue* vm_group_jump_on_break(vrs_thread* thread, CEnumValue* action) { return JumpTo(thread, action->ValueAt(1)); }
CEnumValue* vm_group_jump_on_continue(vrs_thread* thread, CEnumValue* action) {
  return JumpTo(thread, action->ValueAt(1));
}

CEnumValue* vm_group_jump_on_jump_if(vrs_thread* thread, CEnumValue* action) {
  return JumpIfTruth(thread, action, true);
}
CEnumValue* vm_group_jump_on_jump_unless(vrs_thread* thread, CEnumValue* action) {
  return JumpIfTruth(thread, action, false);
}

CEnumValue* vm_group_jump_on_bool_and(vrs_thread* thread, CEnumValue* action) {
  return ShortCircuit(thread, action, false);
}
CEnumValue* vm_group_jump_on_bool_or(vrs_thread* thread, CEnumValue* action) {
  return ShortCircuit(thread, action, true);
}

// Constant cases: the value's entry in the jump table, else h_p.
CEnumValue* vm_group_jump_on_switch(vrs_thread* thread, CEnumValue* action) {
  const CTessValue v = vrs_stack_pop(vm_stack(thread));
  const auto* record = EnumParam_If<CTessRecord*>(&action->Param(1));
  const auto* table = record ? dynamic_cast<const vrs_jump_table*>(*record) : nullptr;
  const RValue* found = table ? table->Find(v.Get()) : nullptr;
  return JumpTo(thread, found ? *found : action->ValueAt(2));
}

// One case at a time: the case value is dropped; on a match the switch
// value under it goes too.
CEnumValue* vm_group_jump_on_switch_case(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const CTessValue c = vrs_stack_pop(stack);
  if (RValue_Compare(&stack.Peek(), c.Ptr(), g_MathEpsilon, false) != 0) return vm_result_ok();
  vrs_stack_discard(stack);
  return JumpTo(thread, action->ValueAt(1));
}

// The counter stays on the stack for the loop; a count below 1 skips the
// body and the discard after it.
CEnumValue* vm_group_jump_on_repeat_pre(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const RValue& n = stack.Peek();
  if (!vm_group_call_is_numeric(n)) return thread->h_proc_error2("Repeat `times` must be a number", action);
  if (IsNaN(n) || !BelowOne(n)) return vm_result_ok();
  vrs_stack_discard(stack);
  return JumpTo(thread, action->ValueAt(1));
}

// The counter lowered in place; back to the body while it is 1 or more.
CEnumValue* vm_group_jump_on_repeat_jump(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  ScopedRValue n;
  RValue_CopyConstruct(n.value(), &stack.At(d));
  const RValue one = RValue_MakeReal(1);
  RValue_SubAssign(n.value(), &one);
  stack.Put(d, *n.value());
  if (IsNaN(stack.At(d)) || BelowOne(stack.At(d))) return vm_result_ok();
  return JumpTo(thread, action->ValueAt(1));
}

CEnumValue* vm_group_jump_on_return(vrs_thread* thread, CEnumValue*) {
  vrs_thread_scope& scope = *thread->h_scope;
  scope.h_offset = double(scope.h_actions ? scope.h_actions->size() : 0);
  return vm_result_sync_pos();
}
