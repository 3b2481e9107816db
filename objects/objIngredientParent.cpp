// objIngredientParent: the base of every ingredient. A new one starts on a
// random frame at its own pace with a small shadow and lands silently; a
// pick-up sounds twice, higher the more the player carries; Cook turns a
// fresh ingredient into its baked kind in place, the collection state and
// the beam's hold carried over.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objIngredientParent_PreCreate_0)
QZ_EVENT(vrs_Object_objIngredientParent_Create_0);
QZ_INHERITED_EVENT(vrs_Object_objIngredientParent_Step_0)
QZ_EVENT(vrs_Object_objIngredientParent_Step_2);
QZ_SCRIPT(vrs_Script_Cook_vrs_Object_objIngredientParent_Create_0);
QZ_FUNCTION(fn_object_exists, "object_exists");
QZ_VARIABLE(var_collectedPrevious, "collectedPrevious");

namespace {

constexpr double kShadowRadius = 5;
constexpr double kNoCookedKind = -1;
constexpr double kPickUpPriority = 0.9;

// The ingredients collected now, this one among them.
double CountCollected(CGameFrame& g) {
  double count = 0;
  for (CWith with(g, objIngredientParent); with.Pass();) count += Game_ToReal(g.Get(var_collected));
  return count;
}

}  // namespace

void vrs_Object_objIngredientParent_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIngredientParent_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_isCooked, false);
  g.Set(var_collected, false);
  g.Set(var_collectedPrevious, false);
  g.Line(7);
  g.Set(var_image_index, g.Call(fn_irandom, g.Get(var_image_number)));
  g.Set(var_image_speed, g.Call(fn_random_range, 0.75, 1));
  g.Line(9);
  Game_SetOf(g.Get(var_shadow), var_radius, kShadowRadius);
  g.Line(11);
  g.Set(var_cookedVersion, kNoCookedKind);
  g.Set(var_Cook, g.Method(vrs_Script_Cook_vrs_Object_objIngredientParent_Create_0, g.Self()));
  g.Line(30);
  g.Set(var_hitGroundSound, Game_Undefined());
}

// Cook(): the baked kind in this one's place, at rest on the ground, with
// the cooking sound and its effect behind and in front; a baked one (no
// cooked kind) is left as it is.
RValue* vrs_Script_Cook_vrs_Object_objIngredientParent_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                                RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_Cook_vrs_Object_objIngredientParent_Create_0", self, other, result, argc, args);
  g.Line(14);
  if (!g.Test(fn_object_exists, g.Get(var_cookedVersion))) return g.Return();
  g.Line(16);
  // The Clean Up runs now; the variables stay readable until the frame ends.
  g.Call(fn_instance_destroy);
  g.Call(fn_SoundPlay, sndCook, 1, g.Call(fn_random_range, 0.9, 1.1));
  g.Line(19);
  const CLocal cooked =
      g.Call(fn_instance_create_depth, g.Get(var_x), g.Get(var_y), g.Get(var_depth), g.Get(var_cookedVersion));
  const double effectY = Game_ToReal(g.Get(var_y)) + 5;
  const double depth = Game_ToReal(g.Get(var_depth));
  g.Call(fn_FxStaticAnimation, g.Get(var_x), effectY, depth + 1, sprFxBack);
  g.Call(fn_FxStaticAnimation, g.Get(var_x), effectY, depth - 1, sprFxFront);
  g.Line(23);
  Game_SetOf(cooked, var_collected, g.Get(var_collected));
  Game_SetOf(cooked, var_collectedPrevious, g.Get(var_collectedPrevious));
  g.Line(26);
  if (g.Test(fn_instance_exists, objPlayer) && Game_Equal(g.ObjectGet(objPlayer, var_beamedEntity), g.Get(var_id)))
    g.ObjectSet(objPlayer, var_beamedEntity, cooked);
  return g.Return();
}

void vrs_Object_objIngredientParent_Step_2(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIngredientParent_Step_2", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(g.Get(var_collected)) && !Game_True(g.Get(var_collectedPrevious))) {
    const double count = CountCollected(g);
    g.Line(7);
    g.Call(fn_SoundPlay, sndPickup1, kPickUpPriority, 1 + 0.1 * count);
    g.Call(fn_SoundPlay, sndPickup2, kPickUpPriority, 1 + 0.05 * count);
  }
  g.Line(11);
  g.Set(var_collectedPrevious, g.Get(var_collected));
}
