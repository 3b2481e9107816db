// The array operand of an element assignment, made when its place holds
// none: a local, a global, a field, an element or a two-index element that
// holds no array first receives a new empty one, which is then left on the
// stack, so the element write that follows reaches the place. An array
// already there is left as it is (shared, never copied).
#include <string>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_ArrayIndex.h"
#include "extensions/interpreter/vm/Vm_FieldTarget.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {

bool IsArrayValue(const CTessValue& v) { return v.Kind() == RVK_ARRAY; }

// Element x of b as an array: an index at or past the end (or one the
// comparison cannot order against the length) is not read, and a new
// array is stored there; so is one over an element that is no array.
CTessValue EnsureElement(const RValue& b, const RValue& x) {
  const CTessValue length = Tess_CallBuiltin("array_length", {b});
  if (RValue_Compare(&x, length.Ptr(), g_MathEpsilon, false) == -1) {
    CTessValue e = vm_group_array_read(b, vm_group_array_read_index(x));
    if (IsArrayValue(e)) return e;
  }
  CTessValue made = CTessValue::NewArray();
  vm_group_array_write(b, vm_group_array_write_index(x), made.Get());
  return made;
}
}  // namespace

CEnumValue* vm_group_ensure_plus_on_ensure_array_for_local(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  const int64_t slot = vm_param_int(action, 1);
  CTessValue v(vm_array_read(scope.h_locals, slot));
  if (!IsArrayValue(v)) {
    v = CTessValue::NewArray();
    vm_array_write(scope.h_locals, slot, v.Get());
  }
  vrs_stack_push(scope.h_stack, v.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_ensure_plus_on_ensure_array_for_global(vrs_thread* thread, CEnumValue* action) {
  const RValue& name = action->ValueAt(1);
  CTessValue v = Tess_CallBuiltin("variable_global_get", {name});
  if (!IsArrayValue(v)) {
    v = CTessValue::NewArray();
    Tess_CallBuiltin("variable_global_set", {name, v.Get()});
  }
  vrs_stack_push(thread->h_scope->h_stack, v.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_ensure_plus_on_ensure_array_for_field(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const std::string field = CTessValue(action->ValueAt(1)).Text();
  const CTessValue object(stack.Peek());
  CTessValue v = vm_group_field_get(object.Get(), field);
  if (!IsArrayValue(v)) {
    // An object that names no instance stores nothing: the new array is
    // only left on the stack.
    v = CTessValue::NewArray();
    vm_group_field_put(object.Get(), field, v.Get());
  }
  vrs_stack_replace(stack, 1, v.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_ensure_plus_on_ensure_array_for_index(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  CTessValue e = EnsureElement(stack.Peek(1), stack.Peek());
  vrs_stack_replace(stack, 2, e.Get());
  return vm_result_ok();
}

CEnumValue* vm_group_ensure_plus_on_ensure_array_for_index2d(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  CTessValue row = EnsureElement(stack.Peek(2), stack.Peek(1));
  CTessValue e = EnsureElement(row.Get(), stack.Peek());
  vrs_stack_replace(stack, 3, e.Get());
  return vm_result_ok();
}
