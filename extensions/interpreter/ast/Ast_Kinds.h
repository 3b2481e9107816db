// The syntax-tree model: the 129 node kinds (vrs_node values) in index
// order, and the factories of the kinds defined so far. A kind whose
// parameters are not given here holds its position alone until the tree
// model defines it.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"

extern const CEnumType g_vrs_node_type;

inline constexpr int VRS_NODE_NUMBER = 1;

// number(h_d, h_value, h_src): a number literal, its value and source text.
CEnumRef vrs_node_number(vrs_pos* d, CTessValue value = {}, CTessValue src = {});
