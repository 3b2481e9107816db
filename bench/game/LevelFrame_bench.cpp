// The level-3 frame against an empty room's (game/LevelFrame.h) on the
// recording device: what the game's step and the drawer cost before any
// pixel is made.
#include "bench/game/GameBench.h"
#include "bench/game/LevelFrame.h"

namespace {

void BM_LevelThreeFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  GR_D3D_SetDisplaySize(1440, 810);
  LevelFrame_Run(state, [] { GameBench_Device()->ClearLog(); }, nullptr);
}
BENCHMARK(BM_LevelThreeFrame)->ArgName("level")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
