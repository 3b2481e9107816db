/*
 * Describes the token kinds to the enum support by name and parameters, and sets the dialect
 * switches from a plain bool.
 */
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"

#include "extensions/interpreter/core/Core_State.h"

namespace {
constexpr const auto& kD = kEnumParamsPositionOnly;

// A row's place is its kind's index, so the order must match Tokenizer_KindList.h: row 13,
// "number", is VRS_TOKEN_NUMBER.
const CEnumKindDef kKinds[] = {
    {"header", kD}, {"macro", kD}, {"hash", kD}, {"semico", kD}, {"comma", kD}, {"period", kD}, {"colon", kD},
    {"qmark", kD}, {"at_sign", kD}, {"dollar_sign", kD}, {"keyword", kD}, {"ident", kD}, {"undefined", kD},
    {"number", kD}, {"cstring", kD}, {"un_op", kD}, {"adjfix", kD}, {"bin_op", kD}, {"set_op", kD}, {"par_open", kD},
    {"par_close", kD}, {"sqb_open", kD}, {"sqb_close", kD}, {"cub_open", kD}, {"cub_close", kD}, {"arg_const", kD},
};

vrs_std_lyre_enum* Record() { return Tess().mt_vrs_token; }
}  // namespace

const CEnumType g_vrs_token_type("vrs_token", kKinds, Record);

// Must set the same four switches as the CTessValue overload, or the dialect would depend on which
// one ran.
bool vrs_parser_set_modern(bool flag) {
  CTessState& state = Tess();
  state.vrs_parser_modern = flag;
  state.vrs_parser_has_func_literal = flag;
  state.vrs_parser_has_try_catch = flag;
  state.vrs_parser_has_constructor = flag;
  return flag;
}
