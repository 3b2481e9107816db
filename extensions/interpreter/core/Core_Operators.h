// Operator codes: the number every binary operator and the operator part
// of every assignment is known by. The high four bits are the precedence
// class (0 binds tightest, 6 loosest); -1 is a plain assignment and 7 the
// number of classes.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

enum EVrsOp : int {
  VRS_OP_MUL = 0x00, VRS_OP_DIV = 0x01, VRS_OP_MOD = 0x02, VRS_OP_IDIV = 0x03,
  VRS_OP_ADD = 0x10, VRS_OP_SUB = 0x11, VRS_OP_CCT = 0x12,
  VRS_OP_SHL = 0x20, VRS_OP_SHR = 0x21,
  VRS_OP_OR = 0x30, VRS_OP_AND = 0x31, VRS_OP_XOR = 0x32,
  VRS_OP_EQ = 0x40, VRS_OP_NE = 0x41, VRS_OP_LT = 0x42, VRS_OP_LE = 0x43, VRS_OP_GT = 0x44, VRS_OP_GE = 0x45,
  VRS_OP_BAND = 0x50, VRS_OP_BOR = 0x60,
  VRS_OP_SET = -1,
  VRS_OP_PRIORITIES = 7,
};

// The precedence class: op as a 64-bit integer shifted right by 4 (sign
// kept), as an int64 value.
CTessValue vrs_op_get_priority(const RValue& op);
// The code's display name ("Add", "Set", "priorities" ...), or undefined.
CTessValue vrs_op_get_name(const RValue& op);
