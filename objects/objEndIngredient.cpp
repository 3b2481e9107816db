// objEndIngredient: an ingredient icon of the level-end tally. With a
// target it eases into its slot and shows its text once as a popup when it
// arrives; without one it keeps its little jump, falls, and shows the text
// from the room's bottom edge once it has left the room.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objEndIngredient_PreCreate_0)
QZ_EVENT(vrs_Object_objEndIngredient_Create_0);
QZ_EVENT(vrs_Object_objEndIngredient_Step_0);
QZ_EVENT(vrs_Object_objEndIngredient_Other_0);
QZ_SCRIPT(vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0);
QZ_VARIABLE(var_targetX, "targetX");
QZ_VARIABLE(var_targetY, "targetY");
QZ_VARIABLE(var_lerpSpd, "lerpSpd");
QZ_VARIABLE(var_effectSpawned, "effectSpawned");

namespace {

// A text popup in front of the icon at (x, y), showing the icon's text.
CLocal Popup(CGameFrame& g, const RValue& x, const RValue& y) {
  CLocal popup = g.Call(fn_instance_create_depth, x, y, Game_ToReal(g.Get(var_depth)) - 10, objTextPopup);
  Game_SetOf(popup, var_text, g.Get(var_effectText));
  Game_SetOf(popup, var_image_blend, g.Get(var_effectTextColor));
  return popup;
}

}  // namespace

void vrs_Object_objEndIngredient_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndIngredient_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_gravity, 0.25);
  g.Set(var_friction, 0.07);
  g.Line(5);
  g.Set(var_hspeed, -g.Real(fn_random_range, 1, 5));
  g.Set(var_vspeed, -g.Real(fn_random_range, 2.5, 5));
  g.Line(8);
  g.Set(var_targetX, g.Get(var_x));
  g.Set(var_targetY, g.Get(var_y));
  g.Set(var_lerpSpd, 0);
  g.Line(12);
  g.Set(var_SetTarget, g.Method(vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0, g.Self()));
  g.Line(20);
  g.Set(var_effectSpawned, false);
  g.Set(var_effectText, "+100");
  g.Set(var_effectTextColor, 15987199);  // (255, 241, 243)
}

// SetTarget(x, y): the icon stops its flight and eases there.
RValue* vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                                  RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0", self, other, result, argc, args);
  g.Line(13);
  g.Set(var_gravity, 0);
  g.Set(var_speed, 0);
  g.Set(var_targetX, g.Arg(0));
  g.Set(var_targetY, g.Arg(1));
  g.Set(var_lerpSpd, 0.1);
  return g.Return();
}

// A tenth of the way to the target each step; one popup on arrival.
void vrs_Object_objEndIngredient_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndIngredient_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!Game_Greater(g.Get(var_lerpSpd), Game_Real(0))) return;
  g.Line(4);
  g.Set(var_x, g.Call(fn_lerp, g.Get(var_x), g.Get(var_targetX), g.Get(var_lerpSpd)));
  g.Set(var_y, g.Call(fn_lerp, g.Get(var_y), g.Get(var_targetY), g.Get(var_lerpSpd)));
  g.Line(7);
  if (Game_Less(g.Call(fn_point_distance, g.Get(var_x), g.Get(var_y), g.Get(var_targetX), g.Get(var_targetY)),
                Game_Real(2)) &&
      !Game_True(g.Get(var_effectSpawned))) {
    g.Line(8);
    g.Set(var_effectSpawned, true);
    g.Line(9);
    Popup(g, g.Get(var_x), g.Get(var_y));
  }
}

// Outside Room: an untargeted icon shows its text rising from the bottom
// edge and goes; a targeted one (those starting below the room) stays.
void vrs_Object_objEndIngredient_Other_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndIngredient_Other_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_Greater(g.Get(var_lerpSpd), Game_Real(0))) return;
  g.Line(4);
  CLocal popup = Popup(g, g.Get(var_x), g.Get(var_room_height));
  g.Line(5);
  Game_SetOf(popup, var_vspeed, g.Call(fn_random_range, -4, -7));
  g.Line(8);
  g.Call(fn_instance_destroy);
}
