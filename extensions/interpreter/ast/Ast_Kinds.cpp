#include "extensions/interpreter/ast/Ast_Kinds.h"

#include "extensions/interpreter/core/Core_State.h"

namespace {
using M = EEnumMode;
constexpr const auto& kD = kEnumParamsPositionOnly;
constexpr CEnumParamDef kNumber[] = {{"h_d", M::Position}, {"h_value", M::Value}, {"h_src", M::Value}};

const CEnumKindDef kKinds[] = {
    {"undefined", kD}, {"number", kNumber}, {"cstring", kD}, {"other_const", kD}, {"enum_ctr", kD},
    {"array_decl", kD}, {"object_decl", kD}, {"ensure_array_for_local", kD}, {"ensure_array_for_global", kD},
    {"ensure_array_for_field", kD}, {"ensure_array_for_index", kD}, {"ensure_array_for_index2d", kD}, {"ident", kD},
    {"self", kD}, {"other", kD}, {"global_ref", kD}, {"script", kD}, {"native_script", kD}, {"const", kD},
    {"arg_const", kD}, {"arg_index", kD}, {"arg_count", kD}, {"call", kD}, {"call_script", kD},
    {"call_script_at", kD}, {"call_script_id", kD}, {"call_script_with_array", kD}, {"call_field", kD},
    {"call_func", kD}, {"call_func_at", kD}, {"construct", kD}, {"func_literal", kD}, {"prefix", kD},
    {"postfix", kD}, {"un_op", kD}, {"bin_op", kD}, {"set_op", kD}, {"to_bool", kD}, {"from_bool", kD}, {"in", kD},
    {"local", kD}, {"local_set", kD}, {"local_aop", kD}, {"global", kD}, {"global_set", kD}, {"global_aop", kD},
    {"field", kD}, {"field_set", kD}, {"field_aop", kD}, {"env", kD}, {"env_set", kD}, {"env_aop", kD},
    {"env_fd", kD}, {"env_fd_set", kD}, {"env_fd_aop", kD}, {"env1d", kD}, {"env1d_set", kD}, {"env1d_aop", kD},
    {"alarm", kD}, {"alarm_set", kD}, {"alarm_aop", kD}, {"index", kD}, {"index_set", kD}, {"index_aop", kD},
    {"index_prefix", kD}, {"index_postfix", kD}, {"index2d", kD}, {"index2d_set", kD}, {"index2d_aop", kD},
    {"index2d_prefix", kD}, {"index2d_postfix", kD}, {"raw_id", kD}, {"raw_id_set", kD}, {"raw_id_aop", kD},
    {"raw_id_prefix", kD}, {"raw_id_postfix", kD}, {"raw_id2d", kD}, {"raw_id2d_set", kD}, {"raw_id2d_aop", kD},
    {"raw_id2d_prefix", kD}, {"raw_id2d_postfix", kD}, {"ds_list", kD}, {"ds_list_set", kD}, {"ds_list_aop", kD},
    {"ds_list_prefix", kD}, {"ds_list_postfix", kD}, {"ds_map", kD}, {"ds_map_set", kD}, {"ds_map_aop", kD},
    {"ds_map_prefix", kD}, {"ds_map_postfix", kD}, {"ds_grid", kD}, {"ds_grid_set", kD}, {"ds_grid_aop", kD},
    {"ds_grid_prefix", kD}, {"ds_grid_postfix", kD}, {"key_id", kD}, {"key_id_set", kD}, {"key_id_aop", kD},
    {"key_id_prefix", kD}, {"key_id_postfix", kD}, {"var_decl", kD}, {"block", kD}, {"if_then", kD}, {"ternary", kD},
    {"switch", kD}, {"wait", kD}, {"fork", kD}, {"while", kD}, {"do_until", kD}, {"do_while", kD}, {"repeat", kD},
    {"for", kD}, {"with", kD}, {"once", kD}, {"return", kD}, {"exit", kD}, {"break", kD}, {"continue", kD},
    {"debugger", kD}, {"try_catch", kD}, {"throw", kD}, {"comment_line", kD}, {"comment_line_pre", kD},
    {"comment_line_post", kD}, {"comment_line_sep", kD}, {"comment_block", kD}, {"comment_block_pre", kD},
    {"comment_block_post", kD},
};

vrs_std_lyre_enum* Record() { return Tess().mt_vrs_node; }
}  // namespace

const CEnumType g_vrs_node_type("vrs_node", kKinds, Record);

CEnumRef vrs_node_number(vrs_pos* d, CTessValue value, CTessValue src) {
  return Enum_Make(g_vrs_node_type.Kind(VRS_NODE_NUMBER), d, std::move(value), std::move(src));
}
