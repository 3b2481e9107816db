// Every benchmark binary's main: the hooks the runner's layers reach upward
// through, installed as the game's start-up installs them, then the
// benchmarks.
#include <benchmark/benchmark.h>

#include "Files/Runner/Runner_Hooks.h"

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
