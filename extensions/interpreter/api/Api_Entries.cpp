#include "extensions/interpreter/api/Api_Entries.h"

#include "Files/Code/Code_Method.h"
#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"
#include "extensions/interpreter/api/Api_Constants.h"
#include "extensions/interpreter/api/Api_Functions.h"
#include "extensions/interpreter/api/Api_Preinit.h"
#include "extensions/interpreter/api/Api_Variables.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
RValue* Undefined(RValue* result) {
  RValue_SetUndefined(result);
  return result;
}

struct CApiBinding {
  const char* global;
  CompiledScriptFunction function;
};

// In the order the top-level code assigns them.
constexpr CApiBinding kApiBindings[] = {
    {"tess_preinit_init_funcs", vrs_Script_tess_preinit_init_funcs},
    {"tess_preinit_init_consts", vrs_Script_tess_preinit_init_consts},
    {"tess_preinit_init_arrays", vrs_Script_tess_preinit_init_arrays},
    {"tess_preinit_api", vrs_Script_tess_preinit_api},
};
}  // namespace

RValue* vrs_Script_tess_preinit_init_funcs(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_preinit_init_funcs();
  return Undefined(result);
}

RValue* vrs_Script_tess_preinit_init_consts(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_preinit_init_consts();
  return Undefined(result);
}

RValue* vrs_Script_tess_preinit_init_arrays(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_preinit_init_arrays();
  return Undefined(result);
}

RValue* vrs_Script_tess_preinit_api(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_preinit_api();
  return Undefined(result);
}

RValue* vrs_GlobalScript_TessletAPI(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  for (const CApiBinding& binding : kApiBindings) {
    ScopedRValue method;
    Method_Create(method.value(), binding.function, self);
    Tess_CallBuiltin("variable_global_set", {CTessValue::String(binding.global).Get(), *method.value()});
  }
  return Undefined(result);
}
