// The syntax-tree model: the 129 node kinds (vrs_node values) in index
// order and their factories vrs_node_<kind>(h_d, further parameters...),
// typed by mode: a node parameter takes a node, a list a node list, a
// record parameter a record. Missing trailing parameters are undefined. A
// list handed to a factory is shared, not copied, so statements appended to
// a block's list later are the block's own.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_EnumList.h"

extern const CEnumType g_vrs_node_type;

#define QZ_KIND(index, UPPER, name, ...) inline constexpr int VRS_NODE_##UPPER = index;
#include "extensions/interpreter/ast/Ast_KindList.h"

#define QZ_KIND(index, UPPER, name, ...) CEnumRef vrs_node_##name(CNodePos h_d = {} QZ_ENUM_DECLS(__VA_ARGS__));
#include "extensions/interpreter/ast/Ast_KindList.h"
