#include "extensions/interpreter/hotreload/HotReload_Script.h"

#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Patcher.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Program.h"

CTessValue tess_update_script_impl(const std::string& name, std::string_view ident, std::string_view code,
                                   QZObjectBase* self, QZObjectBase* other) {
  const RValue error = RValue_MakeReal(2);
  const CTessValue& cell = tess_tess_map_entry(ident);
  vrs_program* program = tess_tesslet_patcher_compile_ex(name, code);
  if (!program) {
    tess_log("Error in " + name + ":", error, self, other);
    tess_log(Tess().tess_tesslet_patcher_error_text.value_or(""), error, self, other);
    return CTessValue::Real(0);
  }
  if (program->h_error_text) {
    tess_log("Warning in " + name + ":", error, self, other);
    tess_log(*program->h_error_text, error, self, other);
  }
  program->h_tess_ident = CTessValue::String(ident);
  tess_log("Reloaded " + name + ".", RValue_MakeReal(0), self, other);
  tess_tess_map_install(cell, program);
  return CTessValue();
}

CTessValue tess_script_get_index(const RValue& name) { return Tess_CallBuiltin("asset_get_index", {name}); }
