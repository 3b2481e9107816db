// with (a loop over instances: both markers), try/catch, throw, break and
// continue (checked against the markers, rewritten by their construct),
// return, exit (returns 0), wait and fork (its value only when wanted).
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_State.h"

using namespace compile;

namespace {
// Everything is laid out around n, the index of with_next. If the operand takes index 0, with_pre
// is 1, n is 2, a three-instruction body fills 3 to 5, the jump back to 2 is 6, and with_post is p
// = 7.
bool With(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  if (Operand(node, "h_ctx", actions)) return true;
  Emit(actions, vrs_action_with_pre(d));
  // The exit index is unknown until the body has been compiled, so 0 holds the place until Put
  // writes p.
  size_t n = Reserve(actions, vrs_action_with_next(d, Real(0)));
  if (Bracket(node, "h_node", actions, static_cast<double>(n), true)) return true;
  Emit(actions, vrs_action_jump(d, Real(static_cast<double>(n))));
  double p = Here(actions);
  Emit(actions, vrs_action_with_post(d));
  Put(actions, n, vrs_action_with_next(d, Real(p)));
  // A break lands on p, not past it, so with_post still runs; a continue lands on with_next.
  RewriteJumps(actions, static_cast<double>(n), n, static_cast<size_t>(p), p, static_cast<double>(n));
  return false;
}

// With try at 0 and a body at 1 to 3, finally is 4 and catch is 5, so try is given 5. A handler at
// 6 to 8 gives finally the target 9, which takes a body that ended normally past the handler.
bool TryCatch(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  size_t t = Reserve(actions, vrs_action_try(d, Real(0)));
  if (Child(node, "h_node", actions, false)) return true;
  size_t f = Reserve(actions, vrs_action_finally(d, Real(0)));
  Put(actions, t, vrs_action_try(d, Real(Here(actions))));
  CTessValue slot;
  if (!LocalSlot(node, "h_cap", slot)) return true;
  Emit(actions, vrs_action_catch(d, slot));
  if (Child(node, "h_cat", actions, false)) return true;
  Put(actions, f, vrs_action_finally(d, Real(Here(actions))));
  return false;
}

// The emitted target is only the marker of the enclosing construct; RewriteJumps recognises it
// there and puts in the real index.
bool Jump(CEnumValue& node, CActionList& actions, bool is_break) {
  const CTessState& state = Tess();
  double marker = is_break ? state.vrs_compile_curr_break : state.vrs_compile_curr_continue;
  if (!(marker >= 0)) return vrs_compile_error(is_break ? "Cannot `break` here" : "Cannot `continue` here", D(node).Record());
  Emit(actions, is_break ? vrs_action_break(D(node), Real(marker)) : vrs_action_continue(D(node), Real(marker)));
  return false;
}
}  // namespace

bool Compile_Statement(CEnumValue& node, CActionList& actions, bool out) {
  CNodePos d = D(node);
  switch (node.Index()) {
    case VRS_NODE_WITH: return With(node, actions);
    case VRS_NODE_TRY_CATCH: return TryCatch(node, actions);
    case VRS_NODE_BREAK: return Jump(node, actions, true);
    case VRS_NODE_CONTINUE: return Jump(node, actions, false);
    case VRS_NODE_THROW:
      if (Operand(node, "h_x", actions)) return true;
      Emit(actions, vrs_action_throw(d));
      return false;
    case VRS_NODE_RETURN:
      if (Operand(node, "h_v", actions)) return true;
      Emit(actions, vrs_action_return(d));
      return false;
    case VRS_NODE_EXIT:
      // The return instruction takes its value from the stack, so one has to be pushed first.
      Emit(actions, vrs_action_number(d, Real(0)));
      Emit(actions, vrs_action_return(d));
      return false;
    case VRS_NODE_WAIT:
      if (Operand(node, "h_time", actions)) return true;
      Emit(actions, vrs_action_wait(d));
      return false;
    default: Emit(actions, vrs_action_fork(d, CTessValue::Bool(out))); return false;
  }
}
