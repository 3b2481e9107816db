/*
 * Builds the pool records for enums, their members and macros, and registers the built-in enums.
 * Each Make allocates from the pool current at the call, so the caller's pool scope decides how
 * long a record lives. An enum keeps its members twice: a list in declaration order for printing
 * and a map for lookup by name.
 */
#include "extensions/interpreter/core/Core_Enums.h"

#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Stringify.h"

vrs_enum* vrs_enum::Make(std::string_view name, vrs_pos* pos) {
  auto* e = Tess_CurrentPool().Make<vrs_enum>();
  e->h_name = name;
  e->h_pos = pos;
  return e;
}

void vrs_enum::h_add(std::string_view name, const RValue& value) {
  CEnumRef node = vrs_node_number(h_pos, CTessValue(value), CTessValue::String(Tess_ValueText(value)));
  vrs_enum_ctr* member = vrs_enum_ctr::Make(name, h_pos, std::move(node));
  member->h_value.Set(value);
  // A repeated name is appended again here but replaced in the map below: after adding A = 1 and A
  // = 2, h_print shows both while a lookup finds 2.
  h_ctr_list.push_back(member);
  h_ctr_map.Set(name, member);
}

std::string vrs_enum::h_print() const {
  std::string text = "(enum " + h_name + " { ";
  for (size_t i = 0; i < h_ctr_list.size(); ++i) {
    if (i > 0) text += ", ";
    text += h_ctr_list[i]->h_name + " = " + vrs_std_Core_stringify(h_ctr_list[i]->h_value.Get());
  }
  return text + " })";
}

vrs_enum_ctr* vrs_enum_ctr::Make(std::string_view name, vrs_pos* pos, CEnumRef node) {
  auto* member = Tess_CurrentPool().Make<vrs_enum_ctr>();
  member->h_name = name;
  member->h_pos = pos;
  member->h_node = std::move(node);
  return member;
}

vrs_macro* vrs_macro::Make(std::string_view name, CEnumRef node, bool isExpr, bool isStat) {
  auto* macro = Tess_CurrentPool().Make<vrs_macro>();
  macro->h_name = name;
  macro->h_node = std::move(node);
  macro->h_is_expr = isExpr;
  macro->h_is_stat = isStat;
  return macro;
}

vrs_enum* vrs_enum_create_builtin(std::string_view name) {
  CTessState& state = Tess();
  // The state's map keeps this enum, so its source, position and record must come from the state's
  // own pool, not from whichever pool the caller has current.
  CTessPoolScope lasting(state.pool);
  vrs_source* source = vrs_source::Make("built-in", "");
  vrs_enum* e = vrs_enum::Make(name, vrs_pos::Make(source, 0, 0));
  state.vrs_enum_map.Set(name, e);
  return e;
}
