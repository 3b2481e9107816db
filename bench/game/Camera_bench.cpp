// Room 2's frame through the camera, per effect, against a bare blit of
// the same application surface: a generated level 1 (seed 1) with its
// player, the run's side effects set to one effect (or none), then for 300
// frames Run_Step untimed and DrawRoom timed on the recording device, with
// its draw calls. The bare blit hides the camera (no masks, no pass, no
// disc) and lets the runner draw the surface itself. What the recording
// device times is the game's and the runner's side of the frame; the
// shader's own cost on a GPU is not in it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Files/Code/Code_Variable.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Run/Frame/Run_Step.h"
#include "bench/game/GameBench.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

namespace {

constexpr int kFrames = 300;
// Argument 0: the bare blit; 1: the camera with no effect; 2..7 an effect each.
const char* const kEffects[] = {nullptr,         nullptr,           "SE_BlackAndWhite", "SE_NearSight",
                                "SE_MouseSight", "SE_TunnelVision", "SE_BlindSpot"};

VariableNameRecord Variable(const char* name) { return {name, Code_Variable_GetId(nullptr, name)}; }

void BM_CameraFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const int64_t which = state.range(0);
  double milliseconds = 0, draws = 0;
  for (auto _ : state) {
    LevelGenerator_EnterLevelRoom(1, 1);
    LevelGenerator_GenerateWalled();
    const CLocal run = Game_CallByName("instance_find", {objRun, 0});
    const CLocal camera = Game_CallByName("instance_find", {objCamera, 0});
    CLocal effects = Game_CallByName("array_create", {0});
    if (kEffects[which])
      Game_CallByName("array_push", {effects, Game_CallByName("variable_global_get", {kEffects[which]})});
    Game_SetOf(run, Variable("sideEffects"), effects);
    Game_SetOf(camera, Variable("visible"), which != 0);
    for (int i = 0; i < kFrames; ++i) {
      Run_Step();
      if (which == 0) Game_CallByName("application_surface_draw_enable", {true});
      GameBench_Device()->ClearLog();
      const auto start = std::chrono::steady_clock::now();
      DrawRoom();
      milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      draws += static_cast<double>(GameBench_Device()->draws.size());
    }
    Game_SetOf(camera, Variable("visible"), true);
    Game_SetOf(run, Variable("sideEffects"), Game_CallByName("array_create", {0}));
  }
  state.counters["frame_draw_ms"] = milliseconds / kFrames / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = draws / kFrames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CameraFrame)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
