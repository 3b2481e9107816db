#include "extensions/interpreter/core/Core_Variables.h"

#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Exception.h"

CVariableSignature vrs_var_parse(std::string_view signature) {
  CVariableSignature out;
  out.type = &vrs_type_check_any;
  if (!signature.empty() && signature.front() == ':') {
    signature.remove_prefix(1);
    out.flags += VRS_VAR_INSTANCE;
  }
  if (size_t colon = signature.find(':'); colon != std::string_view::npos) {
    std::string_view type = signature.substr(colon + 1);
    const CTypeChecker* const* checker = Tess().vrs_type_check_map.Find(type);
    if (!checker) Tess_Throw("`" + std::string(type) + "` is not a known type.");
    out.type = *checker;
    signature = signature.substr(0, colon);
  }
  out.name = vrs_parse_name(signature, 0);
  if (signature.find('[') != std::string_view::npos) out.flags += VRS_VAR_INDEXED;
  if (signature.find('*') != std::string_view::npos) out.flags += VRS_VAR_READ_ONLY;
  return out;
}

void vrs_var_add(std::string_view signature, const RValue& accessor) {
  CVariableSignature entry = vrs_var_parse(signature);
  CTessState& state = Tess();
  state.vrs_var_flags.Set(entry.name, entry.flags);
  state.vrs_var_refs.Set(entry.name, CTessValue(accessor));
  state.vrs_var_types.Set(entry.name, entry.type);
}

bool vrs_remove_var(std::string_view name) {
  CTessState& state = Tess();
  if (!state.vrs_var_refs.Has(name)) return false;
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_var_refs.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_var_flags.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_var_types.h_obj, name);
  return true;
}

void vrs_const_add(std::string_view name, const RValue& value) {
  CTessState& state = Tess();
  state.vrs_const_map.Set(name, true);
  state.vrs_const_val.Set(name, CTessValue(value));
}

bool vrs_remove_const(std::string_view name) {
  CTessState& state = Tess();
  if (!state.vrs_const_map.Has(name)) return false;
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_const_map.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_const_val.h_obj, name);
  return true;
}

void vrs_asset_add(std::string_view name, const RValue& index) { Tess().vrs_asset_index.Set(name, CTessValue(index)); }
