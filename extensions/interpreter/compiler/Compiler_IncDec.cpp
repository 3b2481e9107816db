// ++ and -- in both forms: the target's operands, a copy of them for the
// store, the read, add_int of +1 or -1, a copy of the result beneath the
// store's operands when the value is wanted (the new value before the
// add for prefix, the old one for postfix), and the store. Accessors read
// and write through their registered getter and setter.
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_EnumTools.h"

using namespace compile;

namespace {
// The functions an accessor reads and writes through, with the getter's argument count; the setter
// takes one more, the new value.
struct CAccessorPair {
  const char* getter;
  const char* setter;
  double getter_argc;
};

// Knows only the read kinds, because a ++ or -- target is the readable form of the element. Other
// kinds give null.
const CAccessorPair* PairOf(int kind) {
  static const CAccessorPair key{"variable_struct_get", "variable_struct_set", 2};
  static const CAccessorPair list{"ds_list_find_value", "ds_list_set", 2};
  static const CAccessorPair map{"ds_map_find_value", "ds_map_set", 2};
  static const CAccessorPair grid{"ds_grid_get", "ds_grid_set", 3};
  switch (kind) {
    case VRS_NODE_KEY_ID: return &key;
    case VRS_NODE_DS_LIST: return &list;
    case VRS_NODE_DS_MAP: return &map;
    case VRS_NODE_DS_GRID: return &grid;
    default: return nullptr;
  }
}

}  // namespace

// The switch compiles the target's operands at once but only prepares the four instructions; the
// shared ending emits them in the order that prefix or postfix needs. The stack ends one value
// higher when out is set and level otherwise. A null target is reported as undefined.
bool vrs_compile_prefix_or_postfix(CNodePos pos, CEnumValue* target, bool is_prefix, bool inc, CActionList& actions,
                                   bool out) {
  const double step = inc ? 1 : -1;
  const int kind = target ? target->Index() : -1;
  // dup stays empty for locals and globals, which have no operands on the stack to preserve for
  // the store.
  CEnumRef dup, read, keep, store;
  switch (kind) {
    case VRS_NODE_LOCAL: {
      CTessValue slot;
      if (!LocalSlot(*target, "h_id", slot)) return true;
      // With no operands beneath the value, a plain dup is enough to keep a copy under the one
      // that the store consumes.
      read = vrs_action_local(pos, slot), keep = vrs_action_dup(pos), store = vrs_action_local_set(pos, slot);
      break;
    }
    case VRS_NODE_GLOBAL: {
      CTessValue name = Seek_Value(*target, "h_id");
      read = vrs_action_global(pos, name), keep = vrs_action_dup(pos), store = vrs_action_global_set(pos, name);
      break;
    }
    case VRS_NODE_FIELD: {
      if (Operand(*target, "h_x", actions)) return true;
      CTessValue name = Seek_Value(*target, "h_fd");
      dup = vrs_action_dup(pos), read = vrs_action_field(pos, name);
      // The depth counts the store's operands and the value itself. For a field the stack goes x,
      // then x x after dup, x v after the read and v x v after keep; the store takes x and v and
      // leaves v. One index makes the depth 3, two make it 4.
      keep = vrs_action_dup_in(pos, Real(2)), store = vrs_action_field_set(pos, name);
      break;
    }
    case VRS_NODE_INDEX: case VRS_NODE_RAW_ID:
      if (Operands(*target, {"h_x", "h_id"}, actions)) return true;
      dup = vrs_action_dup2x(pos), read = vrs_action_index(pos);
      keep = vrs_action_dup_in(pos, Real(3)), store = vrs_action_index_set(pos);
      break;
    case VRS_NODE_INDEX2D: case VRS_NODE_RAW_ID2D:
      if (Operands(*target, {"h_x", "h_i1", "h_i2"}, actions)) return true;
      dup = vrs_action_dup3x(pos), read = vrs_action_index2d(pos);
      keep = vrs_action_dup_in(pos, Real(4)), store = vrs_action_index2d_set(pos);
      break;
    case VRS_NODE_KEY_ID: case VRS_NODE_DS_LIST: case VRS_NODE_DS_MAP: case VRS_NODE_DS_GRID: {
      // The case labels are the four kinds PairOf knows, so the dereference cannot meet null. A
      // kind added here must be added there too.
      const CAccessorPair& pair = *PairOf(kind);
      bool grid = kind == VRS_NODE_DS_GRID;
      if (grid ? Operands(*target, {"h_lx", "h_i1", "h_i2"}, actions)
               : Operands(*target, {kind == VRS_NODE_KEY_ID ? "h_x" : "h_lx", "h_id"}, actions))
        return true;
      const CTessState& state = Tess();
      if (!state.vrs_func_script.Has(pair.getter) || !state.vrs_func_script.Has(pair.setter))
        return vrs_compile_error(std::string("Operation not supported - requires ") + pair.getter + " and " +
                                     pair.setter + " functions.",
                                 pos.Record());
      dup = grid ? vrs_action_dup3x(pos) : vrs_action_dup2x(pos);
      // The getter has to push, since the add works on its value. The setter is told not to push,
      // or each ++ would leave an extra value behind.
      read = Compile_CallFunc(pos, pair.getter, pair.getter_argc, Real(0), CTessValue::Bool(true));
      // The getter's arguments are also the operands beneath the value: 2 + 1 gives depth 3, or 3
      // + 1 gives 4 for a grid.
      keep = vrs_action_dup_in(pos, Real(pair.getter_argc + 1));
      store = Compile_CallFunc(pos, pair.setter, pair.getter_argc + 1, Real(0), CTessValue::Bool(false));
      break;
    }
    default: {
      std::string kindName = target ? vrs_std_Kind_enumConstructor(*target) : std::string("undefined");
      return vrs_compile_error("Can't apply " + std::string(is_prefix ? "prefix" : "postfix") + (inc ? "++" : "--") +
                                   " to " + kindName,
                               pos.Record());
    }
  }
  if (dup) Emit(actions, dup);
  Emit(actions, read);
  // Exactly one of the two adds is emitted, before keep for prefix and after it for postfix. With
  // 5 stored, a wanted ++ stores 6 either way, but prefix leaves 6 and postfix leaves 5.
  if (is_prefix) Emit(actions, vrs_action_add_int(pos, Real(step)));
  if (out) Emit(actions, keep);
  if (!is_prefix) Emit(actions, vrs_action_add_int(pos, Real(step)));
  Emit(actions, store);
  return false;
}
