// The list, map, grid and struct-key accessors: calls of their registered
// getter (reads) and setter (stores), a ds_aop over both for compound
// assignments. The registry is asked before any operand is compiled.
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_State.h"

using namespace compile;

namespace {
// One accessor family: the node field that holds the container, whether two indices follow it, and
// the registry names of the functions that read and write an element.
struct CFamily {
  const char* container;
  bool grid;
  const char* getter;
  const char* setter;
};

// Takes the read kind of a family; a base that is not list, map or grid gets the struct-key entry.
const CFamily& FamilyOf(int base) {
  static const CFamily list{"h_lx", false, "ds_list_find_value", "ds_list_set"};
  static const CFamily map{"h_lx", false, "ds_map_find_value", "ds_map_set"};
  static const CFamily grid{"h_lx", true, "ds_grid_get", "ds_grid_set"};
  static const CFamily key{"h_x", false, "variable_struct_get", "variable_struct_set"};
  return base == VRS_NODE_DS_LIST ? list : base == VRS_NODE_DS_MAP ? map : base == VRS_NODE_DS_GRID ? grid : key;
}
}  // namespace

bool Compile_Accessor(CEnumValue& node, CActionList& actions, bool out) {
  CNodePos d = D(node);
  int kind = node.Index();
  // The bases are tested from the highest down, so this relies on list, map, grid and key
  // following each other in that order in the enum. A kind of VRS_NODE_DS_MAP + 2 gives the map
  // base and form 2.
  int base = kind >= VRS_NODE_KEY_ID ? VRS_NODE_KEY_ID
             : kind >= VRS_NODE_DS_GRID ? VRS_NODE_DS_GRID
             : kind >= VRS_NODE_DS_MAP  ? VRS_NODE_DS_MAP
                                        : VRS_NODE_DS_LIST;
  int form = kind - base;  // 0 read, 1 store, 2 compound
  const CFamily& family = FamilyOf(base);
  const CTessState& state = Tess();
  // The compound form needs both functions: its branch below dereferences both callables without a
  // null test.
  bool registered = form == 0   ? state.vrs_func_script.Has(family.getter)
                    : form == 1 ? state.vrs_func_script.Has(family.setter)
                                : state.vrs_func_script.Has(family.getter) && state.vrs_func_script.Has(family.setter);
  if (!registered) return vrs_compile_error("Accessor not supported", d.Record());
  // Operands go on the stack in the functions' argument order: container, index or indices, then
  // the value for a store.
  if (Operand(node, family.container, actions)) return true;
  if (family.grid ? Operands(node, {"h_i1", "h_i2"}, actions) : Operand(node, "h_id", actions)) return true;
  if (form > 0 && Operand(node, "h_v", actions)) return true;
  // Container plus index makes 2 arguments, or 3 for a grid; a setter takes one more for the
  // value.
  double readArgc = family.grid ? 3 : 2;
  CTessValue wanted = CTessValue::Bool(out);
  if (form == 0) Emit(actions, Compile_CallFunc(d, family.getter, readArgc, Real(0), wanted));
  else if (form == 1) Emit(actions, Compile_CallFunc(d, family.setter, readArgc + 1, Real(0), wanted));
  else
    Emit(actions, vrs_action_ds_aop(d, Seek_Value(node, "h_o"), Real(readArgc + 1), *vrs_func_callable(family.getter),
                                    *vrs_func_callable(family.setter), wanted));
  return false;
}
