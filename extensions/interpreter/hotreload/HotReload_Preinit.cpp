#include "extensions/interpreter/hotreload/HotReload_Preinit.h"

#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/hotreload/HotReload_Entries.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"

namespace {
struct CProjectFunction {
  const char* signature;
  const char* script;
  CompiledScriptFunction function;
};

constexpr CProjectFunction kProjectFunctions[] = {
    {"tess_call(...):", "tess_preinit_project_fake_call", vrs_Script_tess_preinit_project_fake_call},
    {"tess_defcall(...):", "tess_preinit_project_fake_call", vrs_Script_tess_preinit_project_fake_call},
    {"tess_call_ext(...):", "tess_preinit_project_fake_call", vrs_Script_tess_preinit_project_fake_call},
    {"tess_defcall_ext(...):", "tess_preinit_project_fake_call", vrs_Script_tess_preinit_project_fake_call},
    {"tess_method(self, func):", "tess_method", vrs_Script_tess_method},
    {"method(self, func):", "tess_method", vrs_Script_tess_method},
    {"tess_method_get_self(func):", "tess_method_get_self", vrs_Script_tess_method_get_self},
    {"method_get_self(func):", "tess_method_get_self", vrs_Script_tess_method_get_self},
    {"tess_execute_string(:string):", "tess_execute_string", vrs_Script_tess_execute_string},
    {"tess_snippet_create(:string, :string=\"snippet\"):", "tess_snippet_create", vrs_Script_tess_snippet_create},
    {"tess_snippet_call(snip, ...rest):", "tess_snippet_call", vrs_Script_tess_snippet_call},
    {"tess_snippet_destroy(snip):", "tess_snippet_destroy", vrs_Script_tess_snippet_destroy},
    {"sprite_set_tess(spr:index, status:bool)", "sprite_set_tess", vrs_Script_sprite_set_tess},
    {"shader_set_tess(sh:index, status:bool)", "shader_set_tess", vrs_Script_shader_set_tess},
    {"room_set_tess(rm:index, status:bool)", "room_set_tess", vrs_Script_room_set_tess},
    {"room_goto_tess(rm:index)", "room_goto_tess", vrs_Script_room_goto_tess},
};
}  // namespace

void tess_preinit_project() {
  vrs_var_add("tess_name", tess_script_callable("tess_preinit_project_lf", vrs_Script_tess_preinit_project_lf).Get());
  vrs_const_add("tess_result", CTessValue::Bool(false).Get());
  for (const CProjectFunction& f : kProjectFunctions)
    vrs_func_add(f.signature, tess_script_callable(f.script, f.function).Get());
}

CTessValue tess_preinit_project_fake_call() {
  tess_global_set("tess_name", g_UndefinedValue);
  return CTessValue::Bool(false);
}

CTessValue tess_preinit_project_lf(const RValue& set, const RValue& value) {
  if (!Tess_Truth(set)) return tess_global("tess_name");
  tess_global_set("tess_name", value);
  return CTessValue(value);
}
