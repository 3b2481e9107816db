#include "extensions/interpreter/api/Api_Preinit.h"

#include <algorithm>
#include <string>

#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "extensions/interpreter/core/Core_EngineNames.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
constexpr int32_t kMostBuiltins = 10000;
constexpr size_t kLongestName = 64;

// The runner's own internals ("@@NewVRSObject@@", "$PRINT") stay out of
// interpreted code's reach.
bool IsScriptName(const char* name) {
  const char c = name ? name[0] : 0;
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every builtin under an open signature, in table order: any arguments of
// any type, also on an instance. Of two builtins of one name the later
// registration, the higher index, is the one that stays.
void RegisterFunctions() {
  const int32_t count = std::min(g_BuiltinFunctions.count, kMostBuiltins);
  for (int32_t i = 0; i < count; ++i) {
    const char* name = nullptr;
    Function_GetInfo(i, &name, nullptr, nullptr);
    if (!IsScriptName(name)) continue;
    ScopedRValue method;
    RValue_SetUndefined(method.value());
    if (!Method_CreateFromIndex(method.value(), i, nullptr)) continue;
    vrs_func_add(":::" + std::string(name).substr(0, kLongestName) + "(...):", *method.value());
  }
}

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
  RegisterFunctions();
  RegisterConstants();
  for (const char* signature : tess_api_variable_signatures) vrs_var_add(signature, g_UndefinedValue);
}
