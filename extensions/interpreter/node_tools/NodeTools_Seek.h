// The child walk of the tree tools: a pass's callback on every child of a
// node, with the node as the nearest ancestor on the stack meanwhile.
#pragma once

#include "extensions/interpreter/support/Support_EnumTree.h"

// Calls func(child, stack) on every child of node in field order until one
// answers true; answers the last result (false when node has no child).
// With a stack, node is its nearest ancestor while the children are visited.
bool vrs_node_tools_seek(CEnumValue* node, CSeekStack* stack, CSeekFunc func);
