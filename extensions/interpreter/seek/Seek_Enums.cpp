// The enum values pass and the enum fields pass.
#include <cmath>
#include <optional>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/node_tools/NodeTools_Seek.h"
#include "extensions/interpreter/seek/Seek_Eval.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
bool IsEnumNumber(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

// The identifier pass over a member's expression, with no current script.
void ResolveNames(CEnumValue* expression) {
  CTessState& state = Tess();
  CSeekFunc saved = state.vrs_program_seek_func;
  state.vrs_program_seek_func = vrs_seek_idents_proc;
  state.vrs_program_seek_script = nullptr;
  struct Restore {
    CTessState& state;
    CSeekFunc saved;
    ~Restore() { state.vrs_program_seek_func = saved; }
  } restore{state, saved};
  CSeekStack stack;
  vrs_seek_idents_proc(expression, &stack);
}

// What numbering an enum on the spot costs the native stack beyond the
// walk it starts from, in levels of a tree walk (measured: under the
// sanitizers a chain of enums each one level down costs about five).
constexpr int kOnTheSpotLevels = 4;

// Numbers the enum on the spot, from a member's walk at this depth. Each
// one nests a member's walk inside the walk that met it, so the depths
// they began at add up; past the depth the tree tools follow, the chain is
// refused rather than followed down the native stack.
bool ValuesOnTheSpot(vrs_enum* e, int depth, CNodePos pos) {
  CTessState& state = Tess();
  const int cost = depth + kOnTheSpotLevels;
  if (state.vrs_seek_enum_depth + cost > TESS_TREE_DEPTH_LIMIT) {
    state.vrs_seek_enum_too_deep = true;
    return Seek_Error(TESS_TOO_DEEP, pos.Record());
  }
  state.vrs_seek_enum_depth += cost;
  struct Leave {
    CTessState& state;
    int cost;
    ~Leave() { state.vrs_seek_enum_depth -= cost; }
  } leave{state, cost};
  vrs_seek_enum_values_proc_one(e);
  return state.vrs_seek_enum_too_deep;
}
}  // namespace

bool vrs_seek_enum_values_proc() {
  for (vrs_enum* e : Tess().vrs_program_seek_inst->h_enum_array)
    if (vrs_seek_enum_values_proc_one(e)) return true;
  return false;
}

bool vrs_seek_enum_values_proc_one(vrs_enum* e) {
  e->h_has_values = true;
  double next = 0;
  for (vrs_enum_ctr* member : e->h_ctr_list) {
    if (!member->h_node) {
      member->h_value = CTessValue::Real(next);
      next += 1;
      continue;
    }
    // Errors of these three steps are judged by the value they leave.
    CEnumRef expression = member->h_node;
    ResolveNames(expression.get());
    CSeekStack walk;  // its depth is what an enum numbered on the spot from here costs
    vrs_seek_enum_fields_proc_one(expression.get(), &walk);
    if (Tess().vrs_seek_enum_too_deep) return true;  // the refusal stays the error
    vrs_seek_eval_eval(expression.get());
    CTessValue v = vrs_seek_eval_node_to_value(member->h_node.get());
    if (!IsEnumNumber(v.Get())) {
      if (!vrs_seek_eval_is_invalid(v)) return Seek_Error("Enum values should be integer", member->h_node->Position());
      return Seek_Error("Enum values should be constant" + vrs_std_Kind_enumConstructor(*member->h_node),
                        member->h_node->Position());
    }
    double value = std::floor(RValue_ToReal(v.Ptr()));
    member->h_value = CTessValue::Real(value);
    next = value + 1;
  }
  return false;
}

bool vrs_seek_enum_fields_proc(CEnumValue* node, CSeekStack* stack) { return vrs_seek_enum_fields_proc_one(node, stack); }

bool vrs_seek_enum_fields_proc_one(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  if (node->Index() == VRS_NODE_FIELD) {
    CTessState& state = Tess();
    CNodePos d = node->NodePos();
    CEnumRef x = Seek_Node(*node, "h_x");
    std::string name = Seek_Text(*node, "h_fd");
    vrs_enum* e = nullptr;
    std::string id;
    if (x && x->Index() == VRS_NODE_IDENT) {
      id = Seek_Text(*x, "h_id");
      vrs_enum* const* own = state.vrs_program_seek_inst->h_enum_map.Find(id);
      vrs_enum* const* builtin = own ? nullptr : state.vrs_enum_map.Find(id);
      e = own ? *own : builtin ? *builtin : nullptr;
    }
    if (e) {
      if (!e->h_has_values && ValuesOnTheSpot(e, stack ? stack->Size() : 0, d)) return true;
      vrs_enum_ctr* const* member = e->h_ctr_map.Find(name);
      if (!member) return Seek_Error("Enum `" + id + "` does not contain field `" + name + "`", d.Record());
      if ((*member)->h_value.IsUndefined()) return Seek_Error("Recursive enum reference to " + id + "." + name, d.Record());
      Seek_Replace(*node, vrs_node_number(d, (*member)->h_value));
      return false;
    }
    const double* flags = state.vrs_var_flags.Find(name);
    if (flags && !(static_cast<int64_t>(*flags) & 4))
      return Seek_Error("`" + name + "` is not an instance-specific variable.", d.Record());
  }
  return vrs_node_tools_seek(node, stack, vrs_seek_enum_fields_proc_one);
}
