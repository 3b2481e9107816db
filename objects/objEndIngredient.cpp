// objEndIngredient: an ingredient icon of the level end, gliding to its
// target. First form: the glide and its target; the popup it shows on
// arrival comes with the text popups.
#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objEndIngredient_Create_0);
QZ_EVENT(vrs_Object_objEndIngredient_Step_0);
QZ_SCRIPT(vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0);
QZ_FUNCTION(fn_lerp, "lerp");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_y, "y");
QZ_BUILTIN_VARIABLE(var_gravity, "gravity");
QZ_BUILTIN_VARIABLE(var_speed, "speed");
QZ_VARIABLE(var_targetX, "targetX");
QZ_VARIABLE(var_targetY, "targetY");
QZ_VARIABLE(var_lerpSpd, "lerpSpd");
QZ_VARIABLE(var_effectText, "effectText");
QZ_VARIABLE(var_effectTextColor, "effectTextColor");
QZ_VARIABLE(var_SetTarget, "SetTarget");

void vrs_Object_objEndIngredient_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndIngredient_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_targetX, g.Get(var_x));
  g.Set(var_targetY, g.Get(var_y));
  g.Set(var_lerpSpd, 0.1);
  g.Line(6);
  g.Set(var_effectText, "+100");
  g.Set(var_effectTextColor, 15987199);  // (255, 241, 243)
  g.Line(9);
  g.Set(var_SetTarget, g.Method(vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0, g.Self()));
}

void vrs_Object_objEndIngredient_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndIngredient_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_x, g.Call(fn_lerp, g.Get(var_x), g.Get(var_targetX), g.Get(var_lerpSpd)));
  g.Set(var_y, g.Call(fn_lerp, g.Get(var_y), g.Get(var_targetY), g.Get(var_lerpSpd)));
}

// SetTarget(x, y): the icon stops falling or flying and glides there.
RValue* vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                                  RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_SetTarget_vrs_Object_objEndIngredient_Create_0", self, other, result, argc, args);
  g.Line(11);
  g.Set(var_gravity, 0);
  g.Set(var_speed, 0);
  g.Set(var_targetX, g.Arg(0));
  g.Set(var_targetY, g.Arg(1));
  g.Set(var_lerpSpd, 0.1);
  return g.Return();
}
