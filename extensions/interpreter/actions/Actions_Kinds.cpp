#include "extensions/interpreter/actions/Actions_Kinds.h"

#include <string>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
using M = EEnumMode;
constexpr const auto& kD = kEnumParamsPositionOnly;
constexpr CEnumParamDef kSwitch[] = {{"h_d", M::Position}, {"h_jumptable", M::Value}, {"h_p", M::Value}};

const CEnumKindDef kKinds[] = {
    {"discard", kD}, {"dup", kD}, {"dup2x", kD}, {"dup3x", kD}, {"dup_in", kD}, {"undefined", kD}, {"number", kD},
    {"cstring", kD}, {"array_decl", kD}, {"object_decl", kD}, {"const", kD}, {"self", kD}, {"other", kD},
    {"local", kD}, {"local_set", kD}, {"local_aop", kD}, {"global", kD}, {"global_set", kD}, {"global_aop", kD},
    {"field", kD}, {"field_set", kD}, {"field_aop", kD}, {"index", kD}, {"index_set", kD}, {"index_aop", kD},
    {"index2d", kD}, {"index2d_set", kD}, {"index2d_aop", kD}, {"env", kD}, {"env_set", kD}, {"env_aop", kD},
    {"env1d", kD}, {"env1d_set", kD}, {"env1d_aop", kD}, {"ds_aop", kD}, {"arg_const", kD}, {"arg_const_set", kD},
    {"arg_const_aop", kD}, {"arg_index", kD}, {"arg_index_set", kD}, {"arg_index_aop", kD}, {"arg_count", kD},
    {"add_int", kD}, {"equ_op", kD}, {"neq_op", kD}, {"concat", kD}, {"bin_op", kD}, {"un_op", kD}, {"in", kD},
    {"call_script", kD}, {"call_script_id", kD}, {"call_script_with_array", kD}, {"call_func", kD},
    {"call_field", kD}, {"construct", kD}, {"func_literal", kD}, {"jump", kD}, {"jump_if", kD}, {"jump_unless", kD},
    {"bool_and", kD}, {"bool_or", kD}, {"switch", kSwitch}, {"switch_case", kD}, {"repeat_jump", kD},
    {"repeat_pre", kD}, {"with_pre", kD}, {"with_next", kD}, {"with_post", kD}, {"break", kD}, {"continue", kD},
    {"return", kD}, {"result", kD}, {"try", kD}, {"catch", kD}, {"finally", kD}, {"throw", kD}, {"wait", kD},
    {"fork", kD}, {"ensure_array_for_local", kD}, {"ensure_array_for_global", kD}, {"ensure_array_for_field", kD},
    {"ensure_array_for_index", kD}, {"ensure_array_for_index2d", kD}, {"alarm", kD}, {"alarm_set", kD},
    {"alarm_aop", kD},
};

vrs_std_lyre_enum* Record() { return Tess().mt_vrs_action; }

struct CHandlerBinding {
  const char* kind;
  CActionHandler handler;
};
// The bindings in the order the handler groups make them; each group's
// handlers join this list as they are built.
const std::vector<CHandlerBinding>& Bindings() {
  static const std::vector<CHandlerBinding> bindings;
  return bindings;
}
}  // namespace

const CEnumType g_vrs_action_type("vrs_action", kKinds, Record);

CEnumValue* vm_v2_vrs_thread_v2_on_unknown(vrs_thread*, CEnumValue*) {
  // The thread's error record comes with the threads; the result is the one
  // every caller acts on.
  return Tess().vrs_thread_proc_result_error.get();
}

void vm_v2_vrs_thread_v2_handlers_init_set(std::vector<CActionHandler>& table, const lyre_ds_string_map<double>& map,
                                          std::string_view name, CActionHandler handler) {
  const double* index = map.Find(name);
  if (!index) Tess_Throw("Can't find " + std::string(name));
  table[static_cast<size_t>(*index)] = handler;
}

std::vector<CActionHandler> vm_v2_vrs_thread_v2_handlers_init() {
  std::vector<std::string> names = vrs_std_Kind_getEnumConstructNames(Tess().mt_vrs_action);
  lyre_ds_string_map<double> map;
  std::vector<CActionHandler> table(names.size(), vm_v2_vrs_thread_v2_on_unknown);
  for (size_t i = 0; i < names.size(); ++i) map.Set(names[i], static_cast<double>(i));
  for (const CHandlerBinding& binding : Bindings())
    vm_v2_vrs_thread_v2_handlers_init_set(table, map, binding.kind, binding.handler);
  return table;
}
