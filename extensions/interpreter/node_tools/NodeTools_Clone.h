// Deep copies of syntax trees, as macros are expanded: every node of the
// copy is new, made by its kind's factory, with the positions and plain
// values of the original (Enum_Clone, by the modes of the node table).
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"

// A copy of the tree at node; no node (undefined) for a kind index outside
// the 129 kinds. Throws the exception record of "Not an EnumValue" when node,
// or a child the tree requires, is no node.
CEnumRef vrs_node_tools_clone(const CEnumValue* node);
// No node for no node, else vrs_node_tools_clone.
CEnumRef vrs_node_tools_clone_opt(const CEnumValue* node);
