// The text of a program's scripts, enums and macros.
#include "extensions/interpreter/vm/Vm_ProgramText.h"

#include "extensions/interpreter/node_tools/NodeTools_Print.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
std::string NumberText(double d) { return vrs_std_Core_stringify(RValue_MakeReal(d)); }
const char* Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

namespace {
std::string MapText(const lyre_ds_string_map<double>& map) {
  std::string text;
  map.h_obj->ForEach([&](std::string_view name, double index) {
    text += (text.empty() ? "" : ",") + std::string(name) + ":" + NumberText(index);
  });
  return text;
}
}  // namespace

std::string vrs_program_tree_text(const vrs_program& program, bool locals) {
  std::string out;
  for (const vrs_script* script : program.h_script_array) {
    out += "script " + script->h_name + " arguments=" + NumberText(script->h_arguments);
    if (script->h_named_args && script->h_named_args->Size() > 0) out += " named=" + MapText(*script->h_named_args);
    if (locals && script->h_local_map.Size() > 0) out += " locals=" + MapText(script->h_local_map);
    out += "\n";
    if (script->h_node) NodeTools_AppendTree(out, *script->h_node, 2);
  }
  for (const vrs_enum* e : program.h_enum_array) {
    out += "enum " + e->h_name + "\n";
    for (const vrs_enum_ctr* member : e->h_ctr_list) {
      out += "  " + member->h_name + " value=" + vrs_std_Core_stringify(member->h_value.Get()) + "\n";
      if (member->h_node) NodeTools_AppendTree(out, *member->h_node, 4);
    }
  }
  program.h_macro_map.h_obj->ForEach([&](std::string_view name, const vrs_macro* macro) {
    out += "macro " + std::string(name) + " expr=" + Flag(macro->h_is_expr) + " stat=" + Flag(macro->h_is_stat) + "\n";
    if (macro->h_node) NodeTools_AppendTree(out, *macro->h_node, 2);
  });
  return out;
}
