// objLava: one cell of a lava pool. Each tile shimmers on its own frame and
// pace; a tile with no lava straight above shows the pool's upper edge,
// chosen once in its first step; an uncollected ingredient lying in it on
// the ground is cooked. Hurting the player is the player's own collision.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objLava_PreCreate_0)
QZ_EVENT(vrs_Object_objLava_Create_0);
QZ_EVENT(vrs_Object_objLava_Step_0);
QZ_EVENT(vrs_Object_objLava_Collision_objIngredientParent);
QZ_VARIABLE(var_isSpriteSet, "isSpriteSet");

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
