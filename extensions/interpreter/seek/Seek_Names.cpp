// The argument, locals, fields and self-fields passes.
#include <algorithm>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/vm/Vm_Init.h"

double vrs_seek_arguments_counted(vrs_script* script) {
  CTessState& state = Tess();
  if (state.vrs_seek_arguments_pending.erase(script) == 0 || !script->h_node) return script->h_arguments;
  struct Restore {
    CTessState& state;
    CSeekFunc func;
    vrs_script* script;
    ~Restore() {
      state.vrs_program_seek_func = func;
      state.vrs_program_seek_script = script;
    }
  } restore{state, state.vrs_program_seek_func, state.vrs_program_seek_script};
  state.vrs_program_seek_func = vrs_seek_arguments_proc;
  state.vrs_program_seek_script = script;
  vrs_seek_arguments_proc(script->h_node.get(), nullptr);
  return script->h_arguments;
}

namespace {
// A declaration's local gets the next slot, the first time its name is met.
void DeclareLocal(const CEnumValue& node) {
  const char* field = node.Index() == VRS_NODE_VAR_DECL ? "h_name" : node.Index() == VRS_NODE_TRY_CATCH ? "h_cap" : nullptr;
  if (!field) return;
  CTessValue name = Seek_Value(node, field);
  vrs_script* script = Tess().vrs_program_seek_script;
  if (name.IsString() && !script->h_local_map.Has(name.Text())) {
    script->h_local_map.Set(name.Text(), script->h_locals);
    script->h_locals += 1;
  }
}

// The argument pass's part at one node, after its children.
void CountArgument(const CEnumValue& node) {
  if (node.Index() != VRS_NODE_ARG_CONST) return;
  vrs_script* script = Tess().vrs_program_seek_script;
  CTessValue id = Seek_Value(node, "h_id");
  RValue count = RValue_MakeReal(script->h_arguments);
  if (RValue_Compare(&count, id.Ptr(), 0.0, false) > 0 || RValue_Compare(&count, id.Ptr(), 0.0, false) == -2) return;
  // No call passes more than the limit, so no script needs more slots.
  script->h_arguments = std::min(RValue_ToReal(id.Ptr()) + 1, double(VM_CALL_ARGUMENT_LIMIT));
}
}  // namespace

bool vrs_seek_arguments_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  Seek_Continue(node, stack);
  CountArgument(*node);
  return false;
}

bool vrs_seek_locals_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  DeclareLocal(*node);
  return Seek_Continue(node, stack);
}

bool vrs_seek_arguments_locals_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  DeclareLocal(*node);
  Seek_Continue(node, stack);
  CountArgument(*node);
  return false;
}

bool vrs_seek_fields_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  if (node->Index() == VRS_NODE_FIELD) {
    CEnumRef x = Seek_Node(*node, "h_x");
    if (x && x->Index() == VRS_NODE_GLOBAL_REF)
      Seek_Replace(*node, vrs_node_global(node->NodePos(), Seek_Value(*node, "h_fd")));
  }
  return Seek_Continue(node, stack);
}

void Seek_SelfField(CEnumValue& node) {
  if (node.Index() != VRS_NODE_IDENT) return;
  CNodePos d = node.NodePos();
  Seek_Replace(node, vrs_node_field(d, vrs_node_self(d), Seek_Value(node, "h_id")));
}

bool vrs_seek_self_fields_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  Seek_SelfField(*node);
  return Seek_Continue(node, stack);
}
