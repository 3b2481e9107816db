// Variables reached through accessors (the runner's game-wide built-in
// variables, the extension's own, those the game registers): the
// instruction holds the accessor, called (false, undefined[, i]) to read
// and (true, value[, i]) to assign, i a 64-bit integer. The handlers check
// only that an index is a number; its range is the accessor's business.
// In the compound forms the read and the operator are guarded, the store
// is not.
#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldTarget.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {

// accessor(set, value[, index]) with no self or other of the thread's.
CTessValue CallAccessor(const RValue& accessor, bool set, const RValue& value, const RValue* index = nullptr) {
  RValue args[3] = {CTessValue::Bool(set).Get(), value, index ? *index : g_UndefinedValue};
  RValue* pointers[3] = {&args[0], &args[1], &args[2]};
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Method_Call(nullptr, nullptr, result.value(), index ? 3 : 2, &accessor, pointers);
  CTessValue out;
  out.Adopt(result.value());
  return out;
}

CTessValue ReadOf(const RValue& accessor, const RValue* index = nullptr) {
  return CallAccessor(accessor, false, g_UndefinedValue, index);
}

// The accessor's index, or false when x is no number (then the thread's
// error is in *failed).
bool IndexOf(vrs_thread* thread, const CEnumValue* action, const RValue& x, RValue* index, CEnumValue** failed) {
  if (!vm_group_call_is_numeric(x)) {
    *failed = thread->h_proc_error2("Index " + vrs_value_print(x) + " is not a number.", action);
    return false;
  }
  *index = RValue_MakeInt64(RValue_ToInt64(&x));
  return true;
}

// The operator of the accessor's current value and the right operand, or
// false with the thrown value as the thread's error.
bool Combine(vrs_thread* thread, const CEnumValue* action, const RValue& accessor, const RValue* index,
             const RValue& right, CTessValue* out, CEnumValue** failed) {
  try {
    CTessValue current = ReadOf(accessor, index);
    *out = vm_group_op_apply(action->ValueAt(1), current.Get(), right);
  } catch (const QZVRSException& e) {
    *failed = vm_guard_report(thread, action, e);
    return false;
  }
  return true;
}
}  // namespace

CEnumValue* vm_group_env_on_env(vrs_thread* thread, CEnumValue* action) {
  CTessValue value = ReadOf(action->ValueAt(1));
  vrs_stack_push(thread->h_scope->h_stack, value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_env_on_env_set(vrs_thread* thread, CEnumValue* action) {
  CTessValue value = vrs_stack_pop(thread->h_scope->h_stack);
  CallAccessor(action->ValueAt(1), true, value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_env_on_env_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const RValue& accessor = action->ValueAt(2);
  CTessValue current;
  try {
    // The getter runs before the right operand leaves the stack.
    current = ReadOf(accessor);
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
  CTessValue right = vrs_stack_pop(stack);
  try {
    current = vm_group_op_apply(action->ValueAt(1), current.Get(), right.Get());
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
  CallAccessor(accessor, true, current.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_env_on_env1d(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  RValue index;
  CEnumValue* failed = nullptr;
  if (!IndexOf(thread, action, stack.Peek(), &index, &failed)) return failed;
  CTessValue value = ReadOf(action->ValueAt(1), &index);
  vrs_stack_replace(stack, 1, value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_env_on_env1d_set(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CTessValue x(stack.Peek(1));
  const CTessValue value(stack.Peek());
  vrs_stack_discard_multi(stack, 2);
  RValue index;
  CEnumValue* failed = nullptr;
  if (!IndexOf(thread, action, x.Get(), &index, &failed)) return failed;
  CallAccessor(action->ValueAt(1), true, value.Get(), &index);
  return vm_result_ok();
}

CEnumValue* vm_group_env_on_env1d_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const RValue& accessor = action->ValueAt(2);
  const CTessValue x(stack.Peek(1));
  const CTessValue right(stack.Peek());
  vrs_stack_discard_multi(stack, 2);
  RValue index;
  CEnumValue* failed = nullptr;
  if (!IndexOf(thread, action, x.Get(), &index, &failed)) return failed;
  CTessValue current;
  if (!Combine(thread, action, accessor, &index, right.Get(), &current, &failed)) return failed;
  CallAccessor(accessor, true, current.Get(), &index);
  return vm_result_ok();
}
