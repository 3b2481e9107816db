// The identifier resolution pass.
#include <algorithm>
#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Clone.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/seek/Seek_Eval.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
// How many macro expansions may nest inside one another; a deeper chain
// would recurse the walk far into the stack.
constexpr size_t kMacroNesting = 64;

// The nodes of the tree and its depth, each counted no further than limit.
void Measure(const CEnumValue& node, size_t limit, size_t depth, size_t* nodes, size_t* deepest) {
  ++*nodes;
  *deepest = std::max(*deepest, depth);
  if (*nodes > limit || depth > limit) return;
  Enum_ForEachChild(node, [&](CEnumValue* child) {
    Measure(*child, limit, depth + 1, nodes, deepest);
    return *nodes > limit || *deepest > limit;
  });
}

int64_t Bits(double flags) { return std::isfinite(flags) ? static_cast<int64_t>(flags) : 0; }

// The macro's body in place of the identifier, resolved in turn. A macro
// met again inside its own expansion, or a chain too deep, is refused.
bool ExpandMacro(CEnumValue* node, CSeekStack* stack, const std::string& name, const vrs_macro* macro, CNodePos pos) {
  std::vector<std::string>& expanding = Tess().vrs_seek_idents_expanding;
  if (std::find(expanding.begin(), expanding.end(), name) != expanding.end())
    return Seek_Error("Macro `" + name + "` refers to itself", pos.Record());
  // The copy must neither nest deeper than the tree tools follow nor, over
  // the whole check, copy more than the parser's expansions may.
  size_t nodes = 0, deepest = 0;
  Measure(*macro->h_node, std::max(TESS_MACRO_COPY_LIMIT, size_t(TESS_TREE_DEPTH_LIMIT)), 1, &nodes, &deepest);
  size_t above = stack ? static_cast<size_t>(stack->Size()) : 0;
  if (expanding.size() >= kMacroNesting || above + deepest > TESS_TREE_DEPTH_LIMIT) return Seek_Error(TESS_TOO_DEEP, pos.Record());
  size_t& copies = Tess().vrs_seek_idents_copies;
  if (nodes > TESS_MACRO_COPY_LIMIT - std::min(copies, TESS_MACRO_COPY_LIMIT)) return Seek_Error(TESS_MACRO_TOO_LARGE, pos.Record());
  copies += nodes;
  Seek_Replace(*node, vrs_node_tools_clone(macro->h_node.get()));
  ast_vrs_node_tools_ni_concat_pos_rec(node, pos.Record());
  expanding.push_back(name);
  struct Pop {
    std::vector<std::string>& expanding;
    ~Pop() { expanding.pop_back(); }
  } pop{expanding};
  return vrs_seek_idents_proc(node, stack);
}

// A built-in variable: its access, indexed through the enclosing index.
bool BuiltIn(CEnumValue* node, CSeekStack* stack, const std::string& name, double flagValue, CNodePos pos) {
  int64_t flags = Bits(flagValue);
  CTessValue id = CTessValue::String(name);
  if (flags & 4) Seek_Replace(*node, vrs_node_env_fd(pos, vrs_node_self(pos), id));
  else Seek_Replace(*node, vrs_node_env(pos, id));
  if (!stack || stack->Size() == 0) return false;
  CEnumValue* parent = stack->At(0);
  bool indexed = Seek_Node(*parent, "h_x").get() == node;
  if (indexed && parent->Index() == VRS_NODE_INDEX) {
    if (!(flags & 2)) return Seek_Error("`" + name + "` is not an array.", parent->Position());
    Seek_Replace(*parent, vrs_node_env1d(parent->NodePos(), id, Seek_Node(*parent, "h_id")));
    return false;
  }
  if (indexed && parent->Index() == VRS_NODE_INDEX2D)
    return Seek_Error("`" + name + "` is not a 2d array.", parent->Position());
  if (flags & 2) Seek_Replace(*node, vrs_node_env1d(pos, id, Seek_Number(pos, 0)));
  return false;
}
}  // namespace

bool vrs_seek_idents_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  if (node->Index() != VRS_NODE_IDENT) return Seek_Continue(node, stack);
  CTessState& state = Tess();
  CNodePos pos = node->NodePos();
  std::string name = Seek_Text(*node, "h_id");
  if (vrs_script* script = state.vrs_program_seek_script) {
    if (const double* at = script->h_named_args ? script->h_named_args->Find(name) : nullptr) {
      Seek_Replace(*node, vrs_node_arg_const(pos, CTessValue::Real(*at)));
      return Seek_Continue(node, stack);
    }
    if (script->h_local_map.Has(name)) {
      // The identifier's string names the local (equal names share one).
      const CEnumParam* id = node->Field("h_id");
      const auto* text = id ? EnumParam_If<CFieldValue>(id) : nullptr;
      Seek_Replace(*node, vrs_node_local(pos, text && text->IsString() ? text->Held() : CTessValue::String(name)));
      return Seek_Continue(node, stack);
    }
  }
  vrs_program* program = state.vrs_program_seek_inst;
  if (vrs_macro* const* macro = program->h_macro_map.Find(name); macro && (*macro)->h_node)
    return ExpandMacro(node, stack, name, *macro, pos);
  if (const bool* constant = state.vrs_const_map.Find(name); constant && *constant) {
    const CTessValue* value = state.vrs_const_val.Find(name);
    CTessValue held = value ? *value : CTessValue();
    CEnumRef literal = vrs_seek_eval_value_to_node(held.Get(), pos);
    if (!literal)
      return Seek_Error("Cannot create a node for `" + name + "` (" + Tess_CallBuiltin("typeof", {held.Get()}).Text() + ")",
                        pos.Record());
    Seek_Replace(*node, literal);
  } else if (const double* flags = state.vrs_var_flags.Find(name)) {
    if (BuiltIn(node, stack, name, *flags, pos)) return true;
  } else if (vrs_script* const* script = program->h_script_map.Find(name)) {
    Seek_Replace(*node, vrs_node_script(pos, *script));
  } else if (const CTessValue* id = state.vrs_func_script_id.Find(name)) {
    Seek_Replace(*node, vrs_node_native_script(pos, CTessValue::String(name), *id));
  }
  return Seek_Continue(node, stack);
}
