// Blocks (the last statement takes the block's out), if statements and the
// conditional operator. Forward jumps are appended with the target 0 and
// replaced by the same kind with the final target once it is known.
#include "extensions/interpreter/compiler/Compiler_Cases.h"

using namespace compile;

namespace {
bool Block(CEnumValue& node, CActionList& actions, bool out) {
  CEnumListRef nodes = Seek_List(node, "h_nodes");
  size_t n = Seek_Count(nodes);
  for (size_t i = 0; i < n; ++i) {
    if (i + TESS_PREFETCH_AHEAD < n) Enum_Prefetch(nodes->items[i + TESS_PREFETCH_AHEAD].get());
    if (vrs_compile_node(nodes->items[i].get(), actions, i + 1 == n && out)) return true;
  }
  return false;
}

// if (ternary: both branches with the node's out, the else always there).
bool Conditional(CEnumValue& node, CActionList& actions, bool branch_out) {
  CNodePos d = D(node);
  if (Operand(node, "h_cond", actions)) return true;
  size_t j1 = Reserve(actions, vrs_action_jump_unless(d, Real(0)));
  if (Child(node, "h_then", actions, branch_out)) return true;
  if (!Seek_Node(node, "h_not")) {
    Put(actions, j1, vrs_action_jump_unless(d, Real(Here(actions))));
    return false;
  }
  size_t j2 = Reserve(actions, vrs_action_jump(d, Real(0)));
  Put(actions, j1, vrs_action_jump_unless(d, Real(Here(actions))));
  if (Child(node, "h_not", actions, branch_out)) return true;
  Put(actions, j2, vrs_action_jump(d, Real(Here(actions))));
  return false;
}
}  // namespace

bool Compile_Conditional(CEnumValue& node, CActionList& actions, bool out) {
  switch (node.Index()) {
    case VRS_NODE_BLOCK: return Block(node, actions, out);
    case VRS_NODE_IF_THEN: return Conditional(node, actions, false);
    default: return Conditional(node, actions, out);
  }
}
