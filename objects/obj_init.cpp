// obj_init: the first room's setup, once per game start: the generator
// seeded from the clock, the window six times larger and centred, the
// run's time globals, the three controllers that last through every room,
// then the main menu.
#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_EVENT(vrs_Object_obj_init_PreCreate_0);
QZ_EVENT(vrs_Object_obj_init_Create_0);
QZ_FUNCTION(fn_randomize, "randomize");
QZ_FUNCTION(fn_window_get_height, "window_get_height");
QZ_FUNCTION(fn_window_set_size, "window_set_size");
QZ_FUNCTION(fn_window_set_position, "window_set_position");

void vrs_Object_obj_init_PreCreate_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_init_PreCreate_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

void vrs_Object_obj_init_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_init_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_randomize);
  g.Line(5);
  const double w = g.Real(fn_window_get_width) * 6, h = g.Real(fn_window_get_height) * 6;
  g.Line(6);
  g.Call(fn_window_set_size, w, h);
  g.Line(7);
  g.Call(fn_window_set_position, g.Real(fn_display_get_width) / 2 - w / 2, g.Real(fn_display_get_height) / 2 - h / 2);
  g.Line(9);
  Game_SetGlobal(var_maxLevelTime, 90);
  Game_SetGlobal(var_remainingTime, Game_Global(var_maxLevelTime));
  g.Line(12);
  for (int32_t controller : {objRecipeHud, objLevel, objCamera}) g.Call(fn_instance_create_depth, 0, 0, 0, controller);
  g.Line(16);
  Game_SetGlobal(var_atLeastOneRunStarted, false);
  g.Line(18);
  g.Call(fn_room_goto, rmMainMenu);
}
