// objLava: one cell of a lava pool. Each tile shimmers on its own frame and
// pace; a tile with no lava straight above shows the pool's upper edge,
// chosen once in its first step; an uncollected ingredient lying in it on
// the ground is cooked. Hurting the player is the player's own collision.
#include "scripts/Game_Code.h"

QZ_INHERITED_EVENT(vrs_Object_objLava_PreCreate_0)
QZ_EVENT(vrs_Object_objLava_Create_0);
QZ_EVENT(vrs_Object_objLava_Step_0);
QZ_EVENT(vrs_Object_objLava_Collision_objIngredientParent);
QZ_FUNCTION(fn_irandom, "irandom");
QZ_FUNCTION(fn_random_range, "random_range");
QZ_FUNCTION(fn_place_meeting, "place_meeting");
QZ_FUNCTION(fn_abs, "abs");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_y, "y");
QZ_BUILTIN_VARIABLE(var_id, "id");
QZ_BUILTIN_VARIABLE(var_depth, "depth");
QZ_BUILTIN_VARIABLE(var_object_index, "object_index");
QZ_BUILTIN_VARIABLE(var_sprite_index, "sprite_index");
QZ_BUILTIN_VARIABLE(var_image_index, "image_index");
QZ_BUILTIN_VARIABLE(var_image_number, "image_number");
QZ_BUILTIN_VARIABLE(var_image_speed, "image_speed");
QZ_VARIABLE(var_isSpriteSet, "isSpriteSet");
QZ_VARIABLE(var_collected, "collected");
QZ_VARIABLE(var_z, "z");
QZ_VARIABLE(var_Cook, "Cook");

namespace {

constexpr double kCell = 16;
constexpr double kLavaDepth = 1000;
constexpr double kGroundHeight = 0.1;

}  // namespace

void vrs_Object_objLava_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLava_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_isSpriteSet, false);
  g.Set(var_image_index, g.Call(fn_irandom, g.Get(var_image_number)));
  g.Set(var_image_speed, g.Call(fn_random_range, 0.8, 1.2));
  g.Line(6);
  g.Set(var_depth, kLavaDepth);
}

// Every tile exists before the first step, so the look is chosen once.
void vrs_Object_objLava_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLava_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(g.Get(var_isSpriteSet))) return;
  const double above = Game_ToReal(g.Get(var_y)) - kCell;
  if (!g.Test(fn_place_meeting, g.Get(var_x), above, g.Get(var_object_index))) g.Set(var_sprite_index, sprLavaEdge);
  g.Line(7);
  g.Set(var_isSpriteSet, true);
}

void vrs_Object_objLava_Collision_objIngredientParent(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLava_Collision_objIngredientParent", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(Game_GetOn(g.Other(), var_collected))) return;
  if (!Game_LessEqual(g.Call(fn_abs, Game_GetOn(g.Other(), var_z)), Game_Real(kGroundHeight))) return;
  g.CallMember(Game_GetOn(g.Other(), var_id), var_Cook);
}
