// The three kind tables behind the node shape questions.
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"

#include "Files/Code/Array.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_EnumTools.h"

namespace {
// Answers questions about one node from its kind index, mostly through small tables that the
// public functions consult after a null check. The statement and constant questions are plain
// lookups, while vrs_node_tools_is_in_block also compares the node with the one field its parent's
// entry excludes. The defaults answer no, so a new kind needs an entry here before it counts as a
// statement, a block parent or a constant.
bool IsStatementKind(int kind) {
  switch (kind) {
    case VRS_NODE_CALL: case VRS_NODE_PREFIX: case VRS_NODE_POSTFIX: case VRS_NODE_SET_OP:
    case VRS_NODE_VAR_DECL: case VRS_NODE_BLOCK: case VRS_NODE_IF_THEN: case VRS_NODE_SWITCH:
    case VRS_NODE_WAIT: case VRS_NODE_WHILE: case VRS_NODE_DO_UNTIL: case VRS_NODE_DO_WHILE:
    case VRS_NODE_REPEAT: case VRS_NODE_FOR: case VRS_NODE_WITH: case VRS_NODE_RETURN:
    case VRS_NODE_EXIT: case VRS_NODE_BREAK: case VRS_NODE_CONTINUE: case VRS_NODE_DEBUGGER:
    case VRS_NODE_TRY_CATCH: case VRS_NODE_THROW:
      return true;
    default:
      return false;
  }
}

// The field of a block parent that is no statement position: "" for a
// block (every place is one), null for a kind that is no block parent.
const char* NonStatementField(int kind) {
  // A for loop excludes only h_cond, so its h_pre counts as a statement position.
  switch (kind) {
    case VRS_NODE_BLOCK: return "";
    case VRS_NODE_IF_THEN: case VRS_NODE_WHILE: case VRS_NODE_DO_UNTIL: case VRS_NODE_DO_WHILE:
    case VRS_NODE_FOR:
      return "h_cond";
    case VRS_NODE_SWITCH: return "h_expr";
    case VRS_NODE_REPEAT: return "h_times";
    default: return nullptr;
  }
}

// Keep these kinds the same as the cases in vrs_node_tools_to_value, so that a node counted as
// constant here also yields an array there.
bool IsConstantKind(int kind) {
  return kind == VRS_NODE_UNDEFINED || kind == VRS_NODE_NUMBER || kind == VRS_NODE_CSTRING ||
         kind == VRS_NODE_ENUM_CTR;
}

// The wrapping tells two answers apart: the constant undefined is an array holding undefined,
// while no constant is undefined itself.
CTessValue ArrayOfOne(const RValue& value) {
  CTessValue array = CTessValue::NewArray(1);
  RValue_Assign(&array.Get().arr->m_items[0], &value);
  return array;
}
}  // namespace

std::string vrs_node_tools_get_pos_string(const CEnumValue* node) {
  // The call does not return for a null node, which is what makes the dereference below it valid.
  if (!node) vrs_std_lyre_enum_tools_getParameter(g_UndefinedValue, 0);  // throws
  CEnumParam pos = vrs_std_lyre_enum_tools_getParameter(*node, 0);
  const auto* at = EnumParam_If<vrs_pos*>(&pos);
  return at && *at ? (*at)->h_to_string() : std::string("undefined");
}

CEnumValue* vrs_node_tools_unpack(CEnumValue* node) {
  // A block in a block around one call gives the call. A block of no or several statements is
  // returned as it is, and a null element ends the loop and is returned as null.
  while (node && node->Index() == VRS_NODE_BLOCK) {
    const auto* list = EnumParam_If<CEnumListRef>(&node->Param(1));
    if (!list || !*list || (*list)->items.size() != 1) return node;
    node = (*list)->items[0].get();
  }
  return node;
}

bool vrs_node_tools_is_statement(const CEnumValue* node) { return node && IsStatementKind(node->Index()); }

bool vrs_node_tools_is_in_block(const CEnumValue* node, const CEnumValue* par) {
  if (!par) return false;
  const char* field = NonStatementField(par->Index());
  if (!field) return false;
  if (!*field) return true;
  const CEnumParam* held = par->Field(field);
  const auto* child = held ? EnumParam_If<CEnumRef>(held) : nullptr;
  const CEnumValue* excluded = child ? child->get() : nullptr;
  // Node is not looked up among the children of par, so the caller must pass its real parent. If
  // the field holds nothing, excluded is null and only a null node answers false.
  return node != excluded;
}

CTessValue vrs_node_tools_to_value(const CEnumValue* node) {
  if (!node) return CTessValue();
  switch (node->Index()) {
    case VRS_NODE_UNDEFINED:
      return ArrayOfOne(g_UndefinedValue);
    case VRS_NODE_NUMBER:
    case VRS_NODE_CSTRING:
      return ArrayOfOne(node->ValueAt(1));
    case VRS_NODE_ENUM_CTR: {
      // An enum member whose record is absent or of another type still counts as a constant and
      // gives an array with undefined in it.
      const auto* record = EnumParam_If<CTessRecord*>(&node->Param(2));
      const auto* member = record ? dynamic_cast<const vrs_enum_ctr*>(*record) : nullptr;
      return ArrayOfOne(member ? member->h_value.Get() : g_UndefinedValue);
    }
    default:
      return CTessValue();
  }
}

bool vrs_node_tools_has_value(const CEnumValue* node) { return node && IsConstantKind(node->Index()); }
