// The engine API's registration at start-up (tess_preinit_api) on a fresh
// interpreter state over the whole builtin table, and each of its three
// steps alone; the state is made, and the one before it freed, outside the
// timing.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "extensions/interpreter/api/Api_Constants.h"
#include "extensions/interpreter/api/Api_Functions.h"
#include "extensions/interpreter/api/Api_Preinit.h"
#include "extensions/interpreter/api/Api_Variables.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Startup.h"

namespace {
constexpr int kCollectEvery = 16;

// A new state with every start-up step before the engine API run.
void StateBeforeEngineApi() {
  for (const CStartupStep& step : Tess_StartupSteps()) {
    if (std::strcmp(step.name, "engine API") == 0) break;
    step.run();
  }
}

template <void (*Step)()>
void BM_TessletEngineApi(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  // The builtins the list names and this host leaves out are reported on
  // the debug output: not part of the work measured.
  DummyConsole quiet;
  tagIConsole* debug = Console_SetDebug(&quiet);
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StateBeforeEngineApi();
    if (++runs % kCollectEvery == 0) GC_Collect(4);
    state.ResumeTiming();
    Step();
  }
  Console_SetDebug(debug);
  Tess_HostStop();
}
BENCHMARK(BM_TessletEngineApi<tess_preinit_api>)->Name("BM_TessletPreinitApi")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TessletEngineApi<tess_preinit_init_funcs>)
    ->Name("BM_TessletPreinitFuncs")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TessletEngineApi<tess_preinit_init_consts>)
    ->Name("BM_TessletPreinitConsts")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TessletEngineApi<tess_preinit_init_arrays>)
    ->Name("BM_TessletPreinitArrays")
    ->Unit(benchmark::kMicrosecond);
}  // namespace
