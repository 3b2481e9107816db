// The five loops. Each sets both markers to its own (the first index of
// its condition for while and for, of its body for the others) while its
// body compiles, and afterwards turns the body's break and continue
// instructions of that marker into jumps. The repeat count stays on the
// stack for the whole loop; every way out of it drops it.
#include "extensions/interpreter/compiler/Compiler_Cases.h"

using namespace compile;

namespace {
bool Repeat(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  if (Operand(node, "h_times", actions)) return true;
  size_t p = Reserve(actions, vrs_action_repeat_pre(d, Real(0)));
  double b = Here(actions);
  if (Bracket(node, "h_node", actions, b, true)) return true;
  double r = Here(actions);
  Emit(actions, vrs_action_repeat_jump(d, Real(b)));
  double end = Here(actions);
  Emit(actions, vrs_action_discard(d));
  RewriteJumps(actions, b, static_cast<size_t>(b), static_cast<size_t>(end), end, r);
  Put(actions, p, vrs_action_repeat_pre(d, Real(Here(actions))));
  return false;
}

bool While(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  double s = Here(actions);
  if (Operand(node, "h_cond", actions)) return true;
  size_t j = Reserve(actions, vrs_action_jump_unless(d, Real(0)));
  if (Bracket(node, "h_node", actions, s, true)) return true;
  Emit(actions, vrs_action_jump(d, Real(s)));
  double e = Here(actions);
  Put(actions, j, vrs_action_jump_unless(d, Real(e)));
  RewriteJumps(actions, s, j, static_cast<size_t>(e), e, s);
  return false;
}

bool DoLoop(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  double b = Here(actions);
  if (Bracket(node, "h_node", actions, b, true)) return true;
  double c = Here(actions);
  if (Operand(node, "h_cond", actions)) return true;
  Emit(actions, node.Index() == VRS_NODE_DO_UNTIL ? vrs_action_jump_unless(d, Real(b)) : vrs_action_jump_if(d, Real(b)));
  RewriteJumps(actions, b, static_cast<size_t>(b), static_cast<size_t>(c), Here(actions), c);
  return false;
}

bool For(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  if (Child(node, "h_pre", actions, false)) return true;
  double s = Here(actions);
  if (Operand(node, "h_cond", actions)) return true;
  size_t j = Reserve(actions, vrs_action_jump_unless(d, Real(0)));
  if (Bracket(node, "h_loop", actions, s, true)) return true;
  double p = Here(actions);
  if (Child(node, "h_post", actions, false)) return true;
  Emit(actions, vrs_action_jump(d, Real(s)));
  double e = Here(actions);
  Put(actions, j, vrs_action_jump_unless(d, Real(e)));
  RewriteJumps(actions, s, j, static_cast<size_t>(p), e, p);
  return false;
}
}  // namespace

bool Compile_Loop(CEnumValue& node, CActionList& actions, bool) {
  switch (node.Index()) {
    case VRS_NODE_REPEAT: return Repeat(node, actions);
    case VRS_NODE_WHILE: return While(node, actions);
    case VRS_NODE_FOR: return For(node, actions);
    default: return DoLoop(node, actions);
  }
}
