// A level-3 frame of the game as its window shows it, against an empty
// room's frame of the same size: the level generated (seeds 1 to 3), the
// level controller's own build cancelled, then 600 frames each of the step
// and the draw (Run_Step, which draws the room) timed together at a
// 1440 x 810 window; "empty" (level 0, run last: it destroys the run too)
// is the same room with every instance gone. Besides the steady clock's
// mean and 99th percentile, the thread's processor time, which a shared
// machine's other work does not lengthen (on OpenGL, Mesa's own threads
// are not in it), and the whole process's processor time a frame (Mesa's
// threads in it). Shared by the recording-device benchmark
// (game/LevelFrame_bench.cpp) and the OpenGL one
// (game_gl/LevelFrameGL_bench.cpp), which differ only in the device the
// game was started with.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include <time.h>

#include "Files/Code/Code_Variable.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Run/Frame/Run_Step.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

inline double LevelFrame_ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double LevelFrame_ProcessMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline void LevelFrame_Run(benchmark::State& state, void (*beforeFrame)(), void (*afterFrame)()) {
  constexpr int kFrames = 600;
  constexpr uint32_t kSeeds = 3;
  const bool empty = state.range(0) == 0;
  const VariableNameRecord alarm = {"alarm", Code_Variable_GetId(nullptr, "alarm")};
  std::vector<double> frames, cpu;
  double processCpu = 0;
  for (auto _ : state) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      LevelGenerator_EnterLevelRoom(3, seed);
      LevelGenerator_GenerateWalled();
      CLocal result;
      CCompiledFrame frame("LevelFrame_Run", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
      for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), alarm, 0, -1);
      if (empty) Game_CallByName("instance_destroy", {RValue_MakeReal(-3)});
      for (int i = 0; i < kFrames; ++i) {
        if (beforeFrame) beforeFrame();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = LevelFrame_ThreadMilliseconds(), processStart = LevelFrame_ProcessMilliseconds();
        Run_Step();
        if (afterFrame) afterFrame();
        cpu.push_back(LevelFrame_ThreadMilliseconds() - cpuStart);
        processCpu += LevelFrame_ProcessMilliseconds() - processStart;
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["mean_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size());
  state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["cpu_mean_ms"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) / static_cast<double>(cpu.size());
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_p99_ms"] = cpu[cpu.size() * 99 / 100];
  state.counters["process_cpu_mean_ms"] = processCpu / static_cast<double>(cpu.size());
  state.counters["budget_ms"] = 1000.0 / 60;
}
