// The script file scrRecipe: the ingredient types, their names, pictures
// and the side effects their absence causes, the Inventory of counts by
// type, and the recipe of a new level.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_SideEffects.h"

// Tells what each ingredient type is and builds the set of ingredients a level asks for. The
// global script publishes the type arrays and the functions as globals; GenerateRecipe and the
// side effect lookup read globals only when called, so the global scripts have to run first. The
// three lookups share one table and differ in the column they return. GenerateRecipe reads the
// level from objRun, constructs an Inventory, draws types from the global arrays and adds each
// through AddIngredient, so its result holds counts by type and not an ordered list.
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrRecipe);
QZ_SCRIPT(vrs_Script_GetIngredientName);
QZ_SCRIPT(vrs_Script_GetIngredientSprite);
QZ_SCRIPT(vrs_Script_GetMissingIngredientSideEffect);
QZ_CONSTRUCTOR(vrs_Script_Inventory);
QZ_SCRIPT(vrs_Script_Inventory_AddIngredient);
QZ_SCRIPT(vrs_Script_Inventory_SetIngredientAmount);
QZ_SCRIPT(vrs_Script_Inventory_GetNumIngredients);
QZ_SCRIPT(vrs_Script_GenerateRecipe);
QZ_FUNCTION(fn_ArrayGetRandomElement, "vrs_Script_ArrayGetRandomElement");
QZ_VARIABLE(var_bakedIngredientTypes, "bakedIngredientTypes");
QZ_VARIABLE(var_GetIngredientName, "GetIngredientName");
QZ_VARIABLE(var_GetIngredientSprite, "GetIngredientSprite");
QZ_VARIABLE(var_GetMissingIngredientSideEffect, "GetMissingIngredientSideEffect");
QZ_VARIABLE(var_GenerateRecipe, "GenerateRecipe");
QZ_VARIABLE(var_ingredients, "ingredients");

namespace {

// The six ingredient objects with what the lookups answer for each.
struct CIngredientRow {
  int32_t object;
  const char* name;
  int32_t sprite;
  // Points at the name record of a global and not at the side effect itself, which is a struct
  // made at run time by the global script of scrRun; the value is fetched at each call.
  const VariableNameRecord* missing;
};
// Each side effect stands in exactly one row, so the fresh and baked forms of an ingredient have
// different effects.
const CIngredientRow kIngredients[] = {
    {objCaneFresh, "Fresh Cave Cane", sprCaneFresh, &var_SE_BlindSpot},
    {objCaneBaked, "Baked Cave Cane", sprCaneBaked, &var_SE_TunnelVision},
    {objFocusLensFresh, "Fresh Lenstil", sprFocusLensFresh, &var_SE_NearSight},
    {objFocusLensBaked, "Baked Lenstil", sprFocusLensBaked, &var_SE_MouseSight},
    {objVisionRootFresh, "Fresh Coloroot", sprVisionRootFresh, &var_SE_BlackAndWhite},
    {objVisionRootBaked, "Baked Coloroot", sprVisionRootBaked, &var_SE_Invisibility},
};

// The row whose object equals the value as the script's == compares.
const CIngredientRow* Lookup(const RValue& type) {
  // The argument is a script value, so it goes through Game_Equal and not through a C++ integer
  // comparison. A type outside the table ends in null, which callers must test before using the
  // row.
  for (const CIngredientRow& row : kIngredients)
    if (Game_Equal(type, Game_Real(row.object))) return &row;
  return nullptr;
}

// When the array is not longer than type, ingredients[type] := 0.
void Grow(CGameFrame& g, int32_t type) {
  // Index type exists only when the length exceeds it: with length 5, type 4 is left alone, while
  // type 5 or 7 gets a zero. An existing count is not reset.
  if (g.Real(fn_array_length, g.Get(var_ingredients)) <= type) Game_SetElementOn(g.Self(), var_ingredients, type, 0);
}

}  // namespace

RValue* vrs_GlobalScript_scrRecipe(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrRecipe", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_allIngredientTypes, g.Array(objCaneFresh, objCaneBaked, objFocusLensFresh, objFocusLensBaked,
                                                 objVisionRootFresh, objVisionRootBaked));
  // Each fresh type is listed twice, so a draw over the six elements gives each one 2 chances in
  // 6.
  Game_SetGlobal(var_freshIngredientTypes, g.Array(objCaneFresh, objCaneFresh, objFocusLensFresh, objFocusLensFresh,
                                                   objVisionRootFresh, objVisionRootFresh));
  Game_SetGlobal(var_bakedIngredientTypes, g.Array(objCaneBaked, objFocusLensBaked, objVisionRootBaked));
  g.Line(4);
  Game_SetGlobal(var_GetIngredientName, g.Method(vrs_Script_GetIngredientName, g_GlobalObject));
  Game_SetGlobal(var_GetIngredientSprite, g.Method(vrs_Script_GetIngredientSprite, g_GlobalObject));
  Game_SetGlobal(var_GetMissingIngredientSideEffect, g.Method(vrs_Script_GetMissingIngredientSideEffect, g_GlobalObject));
  // Bound to no object, unlike the functions around it: the constructor has to write ingredients
  // on the struct being made, not on the global object.
  Game_SetGlobal(var_Inventory, g.Method(vrs_Script_Inventory, nullptr));
  Game_SetGlobal(var_GenerateRecipe, g.Method(vrs_Script_GenerateRecipe, g_GlobalObject));
  return g.Return();
}

RValue* vrs_Script_GetIngredientName(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GetIngredientName", self, other, result, argc, args);
  const CIngredientRow* row = Lookup(g.Arg(0));
  CLocal name;
  // An unknown type still gives a printable text, where the other two lookups give undefined.
  name = row ? row->name : "???";
  return g.Return(name);
}

RValue* vrs_Script_GetIngredientSprite(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                       RValue** args) {
  CGameFrame g("vrs_Script_GetIngredientSprite", self, other, result, argc, args);
  const CIngredientRow* row = Lookup(g.Arg(0));
  // Undefined and not a number, so that a missing picture cannot be taken for a sprite index.
  return g.Return(row ? Game_Real(row->sprite) : Game_Undefined());
}

// The global side effect itself, so identity tests find it.
RValue* vrs_Script_GetMissingIngredientSideEffect(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                  RValue** args) {
  CGameFrame g("vrs_Script_GetMissingIngredientSideEffect", self, other, result, argc, args);
  const CIngredientRow* row = Lookup(g.Arg(0));
  // Reads the global at call time, so the structs of scrRun must already have been created.
  return g.Return(row ? Game_Global(*row->missing) : Game_Undefined());
}

// function Inventory() constructor: three static methods made at the first
// construction, then an empty array of counts by ingredient type.
RValue* vrs_Script_Inventory(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_Inventory", self, other, result, argc, args);
  QZObjectBase* statics = g.BeginConstructor("vrs_Script_Inventory", QZ_SELF(vrs_Script_Inventory));
  // The methods live on the statics, which all inventories share; later constructions skip this
  // block.
  if (CGameFrame::FirstStaticsRun(statics)) {
    g.Line(20);
    Game_SetOn(statics, var_AddIngredient, g.Method(vrs_Script_Inventory_AddIngredient, nullptr));
    Game_SetOn(statics, var_SetIngredientAmount, g.Method(vrs_Script_Inventory_SetIngredientAmount, nullptr));
    Game_SetOn(statics, var_GetNumIngredients, g.Method(vrs_Script_Inventory_GetNumIngredients, nullptr));
  }
  g.Line(19);
  // A new array for each construction keeps the counts of one inventory apart from those of
  // another.
  g.Set(var_ingredients, g.Array());
  return g.Return();
}

// AddIngredient(type, amount): ingredients[type] += amount.
RValue* vrs_Script_Inventory_AddIngredient(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_Inventory_AddIngredient", self, other, result, argc, args);
  const int32_t type = Game_ToInt(g.Arg(0));
  g.Line(22);
  // Has to come before the read below, which needs an element at this index.
  Grow(g, type);
  g.Line(23);
  CLocal sum;
  // With length 5, type 7 and amount 1, Grow has stored 0 at index 7, so the sum is 0 + 1 = 1;
  // adding the same type again gives 2. Repeated types therefore add up in one element.
  sum = Game_ToReal(Game_Item(g.Get(var_ingredients), type)) + Game_ToReal(g.Arg(1));
  Game_SetElementOn(g.Self(), var_ingredients, type, sum);
  return g.Return();
}

RValue* vrs_Script_Inventory_SetIngredientAmount(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                 RValue** args) {
  CGameFrame g("vrs_Script_Inventory_SetIngredientAmount", self, other, result, argc, args);
  g.Line(26);
  // Replaces the old count and stores the argument unconverted. No Grow is needed, since nothing
  // is read first.
  Game_SetElementOn(g.Self(), var_ingredients, Game_ToInt(g.Arg(0)), g.Arg(1));
  return g.Return();
}

// GetNumIngredients(type): the count, 0 when none was ever stored.
RValue* vrs_Script_Inventory_GetNumIngredients(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                               RValue** args) {
  CGameFrame g("vrs_Script_Inventory_GetNumIngredients", self, other, result, argc, args);
  const int32_t type = Game_ToInt(g.Arg(0));
  g.Line(29);
  const CLocal ingredients = g.Get(var_ingredients);
  // The test is strict because the last valid index is the length minus 1: at length 5, type 4 is
  // read and type 5 answers 0. The array does not grow on a query.
  if (g.Real(fn_array_length, ingredients) > type) return g.Return(Game_Item(ingredients, type));
  return g.Return(Game_Real(0));
}

// The recipe of the current level: from level 4 on one baked ingredient
// first, then 2 + ceil(level^0.7) fresh picks, each replaced from level 5
// on by a pick among all types when irandom(15) falls below the level.
RValue* vrs_Script_GenerateRecipe(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GenerateRecipe", self, other, result, argc, args);
  g.Line(33);
  CLocal recipe = g.New(Game_Global(var_Inventory));
  const double level = Game_ToReal(g.ObjectGet(objRun, var_level));
  // Level 1 gives 2 + ceil(1) = 3 picks, level 4 gives 2 + ceil(2.64) = 5, and level 10 gives 2 +
  // ceil(5.01) = 8. The baked ingredient below is not part of this count, so a level 4 recipe
  // holds 6 in total.
  const int32_t count = static_cast<int32_t>(2 + g.Real(fn_ceil, g.Real(fn_power, level, 0.7)));
  g.Line(35);
  if (level > 3)
    g.CallMember(recipe, var_AddIngredient, g.Call(fn_ArrayGetRandomElement, Game_Global(var_bakedIngredientTypes)), 1);
  for (int32_t pass = 0; pass < count; ++pass) {
    g.Line(38);
    CLocal type = g.Call(fn_ArrayGetRandomElement, Game_Global(var_freshIngredientTypes));
    // irandom(15) answers 0 to 15, so level 5 replaces 5 picks in 16 and level 16 or above
    // replaces them all. The level test comes first, so lower levels make no extra draw. A
    // replacement can be fresh again, as half of all types are.
    if (level > 4 && g.Real(fn_irandom, 15) < level)
      type = g.Call(fn_ArrayGetRandomElement, Game_Global(var_allIngredientTypes));
    // A type drawn twice raises its count to 2 and does not add a second entry.
    g.CallMember(recipe, var_AddIngredient, type, 1);
  }
  return g.Return(recipe);
}
