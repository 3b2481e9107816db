// Wall chunking: single-cell walls merged into rectangles, row runs first,
// then equal runs stacked; every survivor stretched to its block and given
// the drawing scales of its Draw.
#include <algorithm>
#include <tuple>

#include "GameHarness/GameHarness.h"

namespace {

using CBlock = std::tuple<double, double, double, double>;  // column, row, columns, rows

// Builds walls from small text pictures, runs the chunking script and compares the rectangles that
// remain. Walls turns picture cells into instances on a grid of 16 pixels, and Blocks converts the
// survivors back into cells, so expected results read in the picture's own coordinates. The tests
// share the bare room set up here and destroy all walls before placing their own, because the
// script works on whatever walls exist.
class WallsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.EnterBareRoom(rmGameOver);  // a room with none of the level's objects
  }
  // Walls at the cells a picture marks with "#", from cell (2, 3) on.
  void Walls(const std::vector<std::string>& picture) {
    for (size_t r = 0; r < picture.size(); ++r)
      for (size_t c = 0; c < picture[r].size(); ++c)
        if (picture[r][c] == '#') Wall(static_cast<double>(c + 2), static_cast<double>(r + 3));
  }
  void Wall(double c, double r) { game.Call("instance_create_depth", {c * 16, r * 16, 0, objWall}); }
  // The blocks left, relative to cell (2, 3), sorted.
  std::vector<CBlock> Blocks() {
    std::vector<CBlock> blocks;
    // The position loses the (2, 3) offset that Walls added. The scales serve as the size in
    // cells, as an unmerged wall covers one cell at scale 1.
    for (const CLocal& wall : game.Instances(objWall))
      blocks.emplace_back(Game_ToReal(game.Get(wall, "x")) / 16 - 2, Game_ToReal(game.Get(wall, "y")) / 16 - 3,
                          Game_ToReal(game.Get(wall, "image_xscale")), Game_ToReal(game.Get(wall, "image_yscale")));
    // Tuples sort by column and then row, so expected lists must be written in that order,
    // whatever order the instances come in.
    std::sort(blocks.begin(), blocks.end());
    return blocks;
  }
};

TEST_F(WallsTest, RunsMergeAlongRowsThenEqualRunsDownColumns) {
  struct CCase {
    const char* what;
    std::vector<std::string> picture;
    std::vector<CBlock> blocks;
  };
  // The row pass comes first, which decides the L: its top row becomes 3 by 1 and the foot stays
  // alone, not a column of two. Runs stack only when both start and length agree, so the shifted
  // and the shorter runs stay apart.
  const CCase cases[] = {
      {"nothing", {}, {}},
      {"a single wall", {"#"}, {{0, 0, 1, 1}}},
      {"a row of five", {"#####"}, {{0, 0, 5, 1}}},
      {"two runs with a gap", {"##.##"}, {{0, 0, 2, 1}, {3, 0, 2, 1}}},
      {"three equal runs stacked", {"####", "####", "####"}, {{0, 0, 4, 3}}},
      {"a longer run above a shorter", {"####", "###."}, {{0, 0, 4, 1}, {0, 1, 3, 1}}},
      {"runs shifted by one", {"####.", ".####"}, {{0, 0, 4, 1}, {1, 1, 4, 1}}},
      {"a square", {"##", "##"}, {{0, 0, 2, 2}}},
      {"an L", {"###", "#.."}, {{0, 0, 3, 1}, {0, 1, 1, 1}}},
      {"a column", {"#", "#", "#"}, {{0, 0, 1, 3}}},
      {"two blocks in reading order", {"##..", "##.#", "...#"}, {{0, 0, 2, 2}, {3, 1, 1, 2}}},
  };
  for (const CCase& test : cases) {
    // Blocks left by the previous case would otherwise be chunked again along with the new walls.
    game.Call("instance_destroy", {objWall});
    Walls(test.picture);
    game.Call("vrs_Script_ChunkifyWalls");
    EXPECT_EQ(Blocks(), test.blocks) << test.what;
  }
}

TEST_F(WallsTest, TwoWallsOnOneCellStayTwo) {
  game.Call("instance_destroy", {objWall});
  Wall(0, 0);
  Wall(0, 0);
  game.Call("vrs_Script_ChunkifyWalls");
  // Cell (0, 0) lies two columns left of and three rows above the pictures' origin, hence -2 and
  // -3.
  EXPECT_EQ(Blocks(), (std::vector<CBlock>{{-2, -3, 1, 1}, {-2, -3, 1, 1}}));
}

TEST_F(WallsTest, EveryBlockIsDrawnItsWidthAndSixPixelsTallerThanItsHeight) {
  game.Call("instance_destroy", {objWall});
  // One lone wall and one block of 3 by 2, so the scales are checked for a stretched and an
  // unstretched survivor.
  Walls({"#....", "..###", "..###"});
  game.Call("vrs_Script_ChunkifyWalls");
  const double width = Game_ToReal(game.Call("sprite_get_width", {sprWall}));
  const double height = Game_ToReal(game.Call("sprite_get_height", {sprWall}));
  // The width divides below, so a missing sprite size stops the test here.
  ASSERT_GT(width, 0);
  for (const CLocal& wall : game.Instances(objWall)) {
    const double xscale = Game_ToReal(game.Get(wall, "image_xscale")), yscale = Game_ToReal(game.Get(wall, "image_yscale"));
    EXPECT_DOUBLE_EQ(Game_ToReal(game.Get(wall, "drawScaleX")), xscale * 16 / width);
    // For the block of two rows this is (32 + 6) / height, and for the lone wall (16 + 6) /
    // height: the six pixels are added once per block, not once per row.
    EXPECT_DOUBLE_EQ(Game_ToReal(game.Get(wall, "drawScaleY")), (yscale * 16 + 6) / height);
  }
  // Without this count the loop would also pass with no walls left, or with walls that were never
  // merged.
  EXPECT_EQ(game.Instances(objWall).size(), 2u);
}

}  // namespace
