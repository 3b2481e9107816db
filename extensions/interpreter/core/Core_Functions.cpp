#include "extensions/interpreter/core/Core_Functions.h"

#include <string>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
// One map's value under the old name stored under the new one.
template <typename T>
void CopyEntry(lyre_ds_string_map<T>& map, std::string_view to, std::string_view from) {
  if (const T* value = map.Find(from)) map.Set(to, T(*value));
}
}  // namespace

void vrs_func_copy(std::string_view newName, std::string_view oldName) {
  CTessState& state = Tess();
  if (!state.vrs_func_script.Has(oldName)) Tess_Throw("Can't find " + std::string(oldName));
  CopyEntry(state.vrs_func_eval, newName, oldName);
  CopyEntry(state.vrs_func_args, newName, oldName);
  CopyEntry(state.vrs_func_rest, newName, oldName);
  CopyEntry(state.vrs_func_arg0, newName, oldName);
  CopyEntry(state.vrs_func_arg1, newName, oldName);
  CopyEntry(state.vrs_func_script, newName, oldName);
  CopyEntry(state.vrs_func_sig, newName, oldName);
}

bool vrs_remove_func(std::string_view name) {
  CTessState& state = Tess();
  if (!state.vrs_func_script.Has(name)) return false;
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_func_script.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_func_eval.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_func_args.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_func_arg0.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_func_arg1.h_obj, name);
  lyre__dynamic_access_dynamic_access_impl__remove(*state.vrs_func_sig.h_obj, name);
  return true;
}
