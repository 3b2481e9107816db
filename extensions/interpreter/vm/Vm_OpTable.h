// The binary-operator table that bin_op and every compound assignment
// apply their operator through: 112 entries indexed by operator code, 17
// of them an operator of their own, every other the unknown entry. Each
// entry takes (left, right), changes neither, and answers a new value; a
// run-time error of the runner inside it leaves as a script exception.
#pragma once

#include <cmath>
#include <vector>

#include "Files/Code/Code_Operators.h"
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

// The operator codes whose form on two reals the loops compute themselves:
// the four arithmetic operators, the remainder and the six comparisons.
[[gnu::always_inline]] inline bool vm_group_op_is_real_code(int code) {
  switch (code) {
    case VRS_OP_ADD:
    case VRS_OP_SUB:
    case VRS_OP_MUL:
    case VRS_OP_DIV:
    case VRS_OP_MOD:
    case VRS_OP_EQ:
    case VRS_OP_NE:
    case VRS_OP_LT:
    case VRS_OP_LE:
    case VRS_OP_GT:
    case VRS_OP_GE:
      return true;
    default:
      return false;
  }
}

inline constexpr int kVmRealOpCodes[] = {VRS_OP_ADD, VRS_OP_SUB, VRS_OP_MUL, VRS_OP_DIV, VRS_OP_MOD, VRS_OP_EQ,
                                         VRS_OP_NE,  VRS_OP_LT,  VRS_OP_LE,  VRS_OP_GT,  VRS_OP_GE};

// The start-up's entry of such a code.
inline COperatorImpl vm_group_op_stock(int code) {
  switch (code) {
    case VRS_OP_ADD: return vm_group_op_impl_add;
    case VRS_OP_SUB: return vm_group_op_impl_sub;
    case VRS_OP_MUL: return vm_group_op_impl_mul;
    case VRS_OP_DIV: return vm_group_op_impl_div1;
    case VRS_OP_MOD: return vm_group_op_impl_mod;
    case VRS_OP_EQ: return vm_group_op_impl_eq;
    case VRS_OP_NE: return vm_group_op_impl_ne;
    case VRS_OP_LT: return vm_group_op_impl_lt;
    case VRS_OP_LE: return vm_group_op_impl_le;
    case VRS_OP_GT: return vm_group_op_impl_gt;
    default: return vm_group_op_impl_ge;
  }
}

// Such a code on two reals into out, as its start-up entry answers them (a
// comparison the real 1 or 0). False, out untouched, for a remainder by
// zero: that is the entry's run-time error, which the caller leaves to it.
[[nodiscard, gnu::always_inline]] inline bool vm_group_op_real(int code, double x, double y, double* out) {
  switch (code) {
    case VRS_OP_ADD: *out = x + y; return true;
    case VRS_OP_SUB: *out = x - y; return true;
    case VRS_OP_MUL: *out = x * y; return true;
    case VRS_OP_DIV: *out = x / y; return true;
    case VRS_OP_MOD:
      if (y == 0.0) return false;
      *out = Code_RealRemainder(x, y);
      return true;
    default: break;
  }
  const int r = vm_group_op_compare_reals(x, y, g_MathEpsilon);
  switch (code) {
    case VRS_OP_EQ: *out = r == 0; break;
    case VRS_OP_NE: *out = r != 0; break;
    case VRS_OP_LT: *out = r == -1; break;
    case VRS_OP_LE: *out = r == -1 || r == 0; break;
    case VRS_OP_GT: *out = r == 1; break;
    default: *out = r == 0 || r == 1; break;
  }
  return true;
}

// The whole operator code within the table that op holds, or -1.
[[gnu::always_inline]] inline int vm_group_op_code(const RValue& op) {
  if (RValue_Kind(&op) != RVK_REAL || !(op.real >= 0 && op.real < VM_OPERATOR_TABLE_SIZE)) return -1;
  const int code = static_cast<int>(op.real);
  return double(code) == op.real ? code : -1;
}

// Operator code op applied to two reals as its table entry answers them,
// without the entry's value copies: the loops' arithmetic and comparisons.
// False when op is no whole code of those entries, the table (entries as
// vm_group_op_entries gives them) no longer holds the start-up's entry for
// it, or the entry would raise; the caller then applies it through
// vm_group_op_apply.
[[gnu::always_inline]] inline bool vm_group_op_reals(const COperatorImpl* table, const RValue& op, double x, double y, double* out) {
  if (!table) return false;
  const int code = vm_group_op_code(op);
  if (!vm_group_op_is_real_code(code) || table[code] != vm_group_op_stock(code)) return false;
  return vm_group_op_real(code, x, y, out);
}
