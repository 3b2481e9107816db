// The binary-operator table that bin_op and every compound assignment
// apply their operator through: 112 entries indexed by operator code, 17
// of them an operator of their own, every other the unknown entry. Each
// entry takes (left, right), changes neither, and answers a new value; a
// run-time error of the runner inside it leaves as a script exception.
#pragma once

#include <vector>

#include "extensions/interpreter/core/Core_State.h"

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
// outside it is unknown.
CTessValue vm_group_op_apply(const RValue& op, const RValue& x, const RValue& y);
