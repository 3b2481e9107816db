// Grids filled from the instances of a room: the cells under each box, the
// precise test of each cell, and the rotated masks that are always tested.
#include <gtest/gtest.h>

#include <string>

#include "Motion/MotionFixture.h"

namespace {

constexpr int32_t kFirst = 100001;

class GridInstancesTest : public MotionGame {
 protected:
  // The grid's cells row by row, '#' for blocked.
  static std::string Cells(int32_t grid, int32_t columns, int32_t rows) {
    std::string text;
    for (int32_t y = 0; y < rows; ++y) {
      for (int32_t x = 0; x < columns; ++x) text += MPGrid_GetCell(grid, x, y) == MPGRID_BLOCKED ? '#' : '.';
      text += '/';
    }
    return text;
  }
};

TEST_F(GridInstancesTest, BoxesBlockTheirCellsAndPreciseMasksOnlyTheCellsTheyTouch) {
  Start({At(kObjWall, kFirst, 16, 16), At(kObjMover, kFirst + 1, 40, 40), At(kObjDot, kFirst + 2, 72, 72)});
  const int32_t plain = MPGrid_Create(0, 0, 6, 6, 16, 16), precise = MPGrid_Create(0, 0, 6, 6, 16, 16);
  Call("mp_grid_add_instances", {Real(plain), Real(-3), Real(0)}, nullptr);
  Call("mp_grid_add_instances", {Real(precise), Real(-3), Real(1)}, nullptr);
  EXPECT_EQ(Cells(plain, 6, 6), "....../.#..../..##../..##../....##/....##/");
  EXPECT_EQ(Cells(precise, 6, 6), "....../.#..../..##../..##../....#./.....#/")
      << "the dot's two pixels lie in cells (4, 4) and (5, 5)";

  // Only the instances of the target, and none that is deactivated.
  const int32_t walls = MPGrid_Create(0, 0, 6, 6, 16, 16);
  Find(kFirst)->SetDeactivated(true);
  Call("mp_grid_add_instances", {Real(walls), Real(-3), Real(0)}, nullptr);
  EXPECT_EQ(Cells(walls, 6, 6), "....../....../..##../..##../....##/....##/");
  MPGrid_ClearAll(walls);
  Call("mp_grid_add_instances", {Real(walls), Real(kObjMover), Real(0)}, nullptr);
  EXPECT_EQ(Cells(walls, 6, 6), "....../....../..##../..##../....../....../");
}

TEST_F(GridInstancesTest, RotatedMasksAreTestedCellByCellEvenWhenNotPrecise) {
  Start({At(kObjTurned, kFirst, 120, 120), At(kObjMover, kFirst + 1, 120, 120)});
  Find(kFirst)->SetImageAngle(45);
  Find(kFirst + 1)->SetImageAngle(45);
  const int32_t turned = MPGrid_Create(0, 0, 10, 10, 16, 16), boxed = MPGrid_Create(0, 0, 10, 10, 16, 16);
  Call("mp_grid_add_instances", {Real(turned), Real(kObjTurned), Real(0)}, nullptr);
  Call("mp_grid_add_instances", {Real(boxed), Real(kObjMover), Real(0)}, nullptr);
  // The diamond's box covers columns 7-8 and rows 6-8; the diamond leaves
  // the box's top-left cell.
  EXPECT_EQ(MPGrid_GetCell(boxed, 7, 6), MPGRID_BLOCKED);
  EXPECT_EQ(MPGrid_GetCell(turned, 7, 6), 0);
  EXPECT_EQ(MPGrid_GetCell(turned, 8, 6), MPGRID_BLOCKED);
  EXPECT_EQ(MPGrid_GetCell(turned, 7, 7), MPGRID_BLOCKED);
  EXPECT_EQ(MPGrid_GetCell(turned, 6, 7), 0);
}

}  // namespace
