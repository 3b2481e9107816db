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


// The array of an operand slot and a real index within it, else null:
// the element the runner's read and write reach without an error.
RefDynamicArrayOfRValue* ArrayWithin(const RValue& a, const RValue& x) {
  if (RValue_Kind(&a) != RVK_ARRAY || !a.arr || RValue_Kind(&x) != RVK_REAL) return nullptr;
  return x.real >= 0 && x.real < a.arr->m_length ? a.arr : nullptr;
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
  vrs_stack& stack = thread->h_scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& a = stack.Slot(d - 1);
  RefDynamicArrayOfRValue* array = ArrayWithin(a, stack.At(d));
  if (array) {
    const RValue e = array->m_items[static_cast<int32_t>(stack.At(d).real)];
    if (CTessValue::IsPlain(e)) {
      // A number element over the array's slot: the read's owner stamp,
      // then the array's reference goes as the discard would drop it.
      Array_StampOwner(array);
      RValue_Release(&a);
      a = e;
      stack.Slot(d) = RValue_MakeReal(0);
      stack.SetDepth(d - 1);
      return vm_result_ok();
    }
  }
  return IndexRead(stack);
}

CEnumValue* vm_group_array_on_index_set(vrs_thread* thread, CEnumValue*) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const int32_t d = stack.Depth();
  RefDynamicArrayOfRValue* array = ArrayWithin(stack.At(d - 2), stack.At(d - 1));
  const RValue& v = stack.At(d);
  if (array && !(array->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) && CTessValue::IsPlain(v)) {
    RValue& e = array->m_items[static_cast<int32_t>(stack.At(d - 1).real)];
    if (CTessValue::IsPlain(e)) {
      // A number over a number within the array: the store's steps that
      // leave a trace (the index error cleared, the bits written).
      g_ArrayIndexError.set = 0;
      e = v;
      vrs_stack_discard_multi(stack, 3);
      return vm_result_ok();
    }
  }
  return IndexWrite(stack);
}

CEnumValue* vm_group_array_on_index_aop(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const CTessValue a(stack.Peek(2));
  const CTessValue x(stack.Peek(1));
  const CTessValue right(stack.Peek());
  vrs_stack_discard_multi(stack, 3);
  CTessValue c;
  try {
    c = vm_group_array_read(a.Get(), vm_group_array_read_index(x.Get()));
    c = vm_group_op_apply(action->ValueAt(1), c.Get(), right.Get());
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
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
  try {
    c = Read2D(a.Get(), x.Get(), y.Get());
    c = vm_group_op_apply(action->ValueAt(1), c.Get(), right.Get());
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
  Write2D(a.Get(), x.Get(), y.Get(), c.Get());
  return vm_result_ok();
}
