// A grid drawn as the device receives it: a filled rectangle per cell, red
// where blocked and green where free.
#include <algorithm>
#include <vector>

#include "Files/Motion/Draw/Motion_GridDraw.h"
#include "Files/Motion/Motion_Grid.h"
#include "Graphics/GraphicsTest.h"

namespace {

class GridDrawTest : public GraphicsTest {
 protected:
  void TearDown() override {
    MPGrid_FreeAll();
    GraphicsTest::TearDown();
  }
};

TEST_F(GridDrawTest, EveryCellIsAFilledRectangleInItsColour) {
  const int32_t g = MPGrid_Create(10, 20, 2, 1, 8, 4);
  MPGrid_AddCell(g, 1, 0);
  Draw_SetAlpha(1);
  MPGrid_Draw(g);
  const std::vector<TexturedVertex> v = FlushDrawn();
  ASSERT_EQ(v.size(), 18u) << "two fans of three triangles";
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(v[i].colour, 0xFF008000u) << "free: green";
    EXPECT_EQ(v[i + 9].colour, 0xFF0000FFu) << "blocked: red";
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
  }
  EXPECT_EQ(minX, 10);
  EXPECT_GE(maxX, 18) << "to the next cell's left edge";
  MPGrid_Draw(g + 1);
  EXPECT_TRUE(FlushDrawn().empty()) << "no grid";
}

}  // namespace
