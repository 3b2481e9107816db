#include "extensions/interpreter/hotreload/HotReload_Preinit.h"

#include "Files/Code/Code_Compiled.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"

namespace {
const RValue& Arg(int argc, RValue** args, int i) { return i < argc && args[i] ? *args[i] : g_UndefinedValue; }

RValue* Give(RValue* result, CTessValue value) {
  RValue_Assign(result, value.Ptr());
  return result;
}

RValue* CallTessMethod(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Give(result, tess_method(Arg(argc, args, 0), Arg(argc, args, 1)));
}

RValue* CallTessMethodGetSelf(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Give(result, tess_method_get_self(Arg(argc, args, 0)));
}

void Bind(const char* signature, CompiledScriptFunction function) {
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  Method_Create(method.value(), function, nullptr);
  vrs_func_add(signature, *method.value());
}
}  // namespace

CTessValue tess_temp_path_init() {
  CTessValue now = Tess_CallBuiltin("date_current_datetime", {});
  return CTessValue::String("tesslet-" + Tess_ValueText(now.Get()));
}

void tess_validate_scripts() {}

void tess_preinit_project() {
  vrs_var_add("tess_name", g_UndefinedValue);
  vrs_const_add("tess_result", CTessValue::Bool(false).Get());
  // Interpreted code rebinds through these: they keep function literals
  // working where the engine's own method and method_get_self would not.
  Bind("tess_method(self, func):", CallTessMethod);
  Bind("method(self, func):", CallTessMethod);
  Bind("tess_method_get_self(func):", CallTessMethodGetSelf);
  Bind("method_get_self(func):", CallTessMethodGetSelf);
}
