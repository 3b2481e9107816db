#include "extensions/interpreter/core/Core_Functions.h"

#include <string>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
// A stand-in points at byte `index` of this block; nothing is stored there.
constexpr int kStandInCount = 16384;
// Only the addresses matter: the distance from the block's start is the builtin's index.
constinit char s_standInTargets[kStandInCount] = {};
using CBuiltinMaker = CTessValue (*)(int);
constinit CBuiltinMaker s_makeBuiltin = nullptr;

int StandInIndex(const CTessValue& value) {
  if (value.Kind() != RVK_PTR) return -1;
  const char* target = static_cast<const char*>(value.Get().ptr);
  const bool inside = target >= s_standInTargets && target < s_standInTargets + kStandInCount;
  return inside ? static_cast<int>(target - s_standInTargets) : -1;
}

// One map's value under the old name stored under the new one.
template <typename T>
void CopyEntry(lyre_ds_string_map<T>& map, std::string_view to, std::string_view from) {
  // A map without the old name is left alone, so a value already there under the new name stays.
  // The copy is made before Set runs because the found pointer leads into the same map.
  if (const T* value = map.Find(from)) map.Set(to, T(*value));
}
}  // namespace

void vrs_func_copy(std::string_view newName, std::string_view oldName) {
  CTessState& state = Tess();
  // Both names call the one function value.
  if (!vrs_func_callable(oldName)) Tess_Throw("Can't find " + std::string(oldName));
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

bool vrs_func_builtin_stand_in(int index, RValue* standIn) {
  // Indices 0 to 16383 are accepted; 16384 is refused and standIn is left untouched.
  if (index < 0 || index >= kStandInCount) return false;
  standIn->ptr = s_standInTargets + index;
  standIn->flags = 0;
  standIn->kind = RVK_PTR;
  return true;
}

void vrs_func_set_builtin_maker(CTessValue (*make)(int index)) { s_makeBuiltin = make; }

const CTessValue* vrs_func_callable(std::string_view name) {
  CTessValue* callable = Tess().vrs_func_script.Find(name);
  if (!callable) return nullptr;
  const int index = StandInIndex(*callable);
  if (index >= 0 && s_makeBuiltin) *callable = s_makeBuiltin(index);
  return callable;
}
