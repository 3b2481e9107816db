// The binary-operator table that bin_op and every compound assignment
// apply their operator through: 112 entries indexed by operator code, 17
// of them an operator of their own, every other the unknown entry. Each
// entry takes (left, right), changes neither, and answers a new value; a
// run-time error of the runner inside it leaves as a script exception.
#pragma once

#include <cmath>
#include <vector>

#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Guard.h"

inline constexpr int VM_OPERATOR_TABLE_SIZE = 112;

// The table the start-up keeps in vm_group_op_funcs.
std::vector<COperatorImpl> vm_group_op_impl();

// Throws "No idea how to apply this operator".
CTessValue vm_group_op_impl_unknown(const RValue& a, const RValue& b);
// The runner's compound operators on a copy of a: the result kind is theirs.
CTessValue vm_group_op_impl_add(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_sub(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_mul(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_div1(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_mod(const RValue& a, const RValue& b);
// Both truncated to int64 (the divisor first): the quotient toward zero as
// a real; "Divide by zero" for a zero divisor; the least int64 over -1 wraps.
CTessValue vm_group_op_impl_idiv(const RValue& a, const RValue& b);
// Bitwise on both as int64 (the left first): an int64.
CTessValue vm_group_op_impl_and(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_or(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_xor(const RValue& a, const RValue& b);
// a as int64 shifted by b's low six bits (shr keeps the sign): an int64.
CTessValue vm_group_op_impl_shl(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_shr(const RValue& a, const RValue& b);
// The runner's comparison with the current epsilon: the real 1 or 0 (the
// ordered four raise "Illegal array use" for an array against a number).
CTessValue vm_group_op_impl_eq(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_ne(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_lt(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_le(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_gt(const RValue& a, const RValue& b);
CTessValue vm_group_op_impl_ge(const RValue& a, const RValue& b);

// Operator code op (a number) applied to (x, y) through the table; a code
// outside it raises the element read's "index out of bounds request %d
// maximum size is %d".
CTessValue vm_group_op_apply(const RValue& op, const RValue& x, const RValue& y);

// A compound assignment's new value: read()'s value combined with right
// by the action's operator code (its second parameter), the read and the
// operator guarded together. Null with the value in out, or the error
// result of the reported failure.
template <class Read>
CEnumValue* vm_group_op_combine(vrs_thread* thread, const CEnumValue* action, Read&& read, const RValue& right,
                                CTessValue* out) {
  try {
    const CTessValue current = read();
    *out = vm_group_op_apply(action->ValueAt(1), current.Get(), right);
    return nullptr;
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
}

// vm_group_op_reals past its first four codes: division and the other
// comparisons.
bool vm_group_op_reals_more(const COperatorImpl* table, double code, double x, double y, double* out);

// The runner's comparison of two reals (RValue_Compare's rule for them):
// equal within the epsilon; a NaN difference is equal for two infinities
// and otherwise beyond the epsilon.
[[gnu::always_inline]] inline int vm_group_op_compare_reals(double x, double y, double epsilon) {
  double d = x - y;
  if (std::isnan(d)) d = (std::isinf(x) && std::isinf(y)) ? 0.0 : 2.0 * epsilon;
  if (std::fabs(d) <= epsilon) return 0;
  return d > 0 ? 1 : -1;
}

// The operator table's entries while it has the start-up's size, else null.
inline const COperatorImpl* vm_group_op_entries(const CTessState& state) {
  const std::vector<COperatorImpl>& table = state.vm_group_op_funcs;
  return table.size() == VM_OPERATOR_TABLE_SIZE ? table.data() : nullptr;
}

// Operator code op applied to two reals as its table entry answers them,
// without the entry's value copies: the loops' arithmetic and comparisons.
// False when op is no whole code of those entries or the table (entries
// as vm_group_op_entries gives them) no longer holds the start-up's entry
// for it; the caller then applies it through vm_group_op_apply.
[[gnu::always_inline]] inline bool vm_group_op_reals(const COperatorImpl* table, const RValue& op, double x, double y, double* out) {
  if (!table || RValue_Kind(&op) != RVK_REAL) return false;
  const double code = op.real;
  // The codes a loop meets most come first.
  if (code == double(VRS_OP_ADD)) {
    *out = x + y;
    return table[VRS_OP_ADD] == vm_group_op_impl_add;
  }
  if (code == double(VRS_OP_SUB)) {
    *out = x - y;
    return table[VRS_OP_SUB] == vm_group_op_impl_sub;
  }
  if (code == double(VRS_OP_LT)) {
    *out = vm_group_op_compare_reals(x, y, g_MathEpsilon) == -1;
    return table[VRS_OP_LT] == vm_group_op_impl_lt;
  }
  if (code == double(VRS_OP_MUL)) {
    *out = x * y;
    return table[VRS_OP_MUL] == vm_group_op_impl_mul;
  }
  return vm_group_op_reals_more(table, code, x, y, out);
}
