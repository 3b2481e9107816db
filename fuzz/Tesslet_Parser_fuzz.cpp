// Fuzz target: any bytes as up to three sources of one program (split at
// the first two zero bytes), parsed in order as the development server's
// reloads are, checked by the semantic passes over a small engine API
// (with functions that run at compile time), compiled, and the program and
// its listing printed. Nothing may crash, leak, hang or trip a sanitizer;
// refusing a source with its error is fine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Files/Code/QZVRSException.h"
#include "Files/Runner/Runner_Hooks.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ProgramText.h"

namespace {
constexpr size_t kMostSources = 3;
constexpr size_t kPrintedBytes = 1 << 16;  // printing is slow; small programs show it works
constexpr const char* kApi[] = {
    "function clamp(v, lo, hi)", "function max(...)#",        "function sqrt(x)#",       "function string(x)#",
    "function real(x)#",         "function :instance_destroy(?id)", "variable fps*",   "variable room_speed",
    "variable view_xport[]",     "variable :image_index",     "variable :alarm[]",       "constant c_red 255",
    "constant c_name \"red\"",
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  Tess_HostStart();
  for (const char* line : kApi) vrs_api_add_line(line);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTessPool pool;  // this input's records
  CTessPoolScope scope(pool);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<vrs_source*> sources;
  while (sources.size() + 1 < kMostSources) {
    size_t zero = text.find('\0');
    if (zero == std::string_view::npos) break;
    sources.push_back(vrs_source::Make("src" + std::to_string(sources.size()), text.substr(0, zero), std::nullopt,
                                       sources.size() % 2 == 1));
    text.remove_prefix(zero + 1);
  }
  sources.push_back(vrs_source::Make("last", text));
  // A run-time error met while constants fold leaves the check: a refusal.
  try {
    vrs_program program(sources);
    bool checked = !program.h_error_text && !program.h_check();
    if (size < kPrintedBytes) vrs_program_tree_text(program, true);
    if (checked && vrs_compile_program(&program) == 0 && size < kPrintedBytes) program.h_print();
  } catch (const QZVRSException&) {
  }
  // These live in this input's pool, or are this input's program.
  Tess().vrs_parser_error_pos = nullptr;
  Tess().vrs_seek_eval_error_pos = nullptr;
  Tess().vrs_program_seek_inst = nullptr;
  Tess().vrs_compile_error_pos = nullptr;
  return 0;
}
