// objScreenProbe: puts the screens of the screen shots (ScreenShotAssets.cmake)
// in the states the jam service and a lost run would leave them in, with no
// service and no run played:
// - beside a corpse, the run at its third level with a score, as if two
//   levels had been cleared before the clock ran out;
// - in the main menu, the login asked for at the menu's step 10 and
//   completed at its step 30 (the prompts of both states);
// - in the leaderboards, the service's answer of three rows.
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objScreenProbe_Create_0);
QZ_EVENT(vrs_Object_objScreenProbe_Step_0);
QZ_FUNCTION(fn_instance_exists, "instance_exists");
QZ_BUILTIN_VARIABLE(var_room, "room");
QZ_BUILTIN_VARIABLE(var_score, "score");
QZ_VARIABLE(var_level, "level");
QZ_VARIABLE(var_steps, "steps");
QZ_VARIABLE(var_state, "state");
QZ_VARIABLE(var_STATE_AUTHENTICATING, "STATE_AUTHENTICATING");
QZ_VARIABLE(var_STATE_AUTHENTICATED, "STATE_AUTHENTICATED");
QZ_VARIABLE(var_topScores, "topScores");
QZ_VARIABLE(var_Score, "Score");

namespace {

constexpr double kLoginAsked = 10, kLoginDone = 30;

bool InRoom(int32_t room) { return Game_Equal(Game_Global(var_room), Game_Real(room)); }

void SetMenuState(CGameFrame& g, const VariableNameRecord& state) {
  g.ObjectSet(objMainMenu, var_state, g.ObjectGet(objMainMenu, state));
}

}  // namespace

void vrs_Object_objScreenProbe_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objScreenProbe_Create_0", self, other);
  g.Set(var_steps, 0);
  if (InRoom(rmLeaderboards)) {
    const CLocal score = Game_Global(var_Score);
    g.ObjectSet(objLeaderboards, var_topScores,
                g.Array(g.New(score, "ann", 300), g.New(score, "bo", 200), g.New(score, "cyrilla", 120)));
  } else if (g.Test(fn_instance_exists, objRun)) {
    g.ObjectSet(objRun, var_level, 3);
    g.Set(var_score, 1250);
  }
}

void vrs_Object_objScreenProbe_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objScreenProbe_Step_0", self, other);
  const double steps = Game_ToReal(g.Get(var_steps)) + 1;
  g.Set(var_steps, steps);
  if (!InRoom(rmMainMenu)) return;
  if (steps == kLoginAsked) SetMenuState(g, var_STATE_AUTHENTICATING);
  if (steps == kLoginDone) SetMenuState(g, var_STATE_AUTHENTICATED);
}
