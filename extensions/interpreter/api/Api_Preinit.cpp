#include "extensions/interpreter/api/Api_Preinit.h"

#include <string>

#include "Files/Code/Code_Constant.h"
#include "extensions/interpreter/core/Core_EngineNames.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
void RegisterConstants() {
  std::string_view text = tess_api_constants_text;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string name(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ScopedRValue value;
    if (!Code_Constant_Resolve(name.c_str(), value.value())) RValue_SetUndefined(value.value());
    vrs_const_add(name, *value.value());
  }
}
}  // namespace

void tess_preinit_api() {
  RegisterConstants();
  for (const char* signature : tess_api_variable_signatures) vrs_var_add(signature, g_UndefinedValue);
}
