// tess_execute_string of a 20-line text (compiled into a program of its
// own, run on a new thread, the program destroyed: all of it every call)
// against its peer, Lua 5.4 loading and calling the text's twin with load
// (bench/lua/execute.lua, run by lua5.4 in the same run and timed by its
// own clock).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/QZObjectBase.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/hotreload/HotReload_Execute.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"

namespace {
constexpr double kExpected = 49;  // both texts: 60 - 25, then 7 for dogwood and floor(7.9)
constexpr int kPeerRuns = 2000;

const char* kText =
    "var total = 0;\n"
    "var names = [\"ash\", \"birch\", \"cedar\", \"dogwood\"];\n"
    "var counts = {};\n"
    "for (var i = 0; i < array_length(names); i++) {\n"
    "  counts[$ names[i]] = string_length(names[i]);\n"
    "}\n"
    "for (var i = 0; i < 10; i++) {\n"
    "  if (i % 2 == 0) {\n"
    "    total += i * 3;\n"
    "  } else {\n"
    "    total -= i;\n"
    "  }\n"
    "}\n"
    "var longest = \"\";\n"
    "for (var k = 0; k < array_length(names); k++) {\n"
    "  if (string_length(names[k]) > string_length(longest)) longest = names[k];\n"
    "}\n"
    "total += counts[$ longest] + floor(7.9);\n"
    "return total;\n"
    "// twenty lines, as its twin's\n";

struct CExecuteQuietConsole : tagIConsole {
  void Write(const char*) override {}
};

void BM_TessletExecuteString20Lines(benchmark::State& state) {
  static CExecuteQuietConsole quiet;
  Console_SetDebug(&quiet);
  Function_Free();
  Tess_HostStart();
  {
    const CTessValue code = CTessValue::String(kText);
    for (auto _ : state) {
      CTessValue answer = tess_execute_string(g_GlobalObject, g_GlobalObject, code.Get(), {});
      CTessValue result = tess_global("tess_result");
      if (!Tess_Truth(answer.Get()) || result.Kind() != RVK_REAL || result.Get().real != kExpected) {
        state.SkipWithError(("wrong result: " + Tess_ValueText(result.Get())).c_str());
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
  Tess_HostStop();
}
BENCHMARK(BM_TessletExecuteString20Lines)->Unit(benchmark::kMicrosecond);

// The peer's microseconds for one load and call, or a negative value.
double LuaLoadAndCall() {
  const std::string command = std::string("lua5.4 ") + QZ_BENCH_DIR + "/lua/execute.lua " + std::to_string(kPeerRuns);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double us = -1, result = 0;
  if (std::fscanf(pipe, "%lf %lf", &us, &result) != 2 || result != kExpected) us = -1;
  pclose(pipe);
  return us;
}

void BM_LuaLoadAndCall20Lines(benchmark::State& state) {
  for (auto _ : state) {
    const double us = LuaLoadAndCall();
    if (us < 0) {
      state.SkipWithError("lua5.4 is missing or answered wrongly");
      return;
    }
    state.SetIterationTime(us / 1e6);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LuaLoadAndCall20Lines)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);
}  // namespace
