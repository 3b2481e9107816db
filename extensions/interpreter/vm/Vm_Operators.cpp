// The operator instructions of the op family: bin_op through the operator
// table, the equality pair as bools, concatenation of display texts, the
// unary operators and add_int. Binary ones lower the depth first, leave
// their result where the left operand was and clear the right one's slot.
#include <string>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
constexpr double kNegate = 0;
constexpr double kNot = 1;
constexpr double kBitNot = 2;

// The two top values' slots become one holding result.
CEnumValue* Combined(vrs_stack& stack, int32_t d, const RValue& result) {
  stack.Put(d - 1, result);
  stack.Clear(d);
  return vm_result_ok();
}

CEnumValue* Equality(vrs_thread* thread, bool equal) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  stack.SetDepth(d - 1);
  const int r = RValue_Compare(&stack.At(d - 1), &stack.At(d), g_MathEpsilon, false);
  return Combined(stack, d, CTessValue::Bool((r == 0) == equal).Get());
}

// A string stays itself; anything else becomes its display text.
CTessValue Text(const RValue& v) {
  if (RValue_Kind(&v) == RVK_STRING) return CTessValue(v);
  return CTessValue::String(vrs_value_print(v));
}

// Any other pair: the table's entry on the operands where they lie.
[[gnu::noinline]] CEnumValue* BinOpThroughTable(vrs_stack& stack, const CEnumValue* action, int32_t d) {
  stack.SetDepth(d - 1);
  const CTessValue result = vm_group_op_apply(action->ValueAt(1), stack.At(d - 1), stack.At(d));
  return Combined(stack, d, result.Get());
}

bool IsCode(const RValue& op, double code) {
  const RValue c = RValue_MakeReal(code);
  return RValue_Compare(&op, &c, g_MathEpsilon, false) == 0;
}
}  // namespace

CEnumValue* vm_group_op_on_bin_op(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  if (vm_in_place_bin_op(vm_group_op_entries(Tess()), scope, action)) return vm_result_ok();
  return BinOpThroughTable(scope.h_stack, action, scope.h_stack.Depth());
}

CEnumValue* vm_group_op_on_equ_op(vrs_thread* thread, CEnumValue*) { return Equality(thread, true); }
CEnumValue* vm_group_op_on_neq_op(vrs_thread* thread, CEnumValue*) { return Equality(thread, false); }

CEnumValue* vm_group_op_on_concat(vrs_thread* thread, CEnumValue*) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  stack.SetDepth(d - 1);
  const CTessValue right = Text(stack.At(d));
  const CTessValue left = Text(stack.At(d - 1));
  ScopedRValue joined;
  RValue_CopyConstruct(joined.value(), left.Ptr());
  RValue_AddAssign(joined.value(), right.Ptr());
  return Combined(stack, d, *joined.value());
}

CEnumValue* vm_group_op_on_un_op(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  const RValue& v = stack.At(d);
  const RValue& op = action->ValueAt(1);
  if (IsCode(op, kBitNot)) {
    stack.Put(d, RValue_MakeInt64(~RValue_ToInt64(&v)));
  } else if (IsCode(op, kNot)) {
    stack.Put(d, CTessValue::Bool(!RValue_ToBool(&v)).Get());
  } else if (IsCode(op, kNegate)) {
    const double x = RValue_Kind(&v) == RVK_REAL ? v.real : RValue_ToReal(&v);
    stack.Put(d, RValue_MakeReal(-x));
  }
  return vm_result_ok();
}

CEnumValue* vm_group_op_on_add_int(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t d = stack.Depth();
  ScopedRValue v;
  RValue_CopyConstruct(v.value(), &stack.At(d));
  RValue_AddAssign(v.value(), &action->ValueAt(1));
  stack.Put(d, *v.value());
  return vm_result_ok();
}
