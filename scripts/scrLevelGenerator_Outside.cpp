// Levels generated outside a run, by the programs that look at the
// generator (the level tool, its benchmark).
#include "Files/Base/Random.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Run/Run_Room.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

// Sets up a run and generates its level through calls by name; entering the room comes first,
// since generation reads the level and recipe of the objRun made here.
void LevelGenerator_EnterLevelRoom(double level, uint32_t seed) {
  const VariableNameRecord levelVariable = {"level", Code_Variable_GetId(nullptr, "level")};
  const VariableNameRecord recipeVariable = {"recipe", Code_Variable_GetId(nullptr, "recipe")};
  Game_CallByName("instance_destroy", {objRun});
  const CLocal run = Game_CallByName("instance_create_depth", {0, 0, 0, objRun});
  Game_SetOf(run, levelVariable, level);
  // Seeded before the recipe is drawn, so the seed governs the recipe too.
  Random_SetSeed(seed);
  Game_SetOf(run, recipeVariable, Game_CallByName("vrs_Script_GenerateRecipe"));
  SwitchRoom(rmLevel);
}

int LevelGenerator_GenerateWalled() {
  // Starts at 1 to count the successful call: two failures, then success, return 3.
  int calls = 1;
  while (!Game_True(Game_CallByName("vrs_Script_GenerateLevel"))) ++calls;
  Game_CallByName("vrs_Script_ChunkifyWalls");
  return calls;
}
