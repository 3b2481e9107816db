// The alarm pass and the increment and decrement pass.
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/support/Support_Value.h"

CEnumValue* vrs_seek_alarms_check(CEnumValue* node) {
  if (node->Index() != VRS_NODE_FIELD || Seek_Text(*node, "h_fd") != "alarm") return nullptr;
  return Seek_Node(*node, "h_x").get();
}

void Seek_Alarm(CEnumValue& node) {
  int kind = node.Index();
  if (kind != VRS_NODE_INDEX && kind != VRS_NODE_RAW_ID) return;
  CEnumRef x = Seek_Node(node, "h_x");
  CEnumValue* inst = x ? vrs_seek_alarms_check(x.get()) : nullptr;
  if (inst) Seek_Replace(node, vrs_node_alarm(node.NodePos(), CEnumRef(inst), Seek_Node(node, "h_id")));
}

bool vrs_seek_alarms_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  Seek_Alarm(*node);
  return Seek_Continue(node, stack);
}

bool vrs_seek_self_fields_alarms_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  Seek_SelfField(*node);
  Seek_Continue(node, stack);
  // After the children: the alarm pass reads only the field below an
  // index, which the self-fields pass has made by then in either order,
  // and its new node's children have been walked already.
  Seek_Alarm(*node);
  return false;
}

bool vrs_seek_adjfix_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  int kind = node->Index();
  if (kind != VRS_NODE_PREFIX && kind != VRS_NODE_POSTFIX) return Seek_Continue(node, stack);
  CNodePos d = node->NodePos();
  CEnumRef x = Seek_Node(*node, "h_x");
  bool inc = Tess_Truth(Seek_Value(*node, "h_inc").Get());
  bool prefix = kind == VRS_NODE_PREFIX;
  CEnumValue* parent = stack ? stack->At(0) : nullptr;
  bool statement = vrs_node_tools_is_in_block(node, parent);
  if (!prefix && !statement) return Seek_Continue(node, stack);
  CTessValue op = CTessValue::Real(inc ? 16 : 17);
  CEnumRef one = Seek_Number(d, 1);
  CEnumRef replacement;
  switch (x ? x->Index() : -1) {
    case VRS_NODE_DS_MAP:
      replacement = vrs_node_ds_map_aop(d, Seek_Node(*x, "h_lx"), Seek_Node(*x, "h_id"), op, one);
      break;
    case VRS_NODE_DS_LIST:
      replacement = vrs_node_ds_list_aop(d, Seek_Node(*x, "h_lx"), Seek_Node(*x, "h_id"), op, one);
      break;
    case VRS_NODE_DS_GRID:
      replacement =
          vrs_node_ds_grid_aop(d, Seek_Node(*x, "h_lx"), Seek_Node(*x, "h_i1"), Seek_Node(*x, "h_i2"), op, one);
      break;
    case VRS_NODE_KEY_ID:
      replacement = vrs_node_key_id_aop(d, Seek_Node(*x, "h_x"), Seek_Node(*x, "h_id"), op, one);
      break;
    default:
      if (statement) replacement = vrs_node_set_op(d, op, x, one);
      break;
  }
  if (replacement) Seek_Replace(*node, replacement);
  return Seek_Continue(node, stack);
}
