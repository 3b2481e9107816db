// Fuzz target: any bytes as up to three sources of one program (split at
// the first two zero bytes, as the parser's target splits them), built
// (parsed, checked, compiled) over a small engine API of builtins that
// touch nothing outside the process, and the first source's main script
// run on a thread under an instruction budget, then every thread it left
// waiting run again once. Nothing may crash, leak, hang or trip a
// sanitizer; refusing a program or failing in it with an error is fine.
// Programs with long number literals only build: an element write at
// index 10^8 makes the runner allocate gigabytes, which is the runner's
// limit to keep, not a fault of the interpreter.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Runner_Hooks.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_StepBudget.h"

namespace {
constexpr size_t kMostSources = 3;
constexpr int64_t kStepBudget = 20000;
constexpr size_t kLongestNumber = 6;  // digits in a row
constexpr const char* kApi[] = {
    "function show_debug_message(value)", "function string(x)#",   "function real(x)#",
    "function max(...)#",                 "function min(...)#",    "function abs(x)#",
    "function floor(x)#",                 "function sqrt(x)#",     "function string_length(s)#",
    "function string_char_at(s, i)#",     "function is_string(x)#", "function typeof(x)#",
    "function array_length(a)#",          "function variable_struct_get(s, name)",
    "function variable_struct_set(s, name, value)",
};

// Debug output goes nowhere.
struct CSilentConsole : tagIConsole {
  void Write(const char*) override {}
};
CSilentConsole s_silent;

bool HasLongNumber(std::string_view text) {
  size_t run = 0;
  for (char c : text) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run >= kLongestNumber) return true;
  }
  return false;
}

void Run(vrs_program& program, const std::string& main) {
  vm_step_budget_set(kStepBudget);
  vrs_thread_ref thread = program.h_call_v(main, CTessValue::NewArray());
  // A wait suspends a thread; each runs once more from where it stopped.
  std::vector<vrs_thread_ref> waiting = program.h_wait_list;
  for (const vrs_thread_ref& t : waiting) t->h_exec();
  vm_step_budget_set(-1);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  Tess_HostStart();
  Console_SetDebug(&s_silent);
  for (const char* line : kApi) vrs_api_add_line(line);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTessPool pool;  // this input's records
  CTessPoolScope scope(pool);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool runnable = !HasLongNumber(text);
  std::vector<vrs_source*> sources;
  while (sources.size() + 1 < kMostSources) {
    size_t zero = text.find('\0');
    if (zero == std::string_view::npos) break;
    sources.push_back(vrs_source::Make("src" + std::to_string(sources.size()), text.substr(0, zero)));
    text.remove_prefix(zero + 1);
  }
  sources.push_back(vrs_source::Make("last", text));
  // A run-time error met while constants fold leaves the build: a refusal.
  try {
    vrs_program program(sources, EProgramStage::Built);
    if (program.h_is_ready && runnable) Run(program, sources.front()->h_main);
    program.h_destroy();
  } catch (const QZVRSException&) {
  }
  // These live in this input's pool, or are this input's program.
  Tess().vrs_parser_error_pos = nullptr;
  Tess().vrs_seek_eval_error_pos = nullptr;
  Tess().vrs_program_seek_inst = nullptr;
  Tess().vrs_compile_error_pos = nullptr;
  Tess().tess_custom_self.SetUndefined();
  Tess().tess_custom_other.SetUndefined();
  GC_Collect(0);
  return 0;
}
