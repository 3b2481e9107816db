// Locals (by slot), globals and fields (by name), alarms (instance and
// number on the stack) and the engine's variables (by the accessor the
// registry holds now; their stores also carry the type checker). Each
// kind compiles its operands, the value last, and appends one
// instruction; reads always leave a value, stores never.
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_State.h"

using namespace compile;

namespace {
// The lookup happens once, at compile time, so a later change of the registry entry does not alter
// instructions already made. An unknown name gives undefined and no error is recorded here.
CTessValue Accessor(const CEnumValue& node) {
  const CTessValue* ref = Tess().vrs_var_refs.Find(Seek_Text(node, "h_id"));
  return ref ? *ref : CTessValue();
}

// The table stores pointers, so there are two ways to have no checker, a missing entry and a null
// pointer, and both become undefined.
CTessValue Checker(const CEnumValue& node) {
  const CTypeChecker* const* checker = Tess().vrs_var_types.Find(Seek_Text(node, "h_id"));
  return checker && *checker ? CTessValue(vrs_type_check_value(*checker)) : CTessValue();
}

// A read has no value operand; the two stores push theirs before the slot is resolved. For x += 2
// the list gets the number 2, then local_aop holding the operator and the slot of x.
bool Local(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  int kind = node.Index();
  if (kind != VRS_NODE_LOCAL && Operand(node, "h_val", actions)) return true;
  CTessValue slot;
  if (!LocalSlot(node, "h_id", slot)) return true;
  if (kind == VRS_NODE_LOCAL) Emit(actions, vrs_action_local(d, slot));
  else if (kind == VRS_NODE_LOCAL_SET) Emit(actions, vrs_action_local_set(d, slot));
  else Emit(actions, vrs_action_local_aop(d, Seek_Value(node, "h_op"), slot));
  return false;
}
}  // namespace

// The wanted flag is ignored, so a read leaves its value even in statement position and the caller
// must discard it.
bool Compile_Variable(CEnumValue& node, CActionList& actions, bool) {
  CNodePos d = D(node);
  switch (node.Index()) {
    case VRS_NODE_LOCAL: case VRS_NODE_LOCAL_SET: case VRS_NODE_LOCAL_AOP: return Local(node, actions);
    case VRS_NODE_GLOBAL: Emit(actions, vrs_action_global(d, Seek_Value(node, "h_id"))); return false;
    case VRS_NODE_GLOBAL_SET:
      if (Operand(node, "h_val", actions)) return true;
      Emit(actions, vrs_action_global_set(d, Seek_Value(node, "h_id")));
      return false;
    case VRS_NODE_GLOBAL_AOP:
      if (Operand(node, "h_val", actions)) return true;
      Emit(actions, vrs_action_global_aop(d, Seek_Value(node, "h_op"), Seek_Value(node, "h_id")));
      return false;
    case VRS_NODE_FIELD:
      if (Operand(node, "h_x", actions)) return true;
      Emit(actions, vrs_action_field(d, Seek_Value(node, "h_fd")));
      return false;
    // Object first, value on top: a.b = 3 pushes a, then 3, and field_set carries the name b.
    // Swapping the operands would make the instruction take the value for the object.
    case VRS_NODE_FIELD_SET:
      if (Operands(node, {"h_x", "h_val"}, actions)) return true;
      Emit(actions, vrs_action_field_set(d, Seek_Value(node, "h_fd")));
      return false;
    case VRS_NODE_FIELD_AOP:
      if (Operands(node, {"h_x", "h_val"}, actions)) return true;
      Emit(actions, vrs_action_field_aop(d, Seek_Value(node, "h_op"), Seek_Value(node, "h_fd")));
      return false;
    case VRS_NODE_ALARM:
      if (Operands(node, {"h_x", "h_i"}, actions)) return true;
      Emit(actions, vrs_action_alarm(d));
      return false;
    // Three operands deep: instance, alarm number, then value. The compound form below uses the
    // same order and adds only the operator to the instruction.
    case VRS_NODE_ALARM_SET:
      if (Operands(node, {"h_x", "h_i", "h_v"}, actions)) return true;
      Emit(actions, vrs_action_alarm_set(d));
      return false;
    case VRS_NODE_ALARM_AOP:
      if (Operands(node, {"h_x", "h_i", "h_v"}, actions)) return true;
      Emit(actions, vrs_action_alarm_aop(d, Seek_Value(node, "h_op")));
      return false;
    case VRS_NODE_ENV: Emit(actions, vrs_action_env(d, Accessor(node))); return false;
    // A plain store carries the checker beside the accessor; the compound form passes only
    // operator and accessor.
    case VRS_NODE_ENV_SET:
      if (Operand(node, "h_val", actions)) return true;
      Emit(actions, vrs_action_env_set(d, Accessor(node), Checker(node)));
      return false;
    case VRS_NODE_ENV_AOP:
      if (Operand(node, "h_val", actions)) return true;
      Emit(actions, vrs_action_env_aop(d, Seek_Value(node, "h_op"), Accessor(node)));
      return false;
    // The indexed forms push the index before any value, so a store finds the value on top and the
    // index beneath it.
    case VRS_NODE_ENV1D:
      if (Operand(node, "h_k", actions)) return true;
      Emit(actions, vrs_action_env1d(d, Accessor(node)));
      return false;
    case VRS_NODE_ENV1D_SET:
      if (Operands(node, {"h_k", "h_val"}, actions)) return true;
      Emit(actions, vrs_action_env1d_set(d, Accessor(node), Checker(node)));
      return false;
    case VRS_NODE_ENV1D_AOP:
      if (Operands(node, {"h_k", "h_val"}, actions)) return true;
      Emit(actions, vrs_action_env1d_aop(d, Seek_Value(node, "h_op"), Accessor(node)));
      return false;
    // Unlike the other compile functions here, an unlisted kind is an error naming the kind, not a
    // fallback to some instruction.
    default: return vrs_compile_error("Cannot compile " + std::string(node.ArgsKind().name), d.Record());
  }
}
