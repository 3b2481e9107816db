// Array elements with one or two indices, plain and raw alike: the array,
// the indices, the value or operand, and one instruction that consumes
// them (reads leave the element whatever out says).
#include "extensions/interpreter/compiler/Compiler_Cases.h"

using namespace compile;

bool Compile_Element(CEnumValue& node, CActionList& actions, bool) {
  CNodePos d = D(node);
  int kind = node.Index();
  // The raw forms are the plain ones, ten kinds further on.
  if (kind >= VRS_NODE_RAW_ID) kind -= VRS_NODE_RAW_ID - VRS_NODE_INDEX;
  bool two = kind >= VRS_NODE_INDEX2D;
  int form = kind - (two ? VRS_NODE_INDEX2D : VRS_NODE_INDEX);  // 0 read, 1 store, 2 compound
  if (two ? Operands(node, {"h_x", "h_i1", "h_i2"}, actions) : Operands(node, {"h_x", "h_id"}, actions)) return true;
  if (form > 0 && Operand(node, "h_v", actions)) return true;
  CTessValue o = Seek_Value(node, "h_o");
  if (two) Emit(actions, form == 0 ? vrs_action_index2d(d) : form == 1 ? vrs_action_index2d_set(d) : vrs_action_index2d_aop(d, o));
  else Emit(actions, form == 0 ? vrs_action_index(d) : form == 1 ? vrs_action_index_set(d) : vrs_action_index_aop(d, o));
  return false;
}
