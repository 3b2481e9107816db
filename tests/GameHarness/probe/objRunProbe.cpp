// objRunProbe: drives a run for the end-to-end runs of the game. Placed in
// the first room and persistent, it starts a new run once the main menu
// starts, leaves each level room at a fixed step of it, and writes one line
// at every room start (the step, the room, the level, the score and the
// time left) and one every 10 steps of a level room while the player lives
// (its position, whether its controls are on and what its beam holds); one
// for each press of Enter or Space, and one at the game's end, with their
// steps. At the first level's end it gives the run the units a player
// would have carried: one of each kind the recipe asks for and a second of
// the first such kind, so that the tally has units that ease into their
// slots, one beyond the recipe and, where the recipe asks for more, the
// missing ones.
#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objRunProbe_Create_0);
QZ_EVENT(vrs_Object_objRunProbe_Other_4);
QZ_EVENT(vrs_Object_objRunProbe_Step_0);
QZ_EVENT(vrs_Object_objRunProbe_Other_3);
QZ_FUNCTION(fn_show_debug_message, "show_debug_message");
QZ_FUNCTION(fn_room_get_name, "room_get_name");
QZ_FUNCTION(fn_instance_exists, "instance_exists");
QZ_FUNCTION(fn_keyboard_check_pressed, "keyboard_check_pressed");
QZ_FUNCTION(fn_StartNewRun, "vrs_Script_StartNewRun");
QZ_FUNCTION(fn_ExitLevel, "vrs_Script_ExitLevel");
QZ_BUILTIN_VARIABLE(var_room, "room");
QZ_BUILTIN_VARIABLE(var_score, "score");
QZ_VARIABLE(var_level, "level");
QZ_VARIABLE(var_remainingTime, "remainingTime");
QZ_VARIABLE(var_stepsInRoom, "stepsInRoom");
QZ_VARIABLE(var_steps, "steps");
QZ_VARIABLE(var_controlsActive, "controlsActive");
QZ_VARIABLE(var_beamedEntity, "beamedEntity");
QZ_VARIABLE(var_recipe, "recipe");
QZ_VARIABLE(var_inventory, "inventory");
QZ_VARIABLE(var_allIngredientTypes, "allIngredientTypes");
QZ_VARIABLE(var_GetNumIngredients, "GetNumIngredients");
QZ_VARIABLE(var_SetIngredientAmount, "SetIngredientAmount");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_y, "y");

namespace {

// The step of a level room at which the probe leaves it: after the Space
// press of the input file and a few seconds of the level's clock.
constexpr double kExitStep = 300;
constexpr int kPlayerLinePeriod = 10;

bool InRoom(int32_t room) { return Game_Equal(Game_Global(var_room), Game_Real(room)); }

void LogPlayer(CGameFrame& g, double steps) {
  const CLocal active = g.ObjectGet(objPlayer, var_controlsActive);
  const std::string line = "player: step " + Game_Text(Game_Real(steps)) + " x " +
                           Game_Text(g.ObjectGet(objPlayer, var_x)) + " y " + Game_Text(g.ObjectGet(objPlayer, var_y)) +
                           " active " + (Game_True(active) ? "1" : "0") + " beamed " +
                           Game_Text(g.ObjectGet(objPlayer, var_beamedEntity));
  g.Call(fn_show_debug_message, line.c_str());
}

void GiveCarriedUnits(CGameFrame& g) {
  const CLocal types = Game_Global(var_allIngredientTypes);
  bool first = true;
  for (int32_t i = 0; i < Game_Length(types); ++i) {
    const CLocal type = Game_Item(types, i);
    if (!Game_Greater(g.CallMember(g.ObjectGet(objRun, var_recipe), var_GetNumIngredients, type), Game_Real(0))) continue;
    g.CallMember(g.ObjectGet(objRun, var_inventory), var_SetIngredientAmount, type, first ? 2 : 1);
    first = false;
  }
}

}  // namespace

void vrs_Object_objRunProbe_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRunProbe_Create_0", self, other);
  g.Set(var_steps, 0);
  g.Set(var_stepsInRoom, 0);
}

void vrs_Object_objRunProbe_Other_4(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRunProbe_Other_4", self, other);
  g.Set(var_stepsInRoom, 0);
  std::string line = "probe: step " + Game_Text(g.Get(var_steps)) + " " +
                     Game_Text(g.Call(fn_room_get_name, Game_Global(var_room)));
  const bool running = g.Test(fn_instance_exists, objRun);
  if (running) line += " level " + Game_Text(g.ObjectGet(objRun, var_level));
  line += " score " + Game_Text(g.Get(var_score)) + " time " + Game_Text(Game_Global(var_remainingTime));
  g.Call(fn_show_debug_message, line.c_str());
  if (InRoom(rmMainMenu)) g.Call(fn_StartNewRun);
  if (running && InRoom(rmLevelEnd) && Game_Equal(g.ObjectGet(objRun, var_level), Game_Real(1))) GiveCarriedUnits(g);
}

void vrs_Object_objRunProbe_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRunProbe_Step_0", self, other);
  const double steps = Game_ToReal(g.Get(var_stepsInRoom)) + 1;
  g.Set(var_stepsInRoom, steps);
  g.Set(var_steps, Game_ToReal(g.Get(var_steps)) + 1);
  for (int key : {13, 32})
    if (g.Test(fn_keyboard_check_pressed, key))
      g.Call(fn_show_debug_message, ("probe: step " + Game_Text(g.Get(var_steps)) + " key " + std::to_string(key)).c_str());
  if (!InRoom(rmLevel)) return;
  if (static_cast<int>(steps) % kPlayerLinePeriod == 0 && g.Test(fn_instance_exists, objPlayer)) LogPlayer(g, steps);
  if (steps == kExitStep) g.Call(fn_ExitLevel);
}

void vrs_Object_objRunProbe_Other_3(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRunProbe_Other_3", self, other);
  g.Call(fn_show_debug_message, ("probe: step " + Game_Text(g.Get(var_steps)) + " game end").c_str());
}
