/*
 * Expands one kind list several times, so the parameter tables, the kind table, the index check
 * and the factories share the same entries. A separate handler list yields the bindings, which are
 * matched to table slots by kind name rather than by number. The names come from mt_vrs_action, so
 * that must be set before the dispatch table is built.
 */
#include "extensions/interpreter/actions/Actions_Kinds.h"

#include <string>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
// The node position h_d comes first for every kind, as it does in the factories' arguments below.
#define QZ_KIND(index, UPPER, name, ...) \
  constexpr CEnumParamDef kParams_##name[] = {{"h_d", EEnumMode::Position} QZ_ENUM_DEFS(__VA_ARGS__)};
#include "extensions/interpreter/actions/Actions_KindList.h"

const CEnumKindDef kKinds[] = {
#define QZ_KIND(index, UPPER, name, ...) {#name, kParams_##name},
#include "extensions/interpreter/actions/Actions_KindList.h"
};

constexpr int kIndices[] = {
#define QZ_KIND(index, ...) index,
#include "extensions/interpreter/actions/Actions_KindList.h"
};
// kKinds holds no index, only its order, so a misplaced kind stops the build here.
static_assert(Enum_ListInOrder(kIndices), "the instruction kinds are listed in index order");

// Passed as a function, so the record is read when asked for, not during static initialization.
vrs_std_lyre_enum* Record() { return Tess().mt_vrs_action; }

struct CHandlerBinding {
  const char* kind;
  const char* name;
  CActionHandler handler;
};

// The bindings in the order the handler families make them.
constexpr CHandlerBinding kBindings[] = {
#define QZ_HANDLER(family, kind) {#kind, "vm_group_" #family "_on_" #kind, vm_group_##family##_on_##kind},
#include "extensions/interpreter/vm/Vm_HandlerList.h"
};
}  // namespace

const CEnumType g_vrs_action_type("vrs_action", kKinds, Record);

#define QZ_KIND(index, UPPER, name, ...)                                           \
  CEnumRef vrs_action_##name(CNodePos h_d QZ_ENUM_PARAMS(__VA_ARGS__)) {         \
    return Enum_Make(g_vrs_action_type.Kind(index), h_d.Param() QZ_ENUM_ARGS(__VA_ARGS__)); \
  }
#include "extensions/interpreter/actions/Actions_KindList.h"

CEnumValue* vm_v2_vrs_thread_v2_on_unknown(vrs_thread* thread, CEnumValue* action) {
  return thread->h_proc_error2("Can't execute " + vrs_std_Kind_enumConstructor(*action), action);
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
  // A name's position is its slot: were "discard" third, the map would give 2 and its handler
  // would go to table[2].
  for (size_t i = 0; i < names.size(); ++i) map.Set(names[i], static_cast<double>(i));
  for (const CHandlerBinding& binding : kBindings)
    vm_v2_vrs_thread_v2_handlers_init_set(table, map, binding.kind, binding.handler);
  return table;
}

// The assignment comes after the build, so a throw on an unknown name leaves the previous table in
// place.
void vm_v2_vrs_thread_v2_ready() { Tess().vm_v2_vrs_thread_v2_handlers = vm_v2_vrs_thread_v2_handlers_init(); }

std::string_view vm_v2_vrs_thread_v2_handler_name(CActionHandler handler) {
  // The default handler has no entry in kBindings, so it is matched separately.
  if (handler == vm_v2_vrs_thread_v2_on_unknown) return "vm_v2_vrs_thread_v2_on_unknown";
  for (const CHandlerBinding& binding : kBindings)
    if (binding.handler == handler) return binding.name;
  return {};
}
