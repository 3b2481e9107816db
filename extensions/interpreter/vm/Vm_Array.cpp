// One- and two-index array elements: a[i], a[i] = v, a[i] op= v and their
// a[i, j] forms. Writes go into the array itself (every holder sees them)
// and grow it; the runner's element read and writes raise the errors. In
// the compound forms the reads and the operator are guarded: a failure
// there stores nothing and is the thread's error at the instruction.
#include "Files/Code/QZVRSException.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_ArrayIndex.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {

CTessValue Read2D(const RValue& a, const RValue& x, const RValue& y) {
  CTessValue row = vm_group_array_read(a, vm_group_array_read_index(x));
  return vm_group_array_read(row.Get(), vm_group_array_read_index(y));
}

void Write2D(const RValue& a, const RValue& x, const RValue& y, const RValue& value) {
  const int32_t j = vm_group_array_write_index(y);  // the second index first
  const int32_t i = vm_group_array_write_index(x);
  RValue copy = value;
  Array_Set2D(const_cast<RValue*>(&a), i, j, &copy);
}


[[gnu::noinline]] CEnumValue* IndexRead(vrs_stack& stack) {
  CTessValue e = vm_group_array_read(stack.Peek(1), vm_group_array_read_index(stack.Peek()));
  vrs_stack_replace(stack, 2, e.Get());
  return vm_result_ok();
}

[[gnu::noinline]] CEnumValue* IndexWrite(vrs_stack& stack) {
  vm_group_array_write(stack.Peek(2), vm_group_array_write_index(stack.Peek(1)), stack.Peek());
  vrs_stack_discard_multi(stack, 3);
  return vm_result_ok();
}
}  // namespace

CEnumValue* vm_group_array_on_index(vrs_thread* thread, CEnumValue*) {
  vrs_thread_scope& scope = *thread->h_scope;
  if (vm_in_place_index(scope)) return vm_result_ok();
  return IndexRead(scope.h_stack);
}

CEnumValue* vm_group_array_on_index_set(vrs_thread* thread, CEnumValue*) {
  vrs_thread_scope& scope = *thread->h_scope;
  if (vm_in_place_index_set(scope)) return vm_result_ok();
  return IndexWrite(scope.h_stack);
}

CEnumValue* vm_group_array_on_index_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CTessValue a(stack.Peek(2));
  const CTessValue x(stack.Peek(1));
  const CTessValue right(stack.Peek());
  vrs_stack_discard_multi(stack, 3);
  CTessValue c;
  if (CEnumValue* failed = vm_group_op_combine(thread, action, [&] { return vm_group_array_read(a.Get(), vm_group_array_read_index(x.Get())); }, right.Get(), &c))
    return failed;
  vm_group_array_write(a.Get(), vm_group_array_write_index(x.Get()), c.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_array_on_index2d(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  CTessValue e = Read2D(stack.Peek(2), stack.Peek(1), stack.Peek());
  vrs_stack_replace(stack, 3, e.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_array_on_index2d_set(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  Write2D(stack.Peek(3), stack.Peek(2), stack.Peek(1), stack.Peek());
  vrs_stack_discard_multi(stack, 4);
  return vm_result_ok();
}

CEnumValue* vm_group_array_on_index2d_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CTessValue a(stack.Peek(3));
  const CTessValue x(stack.Peek(2));
  const CTessValue y(stack.Peek(1));
  const CTessValue right(stack.Peek());
  vrs_stack_discard_multi(stack, 4);
  CTessValue c;
  if (CEnumValue* failed = vm_group_op_combine(thread, action, [&] { return Read2D(a.Get(), x.Get(), y.Get()); }, right.Get(), &c))
    return failed;
  Write2D(a.Get(), x.Get(), y.Get(), c.Get());
  return vm_result_ok();
}
