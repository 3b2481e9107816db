// Ingredients, inventories and recipes: the lookups by ingredient object,
// the Inventory's counts, and the recipe of a level with its size and the
// draws it makes, in order.
#include <cmath>
#include <cstdio>

#include "GameHarness/GameHarness.h"

namespace {

// Count asks the inventory through its own method, while Size adds up the raw array. A unit filed
// under an unexpected index therefore still shows in the size.
class RecipeTest : public GameTest {
 protected:
  double Count(const RValue& inventory, int32_t type) {
    return Game_ToReal(game.CallMethod(inventory, "GetNumIngredients", {type}));
  }
  // The sum of the counts of every type.
  double Size(const RValue& inventory) {
    const CLocal counts = game.Get(inventory, "ingredients");
    double sum = 0;
    for (int32_t i = 0; i < Game_Length(counts); ++i) sum += Game_ToReal(Game_Item(counts, i));
    return sum;
  }
};

struct CIngredient {
  int32_t object;
  const char* name;
  const char* missing;  // the global side effect its absence brings
};
// Listed in the order that allIngredientTypes is expected to have. The last column is the name of
// a global variable, not the text of the effect it holds.
const CIngredient kIngredients[] = {
    {objCaneFresh, "Fresh Cave Cane", "SE_BlindSpot"},       {objCaneBaked, "Baked Cave Cane", "SE_TunnelVision"},
    {objFocusLensFresh, "Fresh Lenstil", "SE_NearSight"},    {objFocusLensBaked, "Baked Lenstil", "SE_MouseSight"},
    {objVisionRootFresh, "Fresh Coloroot", "SE_BlackAndWhite"}, {objVisionRootBaked, "Baked Coloroot", "SE_Invisibility"},
};

TEST_F(RecipeTest, TheLookupsByIngredientObject) {
  std::vector<double> sprites;
  for (const CIngredient& row : kIngredients) {
    EXPECT_EQ(Game_Text(game.Call("vrs_Script_GetIngredientName", {row.object})), row.name);
    const CLocal effect = game.Call("vrs_Script_GetMissingIngredientSideEffect", {row.object});
    ASSERT_EQ(RValue_Kind(effect.get()), RVK_OBJECT) << row.name;
    // Compares the object pointers: an equal copy of the side effect would not do, because the run
    // state finds its effects by identity.
    EXPECT_EQ(effect.get()->obj, game.Global(row.missing).get()->obj) << row.name << ": the global itself";
    const CLocal sprite = game.Call("vrs_Script_GetIngredientSprite", {row.object});
    EXPECT_GE(Game_ToReal(sprite), 0) << row.name;
    // Compares with the sprites of the earlier rows only, which over six rows still covers the 15
    // possible pairs.
    for (double other : sprites) EXPECT_NE(Game_ToReal(sprite), other) << row.name << ": a sprite of its own";
    sprites.push_back(Game_ToReal(sprite));
  }
  // Within the epsilon is the same object; anything else is none.
  EXPECT_EQ(Game_Text(game.Call("vrs_Script_GetIngredientName", {objFocusLensFresh + 1e-7})), "Fresh Lenstil");
  const CLocal undefined = Game_Undefined();
  const CGameArg others[] = {-1, "abc", undefined, 1000};
  for (const CGameArg& other : others) {
    EXPECT_EQ(Game_Text(game.Call("vrs_Script_GetIngredientName", {*other.get()})), "???");
    EXPECT_TRUE(Game_IsUndefined(game.Call("vrs_Script_GetIngredientSprite", {*other.get()})));
    EXPECT_TRUE(Game_IsUndefined(game.Call("vrs_Script_GetMissingIngredientSideEffect", {*other.get()})));
  }
}

TEST_F(RecipeTest, TheTypeArraysInTheirOrder) {
  // The fresh list names its three types twice, so irandom(5) picks an index from 0 to 5 and gives
  // each type two chances in six. The baked list has three entries and goes with irandom(2). A
  // changed length would no longer fit the draws that ExpectedDraws lists.
  const std::vector<std::pair<const char*, std::vector<int32_t>>> arrays = {
      {"allIngredientTypes",
       {objCaneFresh, objCaneBaked, objFocusLensFresh, objFocusLensBaked, objVisionRootFresh, objVisionRootBaked}},
      {"freshIngredientTypes",
       {objCaneFresh, objCaneFresh, objFocusLensFresh, objFocusLensFresh, objVisionRootFresh, objVisionRootFresh}},
      {"bakedIngredientTypes", {objCaneBaked, objFocusLensBaked, objVisionRootBaked}},
  };
  for (const auto& [name, want] : arrays) {
    const CLocal array = game.Global(name);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < Game_Length(array); ++i) got.push_back(Game_ToInt(Game_Item(array, i)));
    EXPECT_EQ(got, want) << name;
  }
}

TEST_F(RecipeTest, AnInventoryCountsByTypeAndAnswersZeroForTheUnwritten) {
  const CLocal inventory = game.New("Inventory");
  for (const CIngredient& row : kIngredients) EXPECT_EQ(Count(inventory, row.object), 0) << row.name;
  game.CallMethod(inventory, "AddIngredient", {objVisionRootBaked, 1});
  const CLocal counts = game.Get(inventory, "ingredients");
  // A single write at the highest type fills the array up to that index. The elements below it
  // must be real zeros; the check of the kind catches a filler that merely converts to 0.
  ASSERT_EQ(Game_Length(counts), objVisionRootBaked + 1);
  for (int32_t i = 0; i < objVisionRootBaked; ++i) {
    const CLocal count = Game_Item(counts, i);
    EXPECT_TRUE(RValue_Kind(count.get()) == RVK_REAL && Game_ToReal(count) == 0) << "element " << i;
  }
  EXPECT_EQ(Count(inventory, objVisionRootBaked), 1);
  EXPECT_EQ(Count(inventory, objCaneFresh), 0);
  game.CallMethod(inventory, "AddIngredient", {objCaneBaked, 1});
  game.CallMethod(inventory, "AddIngredient", {objCaneBaked, 1});
  EXPECT_EQ(Count(inventory, objCaneBaked), 2);
  // Setting replaces the count where adding raises it: two adds of 1 gave 2, and setting 0 leaves
  // 0, not 2.
  game.CallMethod(inventory, "SetIngredientAmount", {objCaneBaked, 0});
  EXPECT_EQ(Count(inventory, objCaneBaked), 0);
  // Two past the length leaves a gap of two elements: with a length of 10, index 12 is written and
  // the length becomes 13.
  const int32_t beyond = Game_Length(game.Get(inventory, "ingredients")) + 2;
  game.CallMethod(inventory, "SetIngredientAmount", {beyond, 5});
  EXPECT_EQ(Game_Length(game.Get(inventory, "ingredients")), beyond + 1) << "a set beyond the end grows";
  EXPECT_EQ(Count(inventory, beyond), 5);
  // The methods are the constructor's statics, shared by every inventory.
  const CLocal second = game.New("Inventory");
  EXPECT_EQ(Count(second, objVisionRootBaked), 0) << "each inventory its own counts";
  EXPECT_EQ(game.Get(second, "AddIngredient").get()->obj, game.Get(inventory, "AddIngredient").get()->obj);
}

// The draws of one GenerateRecipe: the baked pick over three (level > 3),
// then per pass the fresh pick over six, irandom(15) (level > 4) and, when
// it fell below the level, the pick over all six.
std::vector<std::string> ExpectedDraws(double level, const std::vector<std::string>& calls) {
  std::vector<std::string> want;
  size_t at = 0;
  // Notes the expected call and hands back the recorded one at the same position, whose result
  // decides the next step. Whether the two agree is left to the caller's comparison. Past the end
  // of the record it returns an empty string, so a short record ends in a mismatch, not in a read
  // out of bounds.
  const auto take = [&](const char* call) {
    want.push_back(call);
    return at < calls.size() ? calls[at++] : std::string();
  };
  if (level > 3) take("irandom(2)");
  // Level 4: 4 to the power 0.7 is about 2.64, rounded up to 3, so 5 passes; with the baked pick
  // that makes the 6 units in the test's size table.
  const int passes = static_cast<int>(2 + std::ceil(std::pow(level, 0.7)));
  for (int pass = 0; pass < passes; ++pass) {
    take("irandom(5)");
    if (level <= 4) continue;
    // The start value stays when the recorded text does not parse. Being above the levels tested,
    // it then asks for no second pick.
    int drawn = 99;
    std::sscanf(take("irandom(15)").c_str(), "irandom(15) = %d", &drawn);
    // At level 5 the values 0 to 4 bring the second pick. It replaces the pass's fresh pick and
    // adds no unit, which is why the size of a level is the same for every seed here.
    if (drawn < level) take("irandom(5)");
  }
  return want;
}

TEST_F(RecipeTest, TheRecipeOfEachLevelItsSizeAndItsDraws) {
  const double sizes[] = {3, 4, 5, 6, 7, 7, 7, 8, 8, 9, 9, 9};
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (int level = 1; level <= 12; ++level) {
      StartRun(level);
      game.Seed(seed * 100 + level);
      // Starts after StartRun, so that draws made while setting up the run stay out. The other
      // random builtins are recorded too, so that a draw through one of them shows as an extra
      // call.
      game.RecordCalls({"irandom", "irandom_range", "random", "choose"});
      game.ClearCalls();
      const CLocal recipe = game.Call("vrs_Script_GenerateRecipe");
      game.StopRecording();
      EXPECT_EQ(Size(recipe), sizes[level - 1]) << "level " << level;
      std::vector<std::string> draws;
      // Cuts the result off, "irandom(5) = 3" to "irandom(5)", since ExpectedDraws returns the
      // bare calls. It gets the uncut record, because it needs the results.
      for (const std::string& call : game.Calls()) draws.push_back(call.substr(0, call.find(" =")));
      EXPECT_EQ(draws, ExpectedDraws(level, game.Calls())) << "level " << level << " seed " << seed;
      double baked = 0;
      for (int32_t type : {objCaneBaked, objFocusLensBaked, objVisionRootBaked}) baked += Count(recipe, type);
      // Above level 4 the second pick may also land on a baked type, so the number of baked units
      // depends on the seed and is not checked.
      if (level < 4) {
        EXPECT_EQ(baked, 0) << "level " << level << ": fresh picks only";
      } else if (level == 4) {
        EXPECT_EQ(baked, 1) << "level 4: the one baked pick";
      }
    }
  }
}

}  // namespace
