// The moving entities of a level scene: 280 wall blocks, 40 big crates and
// 40 metal planks (half of each kind) in the level room, with the level's
// player and stairs, four of the movables pushed every frame so that there
// is always something moving into something. Each frame is timed in two
// parts, the step (every step event: the entities' movement and collision
// queries) and the draw (the room's frame on the recording device, the
// walls and the entities' sprites and shadows), with the spatial index
// answering the collision queries and without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "Files/Object/World/Object_CollisionQuery.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Run/Frame/Run_Step.h"
#include "bench/game/GameBench.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

namespace {

constexpr int kFrames = 600;

VariableNameRecord Variable(const char* name) { return {name, Code_Variable_GetId(nullptr, name)}; }

// The level room without its build: walls on every third cell of every
// third row, crates and planks in the gaps between them.
std::vector<CLocal> BuildScene() {
  LevelGenerator_EnterLevelRoom(1, 1);
  const VariableNameRecord alarm = Variable("alarm");
  CLocal result;
  CCompiledFrame frame("BuildScene", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), alarm, 0, -1);
  for (int c = 0; c < 60; c += 3)
    for (int r = 0; r < 40; r += 3) Game_CallByName("instance_create_depth", {16.0 * c, 16.0 * r, 0, objWall});
  Game_CallByName("vrs_Script_ChunkifyWalls");
  std::vector<CLocal> movable;
  int crates = 0, planks = 0;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 13; ++j) {
      const double x = 48.0 * i + 32, y = 48.0 * j + 32;
      if ((i + j) % 4 == 0 && crates < 40) {
        movable.push_back(Game_CallByName("instance_create_depth", {x, y, 0, objBigCrate}));
        ++crates;
      } else if ((i + j) % 4 == 2 && planks < 40) {
        const int32_t kind = planks % 2 ? objMetalPlankVer : objMetalPlankHor;
        movable.push_back(Game_CallByName("instance_create_depth", {x, y, 0, kind}));
        ++planks;
      }
    }
  return movable;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_EntitySceneFrame(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const bool index = state.range(0) != 0;
  Command_SetSpatialIndexUse(index);
  const VariableNameRecord xSpeed = Variable("xSpeed"), ySpeed = Variable("ySpeed");
  std::vector<double> step, draw;
  for (auto _ : state) {
    const std::vector<CLocal> movable = BuildScene();
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, movable.size() - 1);
    std::uniform_real_distribution<double> push(-4, 4);
    for (int frame = 0; frame < kFrames; ++frame) {
      for (int k = 0; k < 4; ++k) {
        const CLocal& e = movable[pick(rng)];
        Game_SetOf(e, xSpeed, push(rng));
        Game_SetOf(e, ySpeed, push(rng));
      }
      GameBench_Device()->ClearLog();
      Room_SetDrawEnabled(false);
      const auto start = std::chrono::steady_clock::now();
      Run_Step();
      const auto stepped = std::chrono::steady_clock::now();
      Room_SetDrawEnabled(true);
      DrawRoom();
      const auto drawn = std::chrono::steady_clock::now();
      step.push_back(std::chrono::duration<double, std::milli>(stepped - start).count());
      draw.push_back(std::chrono::duration<double, std::milli>(drawn - stepped).count());
    }
  }
  Command_SetSpatialIndexUse(true);
  state.counters["step_ms"] = Median(step);
  state.counters["draw_ms"] = Median(draw);
  state.counters["step_worst_ms"] = *std::max_element(step.begin(), step.end());
  state.counters["entities"] = static_cast<double>(Game_ToReal(Game_CallByName("instance_number", {objEntity})));
}
BENCHMARK(BM_EntitySceneFrame)->ArgName("index")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
