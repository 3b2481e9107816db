// Binary and unary operators, assignments to arguments, and ++/-- (handed
// to vrs_compile_prefix_or_postfix). Concatenation and (in)equality have
// instructions of their own; && and || jump over their right operand.
#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/support/Support_EnumTools.h"

using namespace compile;

namespace {
// The short-circuit form: a, then the jump past b that keeps a's value.
bool ShortCircuit(CEnumValue& node, CActionList& actions, bool is_and) {
  CNodePos d = D(node);
  if (Operand(node, "h_a", actions)) return true;
  // The jump has to stand between the operands, before b's length is known, so it is reserved with
  // target 0 and replaced below.
  size_t p = Reserve(actions, is_and ? vrs_action_bool_and(d, Real(0)) : vrs_action_bool_or(d, Real(0)));
  if (Operand(node, "h_b", actions)) return true;
  // The target is the first index after b. With a at 10, the jump at 11 and b at 12 and 13, it
  // becomes 14.
  Put(actions, p, is_and ? vrs_action_bool_and(d, Real(Here(actions))) : vrs_action_bool_or(d, Real(Here(actions))));
  return false;
}

// Leaves one value. The logical operators must branch off before the operands are compiled,
// because the common path evaluates both sides unconditionally.
bool Binary(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  CTessValue o = Seek_Value(node, "h_o");
  if (IsNumberEqual(o.Get(), VRS_OP_BAND)) return ShortCircuit(node, actions, true);
  if (IsNumberEqual(o.Get(), VRS_OP_BOR)) return ShortCircuit(node, actions, false);
  if (Operands(node, {"h_a", "h_b"}, actions)) return true;
  if (IsNumberEqual(o.Get(), VRS_OP_CCT)) Emit(actions, vrs_action_concat(d));
  else if (IsNumberEqual(o.Get(), VRS_OP_EQ)) Emit(actions, vrs_action_equ_op(d));
  else if (IsNumberEqual(o.Get(), VRS_OP_NE)) Emit(actions, vrs_action_neq_op(d));
  else Emit(actions, vrs_action_bin_op(d, o));
  return false;
}

// Only argument targets are left as set_op by the assignment pass.
bool Assignment(CEnumValue& node, CActionList& actions) {
  // VRS_OP_SET marks a plain store; any other operator makes it a compound one and is carried in
  // the instruction.
  CNodePos d = D(node);
  CEnumRef target = Seek_Node(node, "h_a");
  CTessValue o = Seek_Value(node, "h_o");
  bool plain = IsNumberEqual(o.Get(), VRS_OP_SET);
  int kind = target ? target->Index() : -1;
  // A constant argument index travels inside the instruction, so the new value is the only operand
  // on the stack.
  if (kind == VRS_NODE_ARG_CONST) {
    CTessValue i = Seek_Value(*target, "h_id");
    if (Operand(node, "h_b", actions)) return true;
    Emit(actions, plain ? vrs_action_arg_const_set(d, i) : vrs_action_arg_const_aop(d, o, i));
    return false;
  }
  // A computed index is compiled before the value and lies beneath it.
  if (kind == VRS_NODE_ARG_INDEX) {
    if (Operand(*target, "h_id", actions) || Operand(node, "h_b", actions)) return true;
    Emit(actions, plain ? vrs_action_arg_index_set(d) : vrs_action_arg_index_aop(d, o));
    return false;
  }
  // Reached for a target of another kind as well as for a missing one, which is named undefined.
  return vrs_compile_error("Cannot set " + (target ? vrs_std_Kind_enumConstructor(*target) : std::string("undefined")), d.Record());
}
}  // namespace

// Only ++ and -- look at out. Unary and binary operators leave their value even when it is not
// wanted, and assignments to arguments are refused as values before they get here.
bool Compile_Operator(CEnumValue& node, CActionList& actions, bool out) {
  switch (node.Index()) {
    case VRS_NODE_PREFIX: case VRS_NODE_POSTFIX: {
      CEnumRef target = Seek_Node(node, "h_x");
      bool inc = Tess_Truth(Seek_Value(node, "h_inc").Get());
      // The position passed is that of the ++ or -- node, not of its target, so errors and
      // instructions point at the operator.
      return vrs_compile_prefix_or_postfix(D(node), target.get(), node.Index() == VRS_NODE_PREFIX, inc, actions, out);
    }
    case VRS_NODE_UN_OP:
      if (Operand(node, "h_x", actions)) return true;
      Emit(actions, vrs_action_un_op(D(node), Seek_Value(node, "h_o")));
      return false;
    case VRS_NODE_BIN_OP: return Binary(node, actions);
    default: return Assignment(node, actions);
  }
}
