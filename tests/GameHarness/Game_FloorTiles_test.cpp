// The floor under every level: each cell of the "FloorTiles" tile map a
// common or now and then a rare tile, flipped, mirrored and rotated at
// random, column by column, with its draws in their order.
#include "GameHarness/GameHarness.h"

namespace {

class FloorTilesTest : public GameTest {
 protected:
  // The rooms' stairs and level end read the run.
  void SetUp() override {
    GameTest::SetUp();
    StartRun(1);
  }
  void Generate(uint32_t seed) {
    game.Seed(seed);
    game.RecordCalls({"irandom", "irandom_range", "random", "choose", "tilemap_set"});
    game.ClearCalls();
    game.Call("vrs_Script_GenerateFloorTiles");
    game.StopRecording();
  }
  CLocal Map() { return game.Call("layer_tilemap_get_id", {game.Call("layer_get_id", {"FloorTiles"})}); }
  std::vector<double> Tiles() {
    const CLocal map = Map();
    std::vector<double> tiles;
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < 40; ++y) tiles.push_back(Game_ToReal(game.Call("tilemap_get", {map, x, y})));
    return tiles;
  }
};

TEST_F(FloorTilesTest, EveryCellGetsItsDrawsInOrderColumnByColumn) {
  game.EnterRoom(rmLevel);
  const CLocal map = Map();
  ASSERT_EQ(Game_ToReal(game.Call("tilemap_get_width", {map})), 60);
  ASSERT_EQ(Game_ToReal(game.Call("tilemap_get_height", {map})), 40);
  Generate(3);
  // Per cell: irandom_range(1, 7), irandom(10), irandom_range(8, 12) when
  // that gave 1, three choose draws, then the cell's write.
  const std::vector<std::string>& calls = game.Calls();
  size_t at = 0;
  int rare = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 40; ++y) {
      ASSERT_LT(at + 5, calls.size());
      EXPECT_EQ(calls[at++].rfind("irandom_range(1, 7) = ", 0), 0u) << x << ", " << y;
      const bool rareTile = calls[at++] == "irandom(10) = 1";
      rare += rareTile;
      if (rareTile) {
        EXPECT_EQ(calls[at++].rfind("irandom_range(8, 12) = ", 0), 0u);
      }
      for (int flag = 0; flag < 3; ++flag) EXPECT_EQ(calls[at++].rfind("choose(1, 0) = ", 0), 0u) << calls[at - 1];
      const std::string cell = ", " + std::to_string(x) + ", " + std::to_string(y) + ")";
      EXPECT_NE(calls[at++].find(cell), std::string::npos) << "tilemap_set of " << cell;
    }
  EXPECT_EQ(at, calls.size());
  EXPECT_GT(rare, 0);
  for (double tile : Tiles()) {
    const double index = Game_ToReal(game.Call("tile_get_index", {tile}));
    EXPECT_TRUE(index >= 1 && index <= 12) << index;
  }
}

TEST_F(FloorTilesTest, TheSameSeedGivesTheSameFloorAndAnotherAnother) {
  game.EnterRoom(rmLevel);
  Generate(11);
  const std::vector<double> first = Tiles();
  Generate(12);
  EXPECT_NE(Tiles(), first);
  Generate(11);
  EXPECT_EQ(Tiles(), first);
}

TEST_F(FloorTilesTest, ARoomWithoutTheLayerIsLeftAlone) {
  game.EnterRoom(rmLevelEnd);
  Generate(1);
  EXPECT_TRUE(game.Calls().empty());
}

}  // namespace
