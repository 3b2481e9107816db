/*
 * Answers questions about operator codes held in script values: the precedence class comes from
 * the code's high bits, the display name from a search of a small table. The two special codes are
 * in the table as well, so they have names like the operators.
 */
#include "extensions/interpreter/core/Core_Operators.h"

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Math.h"

namespace {
struct COpName {
  int code;
  const char* name;
};
constexpr COpName kNames[] = {
    {VRS_OP_MUL, "Mul"}, {VRS_OP_DIV, "Div"},   {VRS_OP_MOD, "Mod"},   {VRS_OP_IDIV, "IDiv"},
    {VRS_OP_ADD, "Add"}, {VRS_OP_SUB, "Sub"},   {VRS_OP_CCT, "Cct"},   {VRS_OP_SHL, "Shl"},
    {VRS_OP_SHR, "Shr"}, {VRS_OP_OR, "Or"},     {VRS_OP_AND, "And"},   {VRS_OP_XOR, "Xor"},
    {VRS_OP_EQ, "EQ"},   {VRS_OP_NE, "NE"},     {VRS_OP_LT, "LT"},     {VRS_OP_LE, "LE"},
    {VRS_OP_GT, "GT"},   {VRS_OP_GE, "GE"},     {VRS_OP_BAND, "BAnd"}, {VRS_OP_BOR, "BOr"},
    {VRS_OP_SET, "Set"}, {VRS_OP_PRIORITIES, "priorities"},
};
}  // namespace

// 0x12 (18) gives 1 and 0x60 gives 6; the plain assignment's -1 stays -1.
CTessValue vrs_op_get_priority(const RValue& op) { return CTessValue::Int64(RValue_ToInt64(&op) >> 4); }

CTessValue vrs_op_get_name(const RValue& op) {
  for (const COpName& entry : kNames) {
    RValue code = RValue_MakeReal(entry.code);
    // Codes are compared as script numbers within the math epsilon, so a real 16.0 finds "Add".
    // The first match wins.
    if (RValue_Compare(&op, &code, g_MathEpsilon, false) == 0) return CTessValue::String(entry.name);
  }
  return CTessValue();
}
