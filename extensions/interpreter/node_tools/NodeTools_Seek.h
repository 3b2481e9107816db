// The three walk steps of the tree tools. None descends by itself: a
// callback that wants the grandchildren walks the child it was handed.
//
// vrs_node_tools_seek hands every child of a node to the callback, in field
// order (a switch's label groups as their values, then their block), and
// stops at the first true answer. The node's fields are read before the
// first callback; a list's count is taken once and its elements are read
// at their turn, so a callback that grows or rewrites a list walked at the
// moment neither invalidates the walk nor is walked twice.
//
// vrs_node_tools_seek_all does the same, except that the branching kinds
// hand over only what runs before their branches (a loop its header, an if
// its branches only as its answers allow), every callback gets no stack,
// and it always answers false.
//
// vrs_node_tools_seek_all_out climbs the ancestors from a node and hands
// over, nearest first, what ran before it at every level: the earlier
// statements of a block, the header of a control statement.
#pragma once

#include "extensions/interpreter/support/Support_EnumTree.h"

// Answers true when a callback did. With a stack, node is its nearest
// ancestor while the children are visited (also for a leaf).
bool vrs_node_tools_seek(CEnumValue* node, CSeekStack* stack, CSeekFunc func);
// Always false; the callbacks are called with no stack.
bool vrs_node_tools_seek_all(CEnumValue* node, CSeekStack* stack, CSeekFunc func);
// True at the first true answer; false once the ancestors are used up.
// Throws "Can't seekAllOut over <position> <kind>" at an ancestor of a kind
// it cannot look before (an expression, try_catch, once ...).
bool vrs_node_tools_seek_all_out(CEnumValue* node, const CSeekStack* stack, CSeekFunc func, int depth = 0);
