// The arg family: a scope's arguments, counted, read, assigned and
// compound-assigned at a constant index or at one taken from the stack.
// Every index is tested against the argument array's length (the array
// never grows); failures are reported, never thrown.
#include <cmath>
#include <string>

#include "Files/Code/Code_Compare.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {
// The argument array's length as array_length gives it.
double ArgCount(const CTessValue& args) {
  const RValue& a = args.Get();
  if (RValue_Kind(&a) == RVK_ARRAY && a.arr) return a.arr->m_length;
  return RValue_ToReal(Tess_CallBuiltin("array_length", {a}).Ptr());
}

// True when 0 <= i < the count; else the error is recorded at the action.
bool InRange(vrs_thread* thread, const CEnumValue* action, const RValue& i, double count) {
  // A whole index is where the comparisons within the epsilon put it while
  // the epsilon stays below 1.
  if (RValue_Kind(&i) == RVK_REAL && i.real >= 0 && i.real < count && i.real == std::trunc(i.real) &&
      g_MathEpsilon < 0.5)
    return true;
  const RValue zero = RValue_MakeReal(0);
  const RValue n = RValue_MakeReal(count);
  const int low = RValue_Compare(&i, &zero, g_MathEpsilon, false);
  if ((low == 0 || low == 1) && RValue_Compare(&i, &n, g_MathEpsilon, false) == -1) return true;
  thread->h_proc_error2("Argument index " + Tess_ValueText(i) + " is out of range (0.." + Tess_ValueText(n) + ")",
                        action);
  return false;
}

// A computed index: a number truncated to int64, else "Index is not a
// number" recorded.
bool IndexOf(vrs_thread* thread, const CEnumValue* action, const RValue& x, int64_t* i) {
  if (!vm_group_call_is_numeric(x)) {
    thread->h_proc_error2("Index is not a number", action);
    return false;
  }
  *i = RValue_ToInt64(&x);
  return true;
}

// Applies the action's operator to argument i and v, guarded; the argument
// keeps its value when the operator fails.
CEnumValue* CompoundAssign(vrs_thread* thread, CEnumValue* action, int64_t i, const RValue& v) {
  const CTessValue& args = thread->h_scope->h_args;
  CTessValue r;
  CEnumValue* step = vm_guarded(thread, action, [&] {
    r = vm_group_op_apply(action->ValueAt(1), vm_array_read(args, i), v);
    return vm_result_ok();
  });
  if (step == vm_result_ok()) vm_array_write(args, i, r.Get());
  return step;
}

// The index and the value under it, both taken off the stack first.
struct CIndexAndValue {
  CTessValue index, value;
};
CIndexAndValue PopIndexAndValue(vrs_stack& stack) {
  CTessValue value = vrs_stack_pop(stack);
  CTessValue index = vrs_stack_pop(stack);
  return {std::move(index), std::move(value)};
}
}  // namespace

CEnumValue* vm_group_arg_on_arg_count(vrs_thread* thread, CEnumValue*) {
  vrs_stack_push(vm_stack(thread), RValue_MakeReal(ArgCount(thread->h_scope->h_args)));
  return vm_result_ok();
}

CEnumValue* vm_group_arg_on_arg_const(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  if (vm_in_place_arg_const(scope, action)) return vm_result_ok();
  if (!InRange(thread, action, action->ValueAt(1), ArgCount(scope.h_args))) return vm_result_error();
  vrs_stack_push(scope.h_stack, vm_array_read(scope.h_args, vm_param_int(action, 1)));
  return vm_result_ok();
}

// The value stays on the stack when the index is out of range.
CEnumValue* vm_group_arg_on_arg_const_set(vrs_thread* thread, CEnumValue* action) {
  const vrs_thread_scope& scope = *thread->h_scope;
  if (!InRange(thread, action, action->ValueAt(1), ArgCount(scope.h_args))) return vm_result_error();
  const CTessValue v = vrs_stack_pop(vm_stack(thread));
  vm_array_write(scope.h_args, vm_param_int(action, 1), v.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_arg_on_arg_const_aop(vrs_thread* thread, CEnumValue* action) {
  const vrs_thread_scope& scope = *thread->h_scope;
  if (!InRange(thread, action, action->ValueAt(2), ArgCount(scope.h_args))) return vm_result_error();
  const CTessValue v = vrs_stack_pop(vm_stack(thread));
  return CompoundAssign(thread, action, vm_param_int(action, 2), v.Get());
}

// The index is replaced by the argument; on a failure it stays.
CEnumValue* vm_group_arg_on_arg_index(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  int64_t i = 0;
  if (!IndexOf(thread, action, stack.At(d), &i)) return vm_result_error();
  const CTessValue& args = thread->h_scope->h_args;
  if (!InRange(thread, action, RValue_MakeInt64(i), ArgCount(args))) return vm_result_error();
  stack.Put(d, vm_array_read(args, i));
  return vm_result_ok();
}

// Index and value are gone from the stack whatever happens next.
CEnumValue* vm_group_arg_on_arg_index_set(vrs_thread* thread, CEnumValue* action) {
  const CIndexAndValue taken = PopIndexAndValue(vm_stack(thread));
  int64_t i = 0;
  if (!IndexOf(thread, action, taken.index.Get(), &i)) return vm_result_error();
  const CTessValue& args = thread->h_scope->h_args;
  if (!InRange(thread, action, RValue_MakeInt64(i), ArgCount(args))) return vm_result_error();
  vm_array_write(args, i, taken.value.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_arg_on_arg_index_aop(vrs_thread* thread, CEnumValue* action) {
  const CIndexAndValue taken = PopIndexAndValue(vm_stack(thread));
  int64_t i = 0;
  if (!IndexOf(thread, action, taken.index.Get(), &i)) return vm_result_error();
  if (!InRange(thread, action, RValue_MakeInt64(i), ArgCount(thread->h_scope->h_args))) return vm_result_error();
  return CompoundAssign(thread, action, i, taken.value.Get());
}
