#include "extensions/interpreter/hotreload/HotReload_Registry.h"

#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
// A name or text argument as the registries read it.
std::string RegistryText(const RValue& value) {
  return RValue_Kind(&value) == RVK_STRING ? CTessValue(value).Text() : Tess_ValueText(value);
}
}  // namespace

CTessValue tess_constant_add(const RValue& name, const RValue& value) {
  vrs_const_add(RegistryText(name), value);
  return CTessValue();
}

CTessValue tess_constant_delete(const RValue& name) { return CTessValue::Bool(vrs_remove_const(RegistryText(name))); }

CTessValue tess_variable_add(const RValue& text, const RValue& accessor) {
  vrs_var_add(RegistryText(text), accessor);
  return CTessValue();
}

CTessValue tess_variable_delete(const RValue& name) { return CTessValue::Bool(vrs_remove_var(RegistryText(name))); }

CTessValue tess_function_add(const RValue& signature, const RValue& function) {
  vrs_func_add(RegistryText(signature), function);
  return CTessValue();
}

CTessValue tess_function_delete(const RValue& name) { return CTessValue::Bool(vrs_remove_func(RegistryText(name))); }
