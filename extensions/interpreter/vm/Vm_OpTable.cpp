// The binary-operator table and its eighteen operators.
#include "extensions/interpreter/vm/Vm_OpTable.h"

#include <cstdint>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
CTessValue Adopted(ScopedRValue& value) {
  CTessValue out;
  out.Adopt(value.value());
  return out;
}

// r := a copy of a, then r op= b.
template <RValue* (*Assign)(RValue*, const RValue*)>
CTessValue Compound(const RValue& a, const RValue& b) {
  ScopedRValue r;
  RValue_CopyConstruct(r.value(), &a);
  Assign(r.value(), &b);
  return Adopted(r);
}

// The left operand converted first, then the right.
struct CInt64Pair {
  int64_t x, y;
};
CInt64Pair Int64Pair(const RValue& a, const RValue& b) {
  const int64_t x = RValue_ToInt64(&a);
  return {x, RValue_ToInt64(&b)};
}

CTessValue Truth(bool yes) { return CTessValue::Real(yes ? 1 : 0); }

// Two reals give the real the runner's operator would, without its copy.
bool BothReal(const RValue& a, const RValue& b) { return RValue_Kind(&a) == RVK_REAL && RValue_Kind(&b) == RVK_REAL; }

int Compare(const RValue& a, const RValue& b, bool report) { return RValue_Compare(&a, &b, g_MathEpsilon, report); }
}  // namespace

CTessValue vm_group_op_impl_unknown(const RValue&, const RValue&) { Tess_Throw("No idea how to apply this operator"); }

CTessValue vm_group_op_impl_add(const RValue& a, const RValue& b) {
  if (BothReal(a, b)) return CTessValue::Real(a.real + b.real);
  return Compound<RValue_AddAssign>(a, b);
}
CTessValue vm_group_op_impl_sub(const RValue& a, const RValue& b) {
  if (BothReal(a, b)) return CTessValue::Real(a.real - b.real);
  return Compound<RValue_SubAssign>(a, b);
}
CTessValue vm_group_op_impl_mul(const RValue& a, const RValue& b) {
  if (BothReal(a, b)) return CTessValue::Real(a.real * b.real);
  return Compound<RValue_MulAssign>(a, b);
}
CTessValue vm_group_op_impl_div1(const RValue& a, const RValue& b) {
  if (BothReal(a, b)) return CTessValue::Real(a.real / b.real);
  return Compound<RValue_DivAssign>(a, b);
}
CTessValue vm_group_op_impl_mod(const RValue& a, const RValue& b) {
  if (BothReal(a, b) && b.real != 0.0) return CTessValue::Real(Code_RealRemainder(a.real, b.real));
  return Compound<RValue_ModAssign>(a, b);
}

CTessValue vm_group_op_impl_idiv(const RValue& a, const RValue& b) {
  const int64_t d = RValue_ToInt64(&b);
  const int64_t n = RValue_ToInt64(&a);
  if (d == 0) {
    RuntimeError_Show("Divide by zero");
    return CTessValue::Real(0);  // only while the runner collects errors
  }
  // The quotient of the least int64 by -1 has no int64 form: it wraps, as
  // the runner's own division does, instead of trapping.
  const int64_t q = d == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(n)) : n / d;
  return CTessValue::Real(double(q));
}

CTessValue vm_group_op_impl_and(const RValue& a, const RValue& b) {
  const CInt64Pair p = Int64Pair(a, b);
  return CTessValue::Int64(p.x & p.y);
}
CTessValue vm_group_op_impl_or(const RValue& a, const RValue& b) {
  const CInt64Pair p = Int64Pair(a, b);
  return CTessValue::Int64(p.x | p.y);
}
CTessValue vm_group_op_impl_xor(const RValue& a, const RValue& b) {
  const CInt64Pair p = Int64Pair(a, b);
  return CTessValue::Int64(p.x ^ p.y);
}

CTessValue vm_group_op_impl_shl(const RValue& a, const RValue& b) {
  const CInt64Pair p = Int64Pair(a, b);
  return CTessValue::Int64(static_cast<int64_t>(static_cast<uint64_t>(p.x) << (p.y & 63)));
}
CTessValue vm_group_op_impl_shr(const RValue& a, const RValue& b) {
  const CInt64Pair p = Int64Pair(a, b);
  return CTessValue::Int64(p.x >> (p.y & 63));
}

CTessValue vm_group_op_impl_eq(const RValue& a, const RValue& b) { return Truth(Compare(a, b, false) == 0); }
CTessValue vm_group_op_impl_ne(const RValue& a, const RValue& b) { return Truth(Compare(a, b, false) != 0); }
CTessValue vm_group_op_impl_lt(const RValue& a, const RValue& b) { return Truth(Compare(a, b, true) == -1); }
CTessValue vm_group_op_impl_le(const RValue& a, const RValue& b) {
  const int r = Compare(a, b, true);
  return Truth(r == -1 || r == 0);
}
CTessValue vm_group_op_impl_gt(const RValue& a, const RValue& b) { return Truth(Compare(a, b, true) == 1); }
CTessValue vm_group_op_impl_ge(const RValue& a, const RValue& b) {
  const int r = Compare(a, b, true);
  return Truth(r == 0 || r == 1);
}

std::vector<COperatorImpl> vm_group_op_impl() {
  std::vector<COperatorImpl> table(VM_OPERATOR_TABLE_SIZE, vm_group_op_impl_unknown);
  const std::pair<int, COperatorImpl> own[] = {
      {VRS_OP_ADD, vm_group_op_impl_add}, {VRS_OP_SUB, vm_group_op_impl_sub}, {VRS_OP_MUL, vm_group_op_impl_mul},
      {VRS_OP_DIV, vm_group_op_impl_div1}, {VRS_OP_MOD, vm_group_op_impl_mod}, {VRS_OP_IDIV, vm_group_op_impl_idiv},
      {VRS_OP_AND, vm_group_op_impl_and}, {VRS_OP_OR, vm_group_op_impl_or},    {VRS_OP_XOR, vm_group_op_impl_xor},
      {VRS_OP_SHL, vm_group_op_impl_shl}, {VRS_OP_SHR, vm_group_op_impl_shr},  {VRS_OP_EQ, vm_group_op_impl_eq},
      {VRS_OP_NE, vm_group_op_impl_ne},   {VRS_OP_GT, vm_group_op_impl_gt},    {VRS_OP_GE, vm_group_op_impl_ge},
      {VRS_OP_LT, vm_group_op_impl_lt},   {VRS_OP_LE, vm_group_op_impl_le},
  };
  for (const auto& [code, impl] : own) table[static_cast<size_t>(code)] = impl;
  return table;
}

CTessValue vm_group_op_apply(const RValue& op, const RValue& x, const RValue& y) {
  const std::vector<COperatorImpl>& table = Tess().vm_group_op_funcs;
  // Compiled codes are whole reals within the table.
  const int32_t code = RValue_Kind(&op) == RVK_REAL && op.real >= 0 && op.real < VM_OPERATOR_TABLE_SIZE
                           ? static_cast<int32_t>(op.real)
                           : RValue_ToInt32(&op);
  // The entry is an element read of the table: a code outside it is the
  // read's own error, not the unknown operator's.
  if (code < 0 || static_cast<size_t>(code) >= table.size()) {
    RuntimeError_Show("index out of bounds request %d maximum size is %d", code, static_cast<int>(table.size()));
    return CTessValue();
  }
  return table[static_cast<size_t>(code)](x, y);
}
