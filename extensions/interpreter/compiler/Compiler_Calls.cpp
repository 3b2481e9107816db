// Calls: the callee's operands, the arguments in source order, the call,
// and `result` when the value is wanted (call_func pushes its own value,
// except for functions of instance mode -5). Function literals always
// push their function.
#include "Files/Code/Array.h"
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"

using namespace compile;

// Shared by plain calls, accessors and ++/--. The arguments must already be on the stack, argc of
// them. The registry is read while compiling and what it holds goes into the instruction, so a
// function registered again later does not change code compiled before. An unknown name is no
// error here: the callable is then undefined.
CEnumRef Compile_CallFunc(CNodePos pos, const std::string& name, double argc, CTessValue inst, CTessValue out) {
  CTessState& state = Tess();
  const CTessValue* f = vrs_func_callable(name);
  const CCheckerList* args = state.vrs_func_args.Find(name);
  const CTypeChecker* const* rest = state.vrs_func_rest.Find(name);
  // Stays undefined when the function has no checker list; otherwise it becomes an array with one
  // entry for each checker, in argument order.
  CTessValue checks;
  if (args && *args) {
    checks = CTessValue::NewArray(static_cast<int32_t>((*args)->size()));
    for (size_t i = 0; i < (*args)->size(); ++i) {
      RValue checker = vrs_type_check_value((**args)[i]);
      RValue_Assign(&checks.Get().arr->m_items[i], &checker);
    }
  }
  // The checker from the rest registry, undefined when the name has no entry or a null one.
  CTessValue restValue = rest && *rest ? CTessValue(vrs_type_check_value(*rest)) : CTessValue();
  return vrs_action_call_func(pos, f ? *f : CTessValue(), Real(argc), checks, restValue, std::move(inst),
                              std::move(out));
}

namespace {
// Compiles a call of a registered function by name. The arguments come first, so an error in one
// of them is reported before an invalid callable.
bool FuncCall(CEnumValue& node, CActionList& actions, bool out) {
  CNodePos d = D(node);
  std::string name = Seek_Text(node, "h_funcName");
  if (ListOperands(node, "h_args", actions)) return true;
  CTessState& state = Tess();
  const CTessValue* f = vrs_func_callable(name);
  // Only a registered callable equal to -1 is refused; a name without a callable passes and is
  // compiled with an undefined one.
  if (f && IsNumberEqual(f->Get(), -1))
    return vrs_compile_error("Function `" + name + "` is pointing at an invalid script.", d.Record());
  const double* mode = state.vrs_inst_data.Find(name);
  // In mode -5 the call is told not to push and a separate result instruction does it. With out
  // set, mode -5 gives flag 0 plus result, while another mode or none gives flag 1 and nothing
  // after it.
  bool selfResult = mode && *mode == -5;
  CTessValue inst = mode ? Real(*mode) : CTessValue();
  Emit(actions, Compile_CallFunc(d, name, ListCount(node, "h_args"), inst, Real(out && !selfResult ? 1 : 0)));
  if (out && selfResult) Emit(actions, vrs_action_result(d));
  return false;
}

// Answers null when no program is being compiled or the program has no script of that name; the
// call instruction is then built with that null.
vrs_script* ProgramScript(const std::string& name) {
  vrs_program* program = Tess().vrs_compile_curr_program;
  vrs_script* const* script = program ? program->h_script_map.Find(name) : nullptr;
  return script ? *script : nullptr;
}
}  // namespace

// The cases that break out of the switch share the ending: emit the call, then result if out is
// set. Those that return early have dealt with their value themselves or failed.
bool Compile_Call(CEnumValue& node, CActionList& actions, bool out) {
  CNodePos d = D(node);
  CEnumRef call;
  switch (node.Index()) {
    case VRS_NODE_CALL_FUNC: return FuncCall(node, actions, out);
    case VRS_NODE_FUNC_LITERAL: Emit(actions, vrs_action_func_literal(d, Seek_Value(node, "h_name"))); return false;
    case VRS_NODE_CALL_SCRIPT_AT: return vrs_compile_error("dot-calls are currently not supported.", d.Record());
    case VRS_NODE_CALL_SCRIPT:
      if (ListOperands(node, "h_args", actions)) return true;
      call = vrs_action_call_script(d, ProgramScript(Seek_Text(node, "h_name")), Real(ListCount(node, "h_args")));
      break;
    case VRS_NODE_CALL_SCRIPT_ID:
      // The || compiles the callee's operand first and the arguments only if that succeeded, so
      // the callee lies beneath the arguments on the stack.
      if (Operand(node, "h_index", actions) || ListOperands(node, "h_args", actions)) return true;
      call = vrs_action_call_script_id(d, Real(ListCount(node, "h_args")));
      break;
    case VRS_NODE_CALL_SCRIPT_WITH_ARRAY:
      if (Operands(node, {"h_index", "h_array"}, actions)) return true;
      call = vrs_action_call_script_with_array(d);
      break;
    case VRS_NODE_CALL_FIELD:
      if (Operand(node, "h_inst", actions) || ListOperands(node, "h_args", actions)) return true;
      call = vrs_action_call_field(d, Seek_Value(node, "h_prop"), Real(ListCount(node, "h_args")));
      break;
    // Emits the same instruction as VRS_NODE_CALL_FIELD, with the operand and the name read from
    // h_x and h_s.
    case VRS_NODE_CALL_FUNC_AT:
      if (Operand(node, "h_x", actions) || ListOperands(node, "h_args", actions)) return true;
      call = vrs_action_call_field(d, Seek_Value(node, "h_s"), Real(ListCount(node, "h_args")));
      break;
    default:  // construct
      if (Operand(node, "h_ctr", actions) || ListOperands(node, "h_args", actions)) return true;
      call = vrs_action_construct(d, Real(ListCount(node, "h_args")));
      break;
  }
  Emit(actions, call);
  if (out) Emit(actions, vrs_action_result(d));
  return false;
}
