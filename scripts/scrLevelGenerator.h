// The functions of the script file scrLevelGenerator that its parts of
// code (its C++ files) bind to one another as method values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Code/Code_Listing.h"

QZ_LISTING_SCRIPT_SIGNATURE(vrs_Script_RoomTemplate_Place);
QZ_LISTING_SCRIPT_SIGNATURE(vrs_Script_GenerateLevel);
QZ_LISTING_SCRIPT_SIGNATURE(vrs_Script_ChunkifyWalls);

class CGameFrame;

// The steps of GenerateLevel after the connection check, on its frame: the
// finished cell grid made instances, then the recipe handed out to the
// ingredient spots those made.
void LevelGenerator_Instantiate(CGameFrame& g, int32_t grid, int32_t columns, int32_t rows);
void LevelGenerator_DistributeIngredients(CGameFrame& g);

// The tile code a cell of the cell grid holds: kNeverStamped for the real 0
// of a cell no template covered, kNoCode for anything else that is not a
// code (undefined outside the grid).
inline constexpr char kNeverStamped = '\0';
inline constexpr char kNoCode = '\x01';
char LevelGenerator_CodeAt(int32_t grid, int32_t c, int32_t r);

// The cell grid as text, one string per row, top first: each cell its code,
// "." where no template or corridor wrote one ("#" for any other value).
std::vector<std::string> LevelGenerator_GridText(int32_t grid, int32_t columns, int32_t rows);

// Who looks at the finished cell grid (the level tool, the generator's
// tests): called once the corridors are carved, before any instance is
// made; none by default.
using LevelGridObserver = void (*)(int32_t grid, int32_t columns, int32_t rows);
void LevelGenerator_SetGridObserver(LevelGridObserver observer);

// For programs that generate levels outside a run: a fresh run at the level
// with its recipe, the generator seeded, then the level room entered (its
// exit stairs read the recipe and draw numbers as they are made).
void LevelGenerator_EnterLevelRoom(double level, uint32_t seed);
// GenerateLevel called until it succeeds, as the level controller calls it,
// then ChunkifyWalls; the calls it took.
int LevelGenerator_GenerateWalled();
