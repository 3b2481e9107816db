// The hazard chances by level: a power curve held between a floor and a
// cap (reached at levels 23, 31 and 28), not-a-number kept where the base
// is negative. The figures beyond level 20 are python's.
#include <cmath>

#include "GameHarness/GameHarness.h"

namespace {

class ChancesTest : public GameTest {};

struct CChanceRow {
  double level, spikes, lasers, lava;  // NAN: not a number
};

TEST_F(ChancesTest, TheTableByLevel) {
  const CChanceRow rows[] = {
      {0, 0.05, NAN, NAN},          {1, 0.1, NAN, NAN},           {2, 0.1569, 0, NAN},
      {3, 0.2042, 0.1, NAN},        {4, 0.2462, 0.1516, NAN},     {5, 0.2847, 0.1933, 0},
      {6, 0.3205, 0.2297, 0.1},     {10, 0.4467, 0.3482, 0.2627}, {20, 0.7009, 0.5665, 0.5078},
      {22, 0.7457, 0.6034, 0.5474}, {23, 0.75, 0.6213, 0.5665},   {27, 0.75, 0.6899, 0.6389},
      {28, 0.75, 0.7063, 0.65},     {30, 0.75, 0.7384, 0.65},     {31, 0.75, 0.75, 0.65},
      {100, 0.75, 0.75, 0.65},
  };
  for (const CChanceRow& row : rows) {
    StartRun(row.level);
    const double got[] = {Game_ToReal(game.Call("vrs_Script_GetSpikeChance")),
                          Game_ToReal(game.Call("vrs_Script_GetLaserChance")),
                          Game_ToReal(game.Call("vrs_Script_GetLavaChance"))};
    const double want[] = {row.spikes, row.lasers, row.lava};
    for (int k = 0; k < 3; ++k) {
      if (std::isnan(want[k]))
        EXPECT_TRUE(std::isnan(got[k])) << "level " << row.level << " chance " << k << ": " << got[k];
      else
        EXPECT_NEAR(got[k], want[k], 0.00005) << "level " << row.level << " chance " << k;
    }
  }
}

TEST_F(ChancesTest, WithoutARunTheChanceIsARunTimeError) {
  game.Call("instance_destroy", {objRun});
  EXPECT_NE(game.CallForError("vrs_Script_GetSpikeChance").find("Unable to find any instance for object index '24'"),
            std::string::npos);
}

}  // namespace
