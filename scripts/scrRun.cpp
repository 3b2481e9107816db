// The script file scrRun: the side effects a run can carry, the hazard
// chances by level, and the run's flow from one level to the next.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_SideEffects.h"

// Starts runs, moves them from level to level, and answers how likely each hazard is at the
// current level. The state of a run lives on the objRun instance: StartNewRun makes it and calls
// StartNextLevel, which raises the level, stores a recipe made for it and enters the level room,
// while ExitLevel goes to the end room. The chance functions read the same level, so they need a
// live objRun. The global script also creates the side effect structs that other scripts look up
// through globals.
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrRun);
QZ_CONSTRUCTOR(vrs_Script_SideEffect);
QZ_SCRIPT(vrs_Script_GetSpikeChance);
QZ_SCRIPT(vrs_Script_GetLaserChance);
QZ_SCRIPT(vrs_Script_GetLavaChance);
QZ_SCRIPT(vrs_Script_StartNewRun);
QZ_SCRIPT(vrs_Script_StartNextLevel);
QZ_SCRIPT(vrs_Script_ExitLevel);
QZ_FUNCTION(fn_GenerateRecipe, "vrs_Script_GenerateRecipe");
QZ_VARIABLE(var_SideEffect, "SideEffect");
QZ_VARIABLE(var_StartNewRun, "StartNewRun");
QZ_VARIABLE(var_ExitLevel, "ExitLevel");
QZ_VARIABLE(var_StartNextLevel, "StartNextLevel");
QZ_VARIABLE(var_GetSpikeChance, "GetSpikeChance");
QZ_VARIABLE(var_GetLaserChance, "GetLaserChance");
QZ_VARIABLE(var_GetLavaChance, "GetLavaChance");

namespace {

// The six side effects, created in this order.
struct CSideEffectRow {
  const VariableNameRecord* global;
  const char* name;
};
const CSideEffectRow kSideEffects[] = {
    {&var_SE_BlackAndWhite, "Color Blindness"}, {&var_SE_NearSight, "Nearsightedness"},
    {&var_SE_MouseSight, "Focus Loss"},         {&var_SE_TunnelVision, "Tunnel Vision"},
    {&var_SE_BlindSpot, "Blind Spot"},          {&var_SE_Invisibility, "Invisibility"},
};

// clamp(power(level - offset, exponent) / 10, floor, cap)
RValue* Chance(CGameFrame& g, double offset, double exponent, double floor, double cap) {
  g.Line(2);
  const double level = Game_ToReal(g.ObjectGet(objRun, var_level));
  // The offset shifts the start of the curve and the exponent, below 1, flattens it as levels
  // rise. With offset 2 and exponent 0.6, level 3 gives 1 / 10 = 0.1 and level 12 gives 3.98 / 10,
  // about 0.4.
  return g.Return(g.Call(fn_clamp, g.Real(fn_power, level - offset, exponent) / 10, floor, cap));
}

}  // namespace

RValue* vrs_GlobalScript_scrRun(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrRun", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_StartNewRun, g.Method(vrs_Script_StartNewRun, g_GlobalObject));
  Game_SetGlobal(var_ExitLevel, g.Method(vrs_Script_ExitLevel, g_GlobalObject));
  Game_SetGlobal(var_StartNextLevel, g.Method(vrs_Script_StartNextLevel, g_GlobalObject));
  Game_SetGlobal(var_GetSpikeChance, g.Method(vrs_Script_GetSpikeChance, g_GlobalObject));
  Game_SetGlobal(var_GetLaserChance, g.Method(vrs_Script_GetLaserChance, g_GlobalObject));
  Game_SetGlobal(var_GetLavaChance, g.Method(vrs_Script_GetLavaChance, g_GlobalObject));
  // Must be set before the loop below, which constructs every side effect through this global.
  Game_SetGlobal(var_SideEffect, g.Method(vrs_Script_SideEffect, nullptr));
  g.Line(60);
  // One struct per row is made here and kept in its global. Scripts compare side effects by
  // identity, so replacing one would stop older references from matching.
  for (const CSideEffectRow& row : kSideEffects)
    Game_SetGlobal(*row.global, g.New(Game_Global(var_SideEffect), row.name));
  return g.Return();
}

// function SideEffect(name) constructor: a side effect is the struct
// itself; two made with the same text are two side effects.
RValue* vrs_Script_SideEffect(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_SideEffect", self, other, result, argc, args);
  g.BeginConstructor("vrs_Script_SideEffect", QZ_SELF(vrs_Script_SideEffect));
  g.Line(53);
  g.Set(var_name, g.Arg(0));
  return g.Return();
}

RValue* vrs_Script_GetSpikeChance(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GetSpikeChance", self, other, result, argc, args);
  // Level 1 gives 0.1 and level 10 about 0.45; the cap of 0.75 is reached at level 23.
  return Chance(g, 0, 0.65, 0.05, 0.75);
}

RValue* vrs_Script_GetLaserChance(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GetLaserChance", self, other, result, argc, args);
  // Zero at level 2, 0.1 at level 3, and the cap of 0.75 from level 31 on.
  return Chance(g, 2, 0.6, 0, 0.75);
}

RValue* vrs_Script_GetLavaChance(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GetLavaChance", self, other, result, argc, args);
  // Zero at level 5, 0.1 at level 6, and the lower cap of 0.65 from level 28 on.
  return Chance(g, 5, 0.6, 0, 0.65);
}

// A new run replaces the old one and goes to its first level.
RValue* vrs_Script_StartNewRun(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_StartNewRun", self, other, result, argc, args);
  g.Line(2);
  // A true Hook ends the call here, with the old run still in place.
  if (g.Hook()) return g.Return();
  g.Line(3);
  // The old instance goes before the new one is made, so that reads and writes through objRun mean
  // the new run.
  if (g.Test(fn_instance_exists, objRun)) g.Call(fn_instance_destroy, objRun);
  g.Line(4);
  // StartNextLevel reads and writes the level on objRun, so the instance has to exist before that
  // call.
  g.Call(fn_instance_create_depth, 0, 0, 0, objRun);
  g.Line(5);
  g.Call(fn_StartNextLevel, Game_Undefined());
  g.Line(6);
  Game_SetGlobal(var_atLeastOneRunStarted, true);
  return g.Return();
}

// One level more, its recipe, the level room. The argument plays no part.
RValue* vrs_Script_StartNextLevel(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_StartNextLevel", self, other, result, argc, args);
  g.Line(11);
  if (g.Hook()) return g.Return();
  g.Line(12);
  // Raised before the recipe is made, because GenerateRecipe reads the level back from objRun:
  // going from 3 to 4, the recipe already includes the baked ingredient.
  g.ObjectSet(objRun, var_level, Game_ToReal(g.ObjectGet(objRun, var_level)) + 1);
  g.Line(13);
  // Stored on the run before the room change, ready for the level room.
  g.ObjectSet(objRun, var_recipe, g.Call(fn_GenerateRecipe));
  g.Line(14);
  g.Call(fn_room_goto, rmLevel);
  return g.Return();
}

RValue* vrs_Script_ExitLevel(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_ExitLevel", self, other, result, argc, args);
  g.Line(19);
  if (g.Hook()) return g.Return();
  g.Line(20);
  // Level and recipe stay as they are; the next StartNextLevel changes them.
  g.Call(fn_room_goto, rmLevelEnd);
  return g.Return();
}
