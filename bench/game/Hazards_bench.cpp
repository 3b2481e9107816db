// A generated level 12 (the most lava, spikes and laser traps), seeded, run
// for 1,000 frames as the game runs them: each frame's step (every event:
// the traps' scans, the lava's and spikes' steps and collisions, the
// entities) and its draw on the recording device, timed together. Reports
// the mean and the 99th percentile of a frame against the 16.7 ms of a 60 Hz
// frame, over five seeds; the same of the thread's processor time, which a
// shared machine's other work does not lengthen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include <time.h>

#include "Files/Code/Code_Variable.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Run/Frame/Run_Step.h"
#include "bench/game/GameBench.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

namespace {

constexpr int kFrames = 1000;
constexpr uint32_t kSeeds = 5;

double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double P99(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() * 99 / 100];
}

void BM_HazardLevelFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const VariableNameRecord alarm = {"alarm", Code_Variable_GetId(nullptr, "alarm")};
  std::vector<double> frames, cpu;
  double traps = 0;
  for (auto _ : state) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      LevelGenerator_EnterLevelRoom(12, seed);
      LevelGenerator_GenerateWalled();
      CLocal result;
      CCompiledFrame frame("BM_HazardLevelFrame", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
      for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), alarm, 0, -1);
      for (int i = 0; i < kFrames; ++i) {
        GameBench_Device()->ClearLog();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMilliseconds();
        Run_Step();
        DrawRoom();
        cpu.push_back(ThreadMilliseconds() - cpuStart);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      traps += Game_ToReal(Game_CallByName("instance_number", {objLaserTrapParent}));
    }
  }
  state.counters["mean_ms"] = Mean(frames);
  state.counters["p99_ms"] = P99(frames);
  state.counters["cpu_mean_ms"] = Mean(cpu);
  state.counters["cpu_p99_ms"] = P99(cpu);
  state.counters["budget_ms"] = 1000.0 / 60;
  state.counters["traps_per_level"] = traps / kSeeds;
}
BENCHMARK(BM_HazardLevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
