// The GUI pass with the recipe display open over a generated level 1 (two
// kinds asked), against the same frame with the display hidden: the draw
// of the whole frame on the recording device, timed, with its draw calls.
// The steps are not timed; the display's Draw GUI is the difference.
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

void BM_RecipeHudFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const bool open = state.range(0) != 0;
  double milliseconds = 0, draws = 0;
  for (auto _ : state) {
    LevelGenerator_EnterLevelRoom(1, 1);
    LevelGenerator_GenerateWalled();
    const CLocal hud = Game_CallByName("instance_find", {objRecipeHud, 0});
    const VariableNameRecord visible = {"visible", Code_Variable_GetId(nullptr, "visible")};
    const VariableNameRecord opened = {"opened", Code_Variable_GetId(nullptr, "opened")};
    Game_SetOf(hud, visible, open);
    Game_SetOf(hud, opened, true);
    for (int i = 0; i < kFrames; ++i) {
      Run_Step();
      GameBench_Device()->ClearLog();
      const auto start = std::chrono::steady_clock::now();
      DrawRoom();
      milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      draws += static_cast<double>(GameBench_Device()->draws.size());
    }
    Game_SetOf(hud, visible, true);
  }
  state.counters["frame_draw_ms"] = milliseconds / kFrames / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = draws / kFrames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecipeHudFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
