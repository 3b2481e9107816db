// Fuzz target: any text as a function signature and as a variable
// signature, as the development server's replies hand them to the
// registries, and as the text a name is read from. Nothing may crash or
// trip a sanitizer; refusing a signature with its error is fine.
#include <cstdint>
#include <string>

#include "Files/Code/QZVRSException.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Runner_Hooks.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
constexpr int kCollectEvery = 512;  // the refused signatures' exception records

template <typename F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const QZVRSException&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  Tess_HostStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int runs = 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  Refusable([&] {
    vrs_func_add(text, g_UndefinedValue);
    vrs_remove_func(vrs_func_parse(text).name);
  });
  Refusable([&] {
    vrs_var_add(text, g_UndefinedValue);
    vrs_remove_var(vrs_var_parse(text).name);
  });
  Refusable([&] { vrs_parse_name(text, size > 0 ? data[0] % 8 : 0); });
  if (++runs % kCollectEvery == 0) GC_Collect(4);
  return 0;
}
