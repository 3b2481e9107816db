// Motion planning grids: the slot table, cells and rectangles, the search
// with its edge cases and its queue, the copy into a ds_grid, and route
// lengths compared with Boost Graph's breadth-first search.
#include <gtest/gtest.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/QZVRSException.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Motion/Motion_Queue.h"
#include "Files/Path/Path_Class.h"

namespace {

class GridTest : public ::testing::Test {
 protected:
  void TearDown() override { MPGrid_FreeAll(); }

  // The path's control points as (x, y) pairs.
  static std::vector<std::pair<float, float>> Points(const CMotionPath& path) {
    std::vector<std::pair<float, float>> out;
    for (int32_t i = 0; i < path.GetNumber(); ++i) out.emplace_back(path.GetPoint(i).x, path.GetPoint(i).y);
    return out;
  }

  // Every cell reads as free or blocked again.
  static bool OnlyFreeOrBlocked(int32_t grid, int32_t columns, int32_t rows) {
    for (int32_t x = 0; x < columns; ++x)
      for (int32_t y = 0; y < rows; ++y)
        if (MPGrid_GetCell(grid, x, y) > 0) return false;
    return true;
  }
};

using Points2 = std::vector<std::pair<float, float>>;

TEST_F(GridTest, NewGridsTakeTheLowestEmptySlotAndUnusableSizesNone) {
  EXPECT_EQ(MPGrid_Create(0, 0, 3, 3, 32, 32), 0);
  EXPECT_EQ(MPGrid_Create(0, 0, 3, 3, 32, 32), 1);
  EXPECT_EQ(MPGrid_Create(0, 0, 3, 3, 32, 32), 2);
  MPGrid_Destroy(1);
  MPGrid_Destroy(1);
  MPGrid_Destroy(-1);
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 1, 1), 1);
  int32_t size = 0;
  EXPECT_EQ(MPGrid_CountUsed(&size), 3);
  EXPECT_EQ(size, 3);
  MPGrid_Destroy(2);
  EXPECT_EQ(MPGrid_CountUsed(&size), 2);
  EXPECT_EQ(size, 3) << "an emptied slot stays";

  const struct {
    int32_t columns, rows, width, height;
  } kRefused[] = {{-1, 3, 8, 8}, {3, -1, 8, 8}, {3, 3, 0, 8}, {3, 3, 8, -4}, {1 << 15, 1 << 14, 1, 1},
                  {INT32_MAX, INT32_MAX, 1, 1}};
  for (const auto& r : kRefused)
    EXPECT_EQ(MPGrid_Create(0, 0, r.columns, r.rows, r.width, r.height), -1) << r.columns << " x " << r.rows;
  EXPECT_EQ(MPGrid_Create(0, 0, 0, 0, 1, 1), 2) << "an empty grid is a grid";
}

TEST_F(GridTest, CellsAndRectanglesMarkWhatTheyCover) {
  const int32_t g = MPGrid_Create(10, 20, 4, 3, 10, 10);
  MPGrid_AddCell(g, 3, 2);
  MPGrid_AddCell(g, 4, 0);  // outside: nothing
  EXPECT_EQ(MPGrid_GetCell(g, 3, 2), -1);
  EXPECT_EQ(MPGrid_GetCell(g, 4, 0), -1) << "no cell";
  EXPECT_EQ(MPGrid_GetCell(g + 1, 0, 0), -1) << "no grid";
  MPGrid_ClearCell(g, 3, 2);
  EXPECT_EQ(MPGrid_GetCell(g, 3, 2), 0);

  // Corners in either order; a point a little left of the grid still
  // divides to column 0; the far side is bounded by the last column.
  MPGrid_AddRectangle(g, 39, 31, 5, 21);
  std::string marked;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) marked += MPGrid_GetCell(g, x, y) ? '#' : '.';
  EXPECT_EQ(marked, "###.###.....");
  MPGrid_ClearRectangle(g, 0, 0, 1000, 1000);
  MPGrid_AddRectangle(g, 35, 45, 1000, 1000);
  marked.clear();
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) marked += MPGrid_GetCell(g, x, y) ? '#' : '.';
  EXPECT_EQ(marked, "..........##");
  MPGrid_ClearAll(g);
  EXPECT_EQ(MPGrid_GetCell(g, 3, 2), 0);
}

TEST_F(GridTest, ARouteRunsFromTheExactStartThroughCellCentresToTheExactGoal) {
  const int32_t g = MPGrid_Create(0, 0, 3, 3, 32, 32);
  CMotionPath path;
  ASSERT_TRUE(MPGrid_Path(g, &path, 5, 5, 80, 5, false));
  EXPECT_EQ(Points(path), (Points2{{5, 5}, {48, 16}, {80, 5}}));
  EXPECT_EQ(path.GetKind(), PATH_KIND_STRAIGHT);
  EXPECT_FALSE(path.GetClosed());
  EXPECT_EQ(path.GetPoint(1).speed, 100);
  EXPECT_TRUE(OnlyFreeOrBlocked(g, 3, 3));

  // Start and goal in one cell: the two exact points.
  ASSERT_TRUE(MPGrid_Path(g, &path, 40, 40, 60, 50, true));
  EXPECT_EQ(Points(path), (Points2{{40, 40}, {60, 50}}));
  ASSERT_TRUE(MPGrid_Path(g, &path, 40, 40, 40, 40, false));
  EXPECT_EQ(Points(path), (Points2{{40, 40}, {40, 40}}));
}

TEST_F(GridTest, DiagonalsNeverCutABlockedCorner) {
  const int32_t g = MPGrid_Create(0, 0, 3, 3, 10, 10);
  CMotionPath path;
  ASSERT_TRUE(MPGrid_Path(g, &path, 5, 5, 15, 15, true));
  EXPECT_EQ(Points(path), (Points2{{5, 5}, {15, 15}})) << "both sides free: straight across";
  MPGrid_AddCell(g, 1, 0);
  ASSERT_TRUE(MPGrid_Path(g, &path, 5, 5, 15, 15, true));
  EXPECT_EQ(Points(path), (Points2{{5, 5}, {5, 15}, {15, 15}})) << "around through (0, 1)";
  MPGrid_AddCell(g, 0, 1);
  EXPECT_FALSE(MPGrid_Path(g, &path, 5, 5, 15, 15, true)) << "shut in by its two sides";
  EXPECT_TRUE(OnlyFreeOrBlocked(g, 3, 3));
}

TEST_F(GridTest, AFailedSearchLeavesThePathAndTheCellsAsTheyWere) {
  const int32_t g = MPGrid_Create(0, 0, 5, 5, 10, 10);
  MPGrid_AddRectangle(g, 0, 20, 49, 29);  // row 2 walls the bottom off
  MPGrid_AddCell(g, 0, 0);
  CMotionPath path;
  path.AddPoint(1, 2, 3);
  const struct {
    const char* name;
    int32_t xs, ys, xg, yg;
  } kCases[] = {
      {"start on a blocked cell", 5, 5, 40, 5},
      {"goal on a blocked cell", 40, 5, 5, 5},
      {"start left of the grid", -1, 5, 40, 5},
      {"start on the grid's right edge", 50, 5, 40, 5},
      {"goal on the grid's bottom edge", 40, 5, 40, 50},
      {"goal walled off", 40, 5, 40, 45},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(MPGrid_Path(g, &path, c.xs, c.ys, c.xg, c.yg, true));
    ASSERT_EQ(path.GetNumber(), 1);
    EXPECT_EQ(path.GetPoint(0).x, 1);
    EXPECT_TRUE(OnlyFreeOrBlocked(g, 5, 5));
  }
  EXPECT_EQ(MPGrid_GetCell(g, 4, 4), 0);
  EXPECT_EQ(MPGrid_GetCell(g, 4, 2), -1);
  EXPECT_FALSE(MPGrid_Path(g + 1, &path, 40, 5, 30, 5, false)) << "no grid";
  EXPECT_FALSE(MPGrid_Path(g, nullptr, 40, 5, 30, 5, false)) << "no path";
}

// With one-pixel cells the route is every cell it crosses, each a step from
// the one before (level generation walks it cell by cell).
TEST_F(GridTest, OnePixelCellsGiveEveryCellOfTheRoute) {
  const int32_t g = MPGrid_Create(100, 200, 20, 20, 1, 1);
  MPGrid_AddRectangle(g, 105, 200, 105, 215);
  MPGrid_AddRectangle(g, 110, 204, 110, 219);
  for (bool diagonal : {false, true}) {
    SCOPED_TRACE(diagonal);
    CMotionPath path;
    ASSERT_TRUE(MPGrid_Path(g, &path, 101, 201, 118, 202, diagonal));
    const Points2 route = Points(path);
    for (size_t i = 1; i < route.size(); ++i) {
      const int dx = std::abs(int(route[i].first - route[i - 1].first));
      const int dy = std::abs(int(route[i].second - route[i - 1].second));
      EXPECT_EQ(std::max(dx, dy), 1) << i;
      if (!diagonal) {
        EXPECT_EQ(dx + dy, 1) << i;
      }
      EXPECT_EQ(MPGrid_GetCell(g, int32_t(route[i].first) - 100, int32_t(route[i].second) - 200), 0) << i;
    }
  }
}

// Room positions near the ends of the 32-bit range: the grid's own
// arithmetic does not overflow.
TEST_F(GridTest, GridsAtTheEdgeOfTheCoordinateRangeStillRoute) {
  const int32_t left = INT32_MAX - 50;
  const int32_t g = MPGrid_Create(left, INT32_MIN, 10, 1, 10, 1 << 20);
  ASSERT_GE(g, 0);
  MPGrid_AddRectangle(g, INT32_MAX - 30, INT32_MIN, INT32_MAX, INT32_MIN);
  EXPECT_EQ(MPGrid_GetCell(g, 1, 0), 0);
  EXPECT_EQ(MPGrid_GetCell(g, 2, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(g, 5, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(g, 6, 0), 0) << "past the last room position";
  MPGrid_ClearAll(g);
  CMotionPath path;
  ASSERT_TRUE(MPGrid_Path(g, &path, left + 5, INT32_MIN, INT32_MAX, INT32_MIN, false));
  EXPECT_EQ(path.GetNumber(), 6) << "start, the four cells between, goal";
  EXPECT_FALSE(MPGrid_Path(g, &path, left - 1, INT32_MIN, INT32_MAX, INT32_MIN, false));
}

TEST_F(GridTest, TheQueueDoublesWhenFullAndKeepsItsOrder) {
  CGridQueue queue;
  queue.Push(-7);
  EXPECT_EQ(queue.Capacity(), 4096);
  EXPECT_EQ(queue.Pop(), -7);
  // Waiting entries that wrap round the end of the ring.
  for (int32_t i = 0; i < 3000; ++i) queue.Push(i);
  for (int32_t i = 0; i < 2000; ++i) ASSERT_EQ(queue.Pop(), i);
  for (int32_t i = 3000; i < 6095; ++i) queue.Push(i);
  EXPECT_EQ(queue.Count(), 4095);
  EXPECT_EQ(queue.Capacity(), 4096) << "capacity - 1 entries fit";
  queue.Push(6095);
  EXPECT_EQ(queue.Capacity(), 8192);
  for (int32_t i = 2000; i <= 6095; ++i) ASSERT_EQ(queue.Pop(), i);
  EXPECT_TRUE(queue.Empty());
}

TEST_F(GridTest, CellsCopyIntoADsGridOfTheSameSize) {
  const int32_t g = MPGrid_Create(0, 0, 3, 2, 8, 8);
  MPGrid_AddCell(g, 2, 1);
  const int32_t same = DSGrid_Create(3, 2), other = DSGrid_Create(2, 3);
  MPGrid_ToDSGrid(g, same);
  int32_t count = 0;
  CDS_Grid* target = DSGrid_GetTable(&count)[same];
  EXPECT_EQ(RValue_ToReal(target->Cell(2, 1)), -1);
  EXPECT_EQ(RValue_ToReal(target->Cell(1, 1)), 0);
  const struct {
    int32_t grid, ds;
    const char* error;
  } kErrors[] = {{g + 1, same, "Invalid source or destination grid"},
                 {g, 99, "Invalid source or destination grid"},
                 {g, other, "Error, grid sizes do not match (mp_grid_to_ds_grid) "}};
  for (const auto& e : kErrors) {
    std::string message = Test_ErrorText([&] { MPGrid_ToDSGrid(e.grid, e.ds); });
    EXPECT_NE(message.find(e.error), std::string::npos) << message;
  }
  DSGrid_Destroy(same);
  DSGrid_Destroy(other);
}

// Route lengths on random grids: the route through cell centres holds the
// breadth-first distance plus one points, and no route exists exactly when
// Boost finds the goal unreachable.
TEST_F(GridTest, RoutesAreAsShortAsBoostGraphsBreadthFirstDistances) {
  constexpr int32_t kSide = 100, kCell = 16;
  std::mt19937 random(24);
  int routes = 0, unreachable = 0;
  for (int round = 0; round < 20; ++round) {
    const int32_t g = MPGrid_Create(0, 0, kSide, kSide, kCell, kCell);
    std::bernoulli_distribution blocked(0.25 + 0.01 * round);
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
    Graph graph(kSide * kSide);
    auto cell = [&](int x, int y) { return x * kSide + y; };
    std::vector<bool> wall(kSide * kSide);
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y)
        if ((wall[size_t(cell(x, y))] = blocked(random))) MPGrid_AddCell(g, x, y);
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y) {
        if (wall[size_t(cell(x, y))]) continue;
        if (x + 1 < kSide && !wall[size_t(cell(x + 1, y))]) boost::add_edge(cell(x, y), cell(x + 1, y), graph);
        if (y + 1 < kSide && !wall[size_t(cell(x, y + 1))]) boost::add_edge(cell(x, y), cell(x, y + 1), graph);
      }
    std::uniform_int_distribution<int> coordinate(0, kSide * kCell - 1);
    for (int pick = 0; pick < 10; ++pick) {
      int xs, ys, xg, yg;
      do {
        xs = coordinate(random), ys = coordinate(random), xg = coordinate(random), yg = coordinate(random);
      } while (wall[size_t(cell(xs / kCell, ys / kCell))] || wall[size_t(cell(xg / kCell, yg / kCell))] ||
               cell(xs / kCell, ys / kCell) == cell(xg / kCell, yg / kCell));
      std::vector<int> distance(kSide * kSide, -1);
      const int start = cell(xs / kCell, ys / kCell);
      distance[size_t(start)] = 0;
      boost::breadth_first_search(
          graph, boost::vertex(size_t(start), graph),
          boost::visitor(boost::make_bfs_visitor(boost::record_distances(distance.data(), boost::on_tree_edge()))));
      const int want = distance[size_t(cell(xg / kCell, yg / kCell))];
      CMotionPath path;
      const bool found = MPGrid_Path(g, &path, xs, ys, xg, yg, false);
      ASSERT_EQ(found, want > 0) << "round " << round << " pick " << pick;
      if (!found) {
        ++unreachable;
        continue;
      }
      ++routes;
      EXPECT_EQ(path.GetNumber(), want + 1) << "round " << round << " pick " << pick;
    }
    MPGrid_Destroy(g);
  }
  EXPECT_GT(routes, 50);
  EXPECT_GT(unreachable, 0) << "the walls should cut some goals off";
}

}  // namespace
