// The screens' frames on the recording device: the game-over room's draw
// at a 1920 x 1080 display while its overlay runs (the display-sized
// surface cleared, the hole subtracted, the surface drawn), against the
// same room's draw with the screen gone; and the leaderboards' draw with
// 1,000 rows, whose three column texts are rebuilt every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Files/Code/Code_Variable.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Frame/Run_Step.h"
#include "bench/game/GameBench.h"
#include "scripts/Game_Code.h"

namespace {

constexpr int kFrames = 200, kListFrames = 20;

VariableNameRecord Variable(const char* name) { return {name, Code_Variable_GetId(nullptr, name)}; }

// The mean draw of the frames, each after an untimed step.
double TimeFrames(benchmark::State& state, int frames) {
  double milliseconds = 0;
  for (int i = 0; i < frames; ++i) {
    Run_Step();
    GameBench_Device()->ClearLog();
    const auto start = std::chrono::steady_clock::now();
    DrawRoom();
    milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["draw_calls"] = static_cast<double>(GameBench_Device()->draws.size());
  return milliseconds / frames;
}

// Argument 1: the game-over screen; 0: the room with it destroyed.
void BM_GameOverFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  GR_D3D_SetDisplaySize(1920, 1080);
  double milliseconds = 0;
  for (auto _ : state) {
    Game_CallByName("vrs_Script_StartNewRun");
    SwitchRoom(rmGameOver);
    if (state.range(0) == 0) Game_CallByName("instance_destroy", {objGameOver});
    milliseconds += TimeFrames(state, kFrames);
  }
  state.counters["frame_draw_ms"] = milliseconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameOverFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LeaderboardsFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  double milliseconds = 0;
  for (auto _ : state) {
    SwitchRoom(rmLeaderboards);
    CLocal rows = Game_CallByName("array_create", {0});
    const CLocal constructor = Game_Global(Variable("Score"));
    for (int i = 0; i < state.range(0); ++i) {
      CLocal score;
      CGameFrame g("BM_LeaderboardsFrame", g_GlobalObject, g_GlobalObject, score.get(), 0, nullptr);
      Game_CallByName("array_push", {rows, g.New(constructor, ("player" + std::to_string(i)).c_str(), 1000 - i)});
    }
    Game_SetOf(Game_CallByName("instance_find", {objLeaderboards, 0}), Variable("topScores"), rows);
    milliseconds += TimeFrames(state, kListFrames);
  }
  state.counters["frame_draw_ms"] = milliseconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LeaderboardsFrame)->Arg(0)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
