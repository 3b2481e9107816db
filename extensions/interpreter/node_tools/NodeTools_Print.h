// A syntax tree as indented text, one node a line, each child two spaces
// deeper than its holder:
//
//   LABEL: KIND POSITION NAME=TEXT...
//
// LABEL names the holder's field ("h_a", "h_args[0]", "h_list[0].values[1]",
// "h_list[0].expr"; none for the root); the NAME=TEXT pairs are the node's
// parameters that hold no child, in order (records by their name). An
// absent optional child prints as "NAME: -", an empty list as "NAME: []".
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Enum.h"

// Appends the tree at node, its first line indented by indent spaces.
void NodeTools_AppendTree(std::string& out, const CEnumValue& node, int indent, std::string_view label = {});
