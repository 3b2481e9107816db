#include "extensions/interpreter/hotreload/HotReload_Preinit.h"

#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/support/Support_Builtin.h"

CTessValue tess_temp_path_init() {
  CTessValue now = Tess_CallBuiltin("date_current_datetime", {});
  return CTessValue::String("tesslet-" + Tess_ValueText(now.Get()));
}

void tess_validate_scripts() {}

void tess_preinit_project() {
  vrs_var_add("tess_name", g_UndefinedValue);
  vrs_const_add("tess_result", CTessValue::Bool(false).Get());
}
