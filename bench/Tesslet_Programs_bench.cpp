// Interpreted programs run to their end on the interpreter's threads: the
// programs of VM_bench.cpp written in the script language (fib(27) by
// recursion, a loop of 1,000,000 steps summing its counter, a string of
// 10,000 pieces, an array of 100,000 filled once and summed ten times;
// and arrays of 1,000 made and dropped by the thousand, with the most the
// allocator held beyond the start as a counter), each built once and then run from its main script per iteration, its
// answer checked. Their peers, Lua 5.4 and the bytecode machine's
// assembler programs, are VM_bench.cpp's BM_Lua_ and BM_VM_ cases; one
// filter runs all three columns in one process (bench/README.md).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
constexpr const char* kFib27 = R"(
function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
return fib(27);
)";
constexpr const char* kLoop1M = R"(
var sum = 0;
for (var i = 0; i < 1000000; i++) sum += i;
return sum;
)";
constexpr const char* kString10k = R"(
var s = "";
for (var i = 0; i < 10000; i++) s += string(i);
return string_length(s);
)";
// The elements through the language's own a[i], as the peers index them.
constexpr const char* kArrayLoop = R"(
var a = array_create(100000);
for (var i = 0; i < 100000; i++) a[i] = i;
var sum = 0;
repeat (10) {
  for (var j = 0; j < 100000; j++) sum += a[j];
}
return sum;
)";

// Garbage of few objects and many bytes: n arrays of 1,000, each dropped.
std::string LargeGarbage(int64_t n) {
  return "var s = 0;\nfor (var i = 0; i < " + std::to_string(n) +
         "; i++) { var a = array_create(1000, i); s += a[999]; }\nreturn s;";
}

struct CQuietConsole : tagIConsole {
  void Write(const char*) override {}
};

void RunProgram(benchmark::State& state, const char* code, double expected) {
  const int64_t start = MemoryManager_HeldBytes();
  MemoryManager_ResetPeak();
  static CQuietConsole quiet;
  tagIConsole* saved = Console_SetDebug(&quiet);
  Function_Free();
  Tess_HostStart();
  {
    // Self and other a struct, as tesslet-run gives them: the builtins'
    // open registration calls them on an instance or struct.
    ScopedRValue self;
    Struct_Create(self.value());
    Tess().tess_custom_self.Set(*self.value());
    Tess().tess_custom_other.Set(*self.value());
    vrs_program program({vrs_source::Make("main", code)}, EProgramStage::Built);
    if (!program.h_is_ready) state.SkipWithError(program.h_error_text.value_or("not built").c_str());
    for (auto _ : state) {
      if (!program.h_is_ready) break;
      vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
      const RValue& result = thread->h_result.Get();
      if (!vrs_thread_status_is(thread->h_status, Tess().vrs_thread_status_done) || RValue_Kind(&result) != RVK_REAL ||
          result.real != expected) {
        state.SkipWithError("wrong result");
        break;
      }
    }
  }
  state.counters["peak_MiB"] = double(MemoryManager_PeakHeldBytes() - start) / double(1 << 20);
  Tess_HostStop();
  Console_SetDebug(saved);
}

void BM_Tesslet_Fib27(benchmark::State& state) { RunProgram(state, kFib27, 196418); }
void BM_Tesslet_Loop1M(benchmark::State& state) { RunProgram(state, kLoop1M, 499999500000.0); }
void BM_Tesslet_String10k(benchmark::State& state) { RunProgram(state, kString10k, 38890); }
void BM_Tesslet_ArrayLoop(benchmark::State& state) { RunProgram(state, kArrayLoop, 49999500000.0); }
void BM_Tesslet_LargeGarbage(benchmark::State& state) {
  const int64_t n = state.range(0);
  RunProgram(state, LargeGarbage(n).c_str(), double(n) * double(n - 1) / 2);
}
}  // namespace

BENCHMARK(BM_Tesslet_Fib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tesslet_Loop1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tesslet_String10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tesslet_ArrayLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tesslet_LargeGarbage)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
