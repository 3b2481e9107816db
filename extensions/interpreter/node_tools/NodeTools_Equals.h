// Structural equality of syntax trees: the same kinds in the same shape,
// holding the same names, constants and operators, wherever in the source
// they were read (positions never take part). The assignment pass asks it
// whether an expression is the array an earlier store wrote to.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"

// Either may be null (no node), which equals nothing.
bool vrs_node_tools_equals(const CEnumValue* a, const CEnumValue* b);
// Same length, elements pairwise equal; two missing lists are equal.
bool vrs_node_tools_equals_list(const CEnumList* a, const CEnumList* b);
