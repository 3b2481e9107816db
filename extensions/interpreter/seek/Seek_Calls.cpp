// The call check pass.
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
std::string Counted(double n) { return Seek_Count_Text(n) + " argument" + (n == 1 ? "" : "s"); }

// "`f` takes 3 arguments, got 2" and its no-more-than and at-least forms.
std::string CountMessage(const std::string& name, double least, double most, double got) {
  std::string text = "`" + name + "` ";
  if (least == most) text += "takes " + Counted(least);
  else if (got >= least) text += "takes no more than " + Counted(most);
  else text += "requires at least " + Counted(least);
  return text + ", got " + Seek_Count_Text(got);
}

// The call's new node, or null once an error has been reported.
CEnumRef Resolve(CEnumValue& call, bool* failed) {
  CTessState& state = Tess();
  CNodePos d = call.NodePos();
  CEnumRef x = Seek_Node(call, "h_x");
  CEnumListRef args = Seek_List(call, "h_args");
  double argc = static_cast<double>(Seek_Count(args));
  auto fail = [&](const std::string& text, vrs_pos* at) {
    *failed = Seek_Error(text, at);
    return CEnumRef();
  };
  switch (x ? x->Index() : -1) {
    case VRS_NODE_SCRIPT: {
      auto* script = static_cast<vrs_script*>(Seek_Record(*x, "h_ref"));
      return vrs_node_call_script(d, CTessValue::String(script ? script->h_name : ""), args);
    }
    case VRS_NODE_FIELD: {
      CEnumRef inst = Seek_Node(*x, "h_x");
      CTessValue fd = Seek_Value(*x, "h_fd");
      std::string name = fd.Text();
      if (state.vrs_func_arg0.Has(name)) {
        if (!state.vrs_inst_data.Has(name)) return fail("`" + name + "` cannot be called on an instance", x->Position());
        return vrs_node_call_func_at(d, inst, fd, args);
      }
      if (vrs_script* const* script = state.vrs_program_seek_inst->h_script_map.Find(name)) {
        double n = vrs_seek_arguments_counted(*script);
        if (n > 0 && argc != n) return fail("Wrong number of arguments for `" + name + "`", d.Record());
        return vrs_node_call_script_at(d, inst, fd, args);
      }
      return vrs_node_call_field(d, inst, fd, args);
    }
    case VRS_NODE_NATIVE_SCRIPT:
    case VRS_NODE_IDENT: {
      std::string name = Seek_Text(*x, x->Index() == VRS_NODE_IDENT ? "h_id" : "h_name");
      if (const double* least = state.vrs_func_arg0.Find(name)) {
        const double* most = state.vrs_func_arg1.Find(name);
        double max = most ? *most : *least;
        if (argc < *least || argc > max) return fail(CountMessage(name, *least, max, argc), x->Position());
        return vrs_node_call_func(d, CTessValue::String(name), args);
      }
      if (!state.vrs_parser_modern) return fail("`" + name + "` is not a function or script", x->Position());
      return vrs_node_call_script_id(d, x, args);
    }
    default:
      if (!state.vrs_parser_modern) return fail("Expression is not callable", x ? x->Position() : d.Record());
      return vrs_node_call_script_id(d, x, args);
  }
}
}  // namespace

bool vrs_seek_calls_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  if (node->Index() == VRS_NODE_CALL) {
    bool failed = false;
    CEnumRef replacement = Resolve(*node, &failed);
    if (failed) return true;
    Seek_Replace(*node, replacement);
  }
  return Seek_Continue(node, stack);
}
