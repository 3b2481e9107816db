// target.alarm[index]: the built-in alarm variable read and written on a
// target value as compiled code does (an instance, an id, an object index
// or a special target; a value of any other kind names nothing: its read is
// unset and its write does nothing). The variable's own getter and setter
// take an index outside 0-11 as alarm 0. The compound form's read and
// operator are guarded and it stores its result as a 64-bit integer.
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {

int AlarmId() { return Variable_BuiltIn_Find("alarm"); }

CTessValue ReadAlarm(const RValue& target, int32_t index) {
  ScopedRValue out;
  *out.value() = RValue_MakeUnset();
  Variable_ReadFromValue(&target, AlarmId(), index, out.value());
  CTessValue value;
  value.Adopt(out.value());
  return value;
}

void WriteAlarm(const RValue& target, int32_t index, const RValue& value) {
  RValue copy = value;
  Variable_SetOnValueOrError(&target, AlarmId(), index, &copy);
}
}  // namespace

CEnumValue* vm_group_alarm_on_alarm(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const int32_t i = RValue_ToInt32(&stack.Peek());
  CTessValue value = ReadAlarm(stack.Peek(1), i);
  vrs_stack_replace(stack, 2, value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_alarm_on_alarm_set(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const int32_t i = RValue_ToInt32(&stack.Peek(1));
  WriteAlarm(stack.Peek(2), i, stack.Peek());
  vrs_stack_discard_multi(stack, 3);
  return vm_result_ok();
}

CEnumValue* vm_group_alarm_on_alarm_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CTessValue target(stack.Peek(2));
  const CTessValue x(stack.Peek(1));
  const CTessValue right(stack.Peek());
  vrs_stack_discard_multi(stack, 3);
  CTessValue c;
  if (CEnumValue* failed = vm_group_op_combine(thread, action, [&] { return ReadAlarm(target.Get(), RValue_ToInt32(x.Ptr())); }, right.Get(), &c))
    return failed;
  WriteAlarm(target.Get(), RValue_ToInt32(x.Ptr()), RValue_MakeInt64(RValue_ToInt64(c.Ptr())));
  return vm_result_ok();
}
