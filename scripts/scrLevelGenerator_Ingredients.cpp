// The last step of GenerateLevel: the recipe's ingredients, a spare of
// every kind and some extras handed out, in fresh form, to the ingredient
// spots; every spot then goes.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/scrLevelGenerator.h"

QZ_FUNCTION(fn_array_pop, "array_pop");
QZ_FUNCTION(fn_ArrayShuffle, "vrs_Script_ArrayShuffle");

namespace {

constexpr double kNoone = -4;

// One of the three fresh ingredients.
CLocal AnyFresh(CGameFrame& g) { return g.Call(fn_choose, objCaneFresh, objFocusLensFresh, objVisionRootFresh); }

// Every kind's recipe count plus one spare, in fresh form.
CLocal PlacementList(CGameFrame& g) {
  CLocal list = g.Array();
  const CLocal all = Game_Global(var_allIngredientTypes), fresh = Game_Global(var_freshIngredientTypes);
  const CLocal recipe = g.ObjectGet(objRun, var_recipe);
  for (int32_t k = 0; k < g.Real(fn_array_length, all); ++k) {
    const double n = Game_ToReal(g.CallMember(recipe, var_GetNumIngredients, Game_Item(all, k))) + 1;
    for (int32_t i = 0; i < n; ++i) g.Call(fn_array_push, list, Game_Item(fresh, k));
  }
  return list;
}

}  // namespace

void LevelGenerator_DistributeIngredients(CGameFrame& g) {
  g.Line(80);
  CLocal list = PlacementList(g);
  g.Call(fn_ArrayShuffle, list);
  double extraChance = 2;
  for (CWith with(g, objIngredientSpawn); with.Pass();) {
    g.Line(86);
    CLocal ingredient = Game_Real(kNoone);
    const CLocal difficulty = g.Get(var_difficulty);
    if (g.Real(fn_array_length, list) > 0) {
      ingredient = g.Call(fn_array_pop, list);
    } else if (Game_Equal(difficulty, Game_Real(2))) {
      ingredient = AnyFresh(g);
    } else if (Game_Equal(difficulty, Game_Real(1))) {
      if (g.Real(fn_irandom, 1) == 1) {
        ingredient = AnyFresh(g);
        extraChance += 1;
      }
    } else if (g.Real(fn_irandom, extraChance) == 1) {
      ingredient = AnyFresh(g);
      extraChance += 3;
    }
    g.Line(100);
    if (!Game_Equal(ingredient, Game_Real(kNoone)))
      g.Call(fn_instance_create_depth, g.Get(var_x), g.Get(var_y), 0, ingredient);
    g.Call(fn_instance_destroy);
  }
}
