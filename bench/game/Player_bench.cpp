// The player's step in a level of 150 entities (walls, big crates and the
// level's own), its controls on and the pointer where nothing is: every step
// the beam's tolerance search visits every entity and tests the line of
// sight of those near the pointer, the ingredients are counted and the
// player's movement queries the solids. Timed: the step event alone (the
// entity base's step included), run on the player as the frame would.
#include <benchmark/benchmark.h>

#include "Files/Code/Code_Variable.h"
#include "bench/game/GameBench.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

void vrs_Object_objPlayer_Step_0(QZObjectBase* self, QZObjectBase* other);

namespace {

constexpr int kEntities = 150;

VariableNameRecord Variable(const char* name) { return {name, Code_Variable_GetId(nullptr, name)}; }

double EntityCount() { return Game_ToReal(Game_CallByName("instance_number", {objEntity})); }

// The level room without its build, filled up to the entity count with
// walls and crates on a grid that leaves the player's corner open.
QZObjectBase* BuildLevel(CCompiledFrame& frame) {
  LevelGenerator_EnterLevelRoom(1, 1);
  for (CWith with(frame, objLevel); with.Pass();) {
    Game_SetElementOn(frame.Self(), Variable("alarm"), 0, -1);
    Game_SetOn(frame.Self(), Variable("started"), true);
    Game_SetOn(frame.Self(), Variable("timerSeconds"), 90);
  }
  for (int i = 0; EntityCount() < kEntities; ++i) {
    const double x = 32.0 * (i % 28) + 16, y = 48.0 * (i / 28) + 16;
    Game_CallByName("instance_create_depth", {x, y, 0, i % 3 ? objWall : objBigCrate});
  }
  QZObjectBase* player = nullptr;
  for (CWith with(frame, objPlayer); with.Pass();) {
    player = frame.Self();
    Game_SetOn(player, Variable("controlsActive"), true);
    Game_SetOn(player, Variable("z"), 0);
  }
  return player;
}

void BM_PlayerStep(benchmark::State& state) {
  if (!GameBench_Started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  CLocal result;
  CCompiledFrame frame("BM_PlayerStep", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  QZObjectBase* player = BuildLevel(frame);
  if (!player) {
    state.SkipWithError("the level has no player");
    return;
  }
  for (auto _ : state) vrs_Object_objPlayer_Step_0(player, player);
  state.counters["entities"] = EntityCount();
  // 11 when nothing lies under or near the pointer: the search visited all.
  state.counters["cursor"] = Game_ToReal(Game_GetOn(player, Variable("cursorSprite")));
}
BENCHMARK(BM_PlayerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
