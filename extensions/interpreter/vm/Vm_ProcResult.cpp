#include "extensions/interpreter/vm/Vm_ProcResult.h"

#include "extensions/interpreter/core/Core_State.h"

namespace {
constexpr CEnumKindDef kKinds[] = {{"ok", {}}, {"error", {}}, {"sync_pos", {}}, {"sync_scope", {}}};

vrs_std_lyre_enum* Record() { return Tess().mt_vrs_thread_proc_result; }
}  // namespace

const CEnumType g_vrs_thread_proc_result_type("vrs_thread_proc_result", kKinds, Record);

CEnumRef mc_vrs_thread_proc_result(EVrsProcResult kind) { return Enum_Make(g_vrs_thread_proc_result_type.Kind(kind)); }
