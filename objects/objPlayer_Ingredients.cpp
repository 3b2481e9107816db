// The ingredients the player carries, inside its step: those that touch it
// are collected, the run's inventory counts the collected ones of every
// type in every step, and they circle the player on a turning ring.
#include <cmath>

#include "objects/objPlayer.h"
#include "scripts/Game_Names.h"

namespace {

constexpr double kPickUpDistance = 15;
constexpr double kOrbitRadius = 15;
constexpr double kOrbitDegrees = 150;
constexpr double kOrbitPeriodMs = 3000;
constexpr double kEasing = 0.1;
constexpr double kFollowShare = 0.5;


// The collected instances of an object and of those derived from it.
int32_t CountCollected(CGameFrame& g, int32_t object) {
  int32_t count = 0;
  for (CWith with(g, object); with.Pass();)
    if (Game_True(g.Get(var_collected))) ++count;
  return count;
}

}  // namespace

void PlayerIngredients_PickUp(CGameFrame& g) {
  QZObjectBase* player = g.Self();
  const CLocal held = g.Get(var_beamedEntity);
  for (CWith with(g, objIngredientParent); with.Pass();) {
    if (Game_Equal(g.Get(var_id), held) || Game_True(g.Get(var_collected))) continue;
    const CLocal distance =
        g.Call(fn_point_distance, g.Get(var_x), g.Get(var_y), Game_GetOn(player, var_x), Game_GetOn(player, var_y));
    if (Game_Less(distance, Game_Real(kPickUpDistance))) g.Set(var_collected, true);
  }
}

void PlayerIngredients_Count(CGameFrame& g) {
  for (int32_t i = 0; i < Game_Length(Game_Global(var_allIngredientTypes)); ++i) {
    const CLocal type = Game_Item(Game_Global(var_allIngredientTypes), i);
    const int32_t count = CountCollected(g, Game_ToInt(type));
    g.CallMember(g.ObjectGet(objRun, var_inventory), var_SetIngredientAmount, type, count);
  }
}

// Slots 360 / n degrees apart in instance_find order, the held ingredient
// keeping its slot; each closes a tenth of the gap and follows half of the
// player's own move.
void PlayerIngredients_Orbit(CGameFrame& g) {
  const int32_t carried = CountCollected(g, objIngredientParent);
  const double total = g.Real(fn_instance_number, objIngredientParent);
  const CLocal held = g.Get(var_beamedEntity);
  const double x = g.GetReal(var_x), y = g.GetReal(var_y);
  const double followX = (x - g.GetReal(var_xprevious)) * kFollowShare;
  const double followY = (y - g.GetReal(var_yprevious)) * kFollowShare;
  const double turned = g.GetReal(var_current_time) / kOrbitPeriodMs * kOrbitDegrees;
  int32_t slot = 1;
  for (double i = 0; i < total; ++i) {
    const CLocal ingredient = g.Call(fn_instance_find, objIngredientParent, i);
    if (!Game_True(Game_GetOf(ingredient, var_collected))) continue;
    if (!Game_Equal(ingredient, held)) {
      const double angle = std::fmod(turned + 360.0 * (static_cast<double>(slot) / carried), 360.0);
      const double targetX = x + g.Real(fn_lengthdir_x, kOrbitRadius, angle);
      const double targetY = y + g.Real(fn_lengthdir_y, kOrbitRadius, angle);
      const double ingredientX = Game_ToReal(Game_GetOf(ingredient, var_x));
      const double ingredientY = Game_ToReal(Game_GetOf(ingredient, var_y));
      Game_SetOf(ingredient, var_x, ingredientX + (targetX - ingredientX) * kEasing);
      Game_SetOf(ingredient, var_y, ingredientY + (targetY - ingredientY) * kEasing);
      Game_SetOf(ingredient, var_x, Game_ToReal(Game_GetOf(ingredient, var_x)) + followX);
      Game_SetOf(ingredient, var_y, Game_ToReal(Game_GetOf(ingredient, var_y)) + followY);
    }
    ++slot;
  }
}
