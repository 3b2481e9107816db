// Applying an operator code of an instruction (h_o) through the operator
// table: the entry at the code's integer value, read with the runner's
// element read, so a code outside the table is its out-of-range error.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

// vm_group_op_funcs[code](left, right); raises what the entry raises.
CTessValue vm_group_op_call(const RValue& code, const RValue& left, const RValue& right);
