// One level of the game: GenerateLevel, called again until it succeeds as
// the level controller calls it, then ChunkifyWalls, on the level room of
// the built data.win, over 100 seeds. Reports the median and the worst time
// of a level, and the calls a level took on average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/game/GameBench.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

namespace {

// A fresh level room with a run at this level; the calls the level took.
int OneLevel(double level, uint32_t seed) {
  LevelGenerator_EnterLevelRoom(level, seed);
  return LevelGenerator_GenerateWalled();
}

void BM_GenerateLevelAndChunkifyWalls(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const double level = static_cast<double>(state.range(0));
  std::vector<double> milliseconds;
  int calls = 0;
  for (auto _ : state) {
    for (uint32_t seed = 0; seed < 100; ++seed) {
      const auto start = std::chrono::steady_clock::now();
      calls += OneLevel(level, seed);
      milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
  state.counters["worst_ms"] = milliseconds.back();
  state.counters["calls_per_level"] = static_cast<double>(calls) / static_cast<double>(milliseconds.size());
}
BENCHMARK(BM_GenerateLevelAndChunkifyWalls)->Arg(1)->Arg(6)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
