// Literals, self/other/global, references to scripts, constants and game
// scripts, argument reads, array and struct literals, local declarations,
// `in`, and the instructions that make a target hold an array. Only the
// four literal kinds leave out their instruction when no value is wanted.
#include "Files/Code/Array.h"
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_State.h"

using namespace compile;

namespace {
// Answering false with nothing appended is success: an unwanted literal has no effect, so it can
// vanish without leaving the stack unbalanced.
bool Literal(CEnumValue& node, CActionList& actions, bool out) {
  if (!out) return false;
  CNodePos d = D(node);
  switch (node.Index()) {
    case VRS_NODE_UNDEFINED: Emit(actions, vrs_action_undefined(d)); break;
    case VRS_NODE_NUMBER: Emit(actions, vrs_action_number(d, Seek_Value(node, "h_value"))); break;
    case VRS_NODE_CSTRING: Emit(actions, vrs_action_cstring(d, Seek_Value(node, "h_value"))); break;
    default: Emit(actions, vrs_action_const(d, Seek_Value(node, "h_value"))); break;
  }
  return false;
}

// The instruction carries the element count because the stack alone does not show where the
// literal begins: three elements give their three operands, then array_decl with 3. An empty
// literal is array_decl with 0.
bool ArrayLiteral(CEnumValue& node, CActionList& actions) {
  if (ListOperands(node, "h_values", actions)) return true;
  Emit(actions, vrs_action_array_decl(D(node), Real(ListCount(node, "h_values"))));
  return false;
}

// Values go on the stack in source order, and entry i of the fields array describes value i, so
// both must keep the same order. For a literal with a = 1 and f = a function literal, the records
// are a with bindFunc false and f with bindFunc true.
bool ObjectLiteral(CEnumValue& node, CActionList& actions) {
  CEnumListRef values = Seek_List(node, "h_values");
  const CEnumParam* keysParam = node.Field("h_keys");
  const auto* keys = keysParam ? EnumParam_If<CKeyListRef>(keysParam) : nullptr;
  size_t n = Seek_Count(values);
  CTessValue fields = CTessValue::NewArray(static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    CEnumValue* value = values->items[i].get();
    if (vrs_compile_node(value, actions, true)) return true;
    // A key list that is absent or shorter than the values gives the remaining fields an empty
    // name instead of reading past its end.
    std::string key = keys && *keys && i < (*keys)->keys.size() ? (*keys)->keys[i] : std::string();
    CTessValue field = vrs_object_decl_field(key, value && value->Index() == VRS_NODE_FUNC_LITERAL);
    RValue_Assign(&fields.Get().arr->m_items[i], field.Ptr());
  }
  Emit(actions, vrs_action_object_decl(D(node), fields));
  return false;
}

// The name is resolved while compiling and the instruction carries the value, so the constant must
// be registered before the script is compiled, and running it needs no lookup.
bool Constant(CEnumValue& node, CActionList& actions) {
  std::string name = Seek_Text(node, "h_id");
  const CTessValue* value = Tess().vrs_const_val.Find(name);
  if (!value) return vrs_compile_error("Unknown constant `" + name + "`", D(node).Record());
  Emit(actions, vrs_action_const(D(node), *value));
  return false;
}

// The cast gives null both for a missing record and for one that is not a script; the instruction
// then carries undefined as its name and no error is recorded.
bool ScriptReference(CEnumValue& node, CActionList& actions) {
  auto* script = dynamic_cast<vrs_script*>(Seek_Record(node, "h_ref"));
  CTessValue name = script ? CTessValue::String(script->h_name) : CTessValue();
  Emit(actions, vrs_action_func_literal(D(node), name));
  return false;
}

// A declaration without an initial value appends nothing, so the slot keeps whatever it held. With
// one, as in var x = 5, the number is pushed first and local_set then stores it.
bool Declaration(CEnumValue& node, CActionList& actions) {
  if (!Seek_Node(node, "h_value")) return false;
  CTessValue slot;
  if (Operand(node, "h_value", actions) || !LocalSlot(node, "h_name", slot)) return true;
  Emit(actions, vrs_action_local_set(D(node), slot));
  return false;
}

// Locals and globals are named inside the instruction and need no operands. The other forms first
// push the container, then any indexes, outermost first, and the instruction relies on that order.
bool EnsureArray(CEnumValue& node, CActionList& actions) {
  CNodePos d = D(node);
  switch (node.Index()) {
    case VRS_NODE_ENSURE_ARRAY_FOR_LOCAL: {
      CTessValue slot;
      if (!LocalSlot(node, "h_name", slot)) return true;
      Emit(actions, vrs_action_ensure_array_for_local(d, slot));
      return false;
    }
    case VRS_NODE_ENSURE_ARRAY_FOR_GLOBAL:
      Emit(actions, vrs_action_ensure_array_for_global(d, Seek_Value(node, "h_name")));
      return false;
    case VRS_NODE_ENSURE_ARRAY_FOR_FIELD:
      if (Operand(node, "h_obj", actions)) return true;
      Emit(actions, vrs_action_ensure_array_for_field(d, Seek_Value(node, "h_fd")));
      return false;
    case VRS_NODE_ENSURE_ARRAY_FOR_INDEX:
      if (Operands(node, {"h_arr", "h_ind"}, actions)) return true;
      Emit(actions, vrs_action_ensure_array_for_index(d));
      return false;
    // Stands for the two-index form, so any kind not listed above would be compiled as one.
    default:
      if (Operands(node, {"h_arr", "h_ind1", "h_ind2"}, actions)) return true;
      Emit(actions, vrs_action_ensure_array_for_index2d(d));
      return false;
  }
}
}  // namespace

// Only Literal looks at out. The other expression kinds push their value even when it is not
// wanted, so the caller has to discard it.
bool Compile_Value(CEnumValue& node, CActionList& actions, bool out) {
  CNodePos d = D(node);
  switch (node.Index()) {
    case VRS_NODE_UNDEFINED: case VRS_NODE_NUMBER: case VRS_NODE_CSTRING: case VRS_NODE_OTHER_CONST:
      return Literal(node, actions, out);
    case VRS_NODE_SELF: Emit(actions, vrs_action_self(d)); return false;
    case VRS_NODE_OTHER: Emit(actions, vrs_action_other(d)); return false;
    // The global reference is an ordinary number push of -5; instructions that use it see a plain
    // number on the stack.
    case VRS_NODE_GLOBAL_REF: Emit(actions, vrs_action_number(d, Real(-5))); return false;
    case VRS_NODE_SCRIPT: return ScriptReference(node, actions);
    case VRS_NODE_CONST: return Constant(node, actions);
    case VRS_NODE_NATIVE_SCRIPT: Emit(actions, vrs_action_const(d, Seek_Value(node, "h_id"))); return false;
    case VRS_NODE_ARG_CONST: Emit(actions, vrs_action_arg_const(d, Seek_Value(node, "h_id"))); return false;
    case VRS_NODE_ARG_INDEX:
      if (Operand(node, "h_id", actions)) return true;
      Emit(actions, vrs_action_arg_index(d));
      return false;
    case VRS_NODE_ARG_COUNT: Emit(actions, vrs_action_arg_count(d)); return false;
    // The h_not flag travels inside the instruction, not on the stack, so both forms of the test
    // push the same two operands.
    case VRS_NODE_IN:
      if (Operands(node, {"h_fd", "h_val"}, actions)) return true;
      Emit(actions, vrs_action_in(d, Seek_Value(node, "h_not")));
      return false;
    case VRS_NODE_ARRAY_DECL: return ArrayLiteral(node, actions);
    case VRS_NODE_OBJECT_DECL: return ObjectLiteral(node, actions);
    case VRS_NODE_VAR_DECL: return Declaration(node, actions);
    default: return EnsureArray(node, actions);
  }
}
