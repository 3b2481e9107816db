// Questions about single syntax-tree nodes: where a node was read, the
// statement a chain of one-statement blocks stands for, whether a kind may
// stand as a statement, whether a node stands in a statement position of
// its parent, and the constant a literal holds. None changes a node.
#pragma once

#include <string>

#include "extensions/interpreter/support/Support_Enum.h"

// The text of the node's position; throws "Not an EnumValue" for no node.
std::string vrs_node_tools_get_pos_string(const CEnumValue* node);
// The innermost statement of nested blocks of one statement each, the node
// itself when it is no such block, null for null.
CEnumValue* vrs_node_tools_unpack(CEnumValue* node);
// Whether the node's kind may stand as a statement.
bool vrs_node_tools_is_statement(const CEnumValue* node);
// Whether node stands in a statement position of par (compared by identity).
bool vrs_node_tools_is_in_block(const CEnumValue* node, const CEnumValue* par);
// A new one-element array of the literal's constant, or undefined for a
// node of no constant kind.
CTessValue vrs_node_tools_to_value(const CEnumValue* node);
// Whether the node's kind is a constant kind.
bool vrs_node_tools_has_value(const CEnumValue* node);
