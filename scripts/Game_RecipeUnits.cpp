/*
 * Expands the recipe held by objRun into a flat array, pushing each ingredient type as often as
 * its count says.
 */
#include "scripts/Game_RecipeUnits.h"

#include <cstdint>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

CLocal Game_RecipeUnits(CGameFrame& g) {
  CLocal units = g.Array();
  for (double i = 0; i < g.Real(fn_array_length, Game_Global(var_allIngredientTypes)); ++i) {
    const CLocal type = Game_Item(Game_Global(var_allIngredientTypes), static_cast<int32_t>(i));
    const CLocal recipe = g.ObjectGet(objRun, var_recipe);
    const auto count = static_cast<int64_t>(Game_ToReal(g.CallMember(recipe, var_GetNumIngredients, type)));
    // A count of 2.9 gives two entries; zero or less gives none.
    for (int64_t unit = 0; unit < count; ++unit) g.Call(fn_array_push, units, type);
  }
  return units;
}
