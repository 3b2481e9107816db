// The room templates and their placement: the three tables, the eight
// symmetries a placement may take with the draws that choose them, the
// blocking codes and what a declined try costs.
#include <set>

#include "GameHarness/GameHarness.h"
#include "scripts/scrLevelGenerator.h"

namespace {

// Runs the game's own template code through the harness and compares the grid text and the
// recorded random draws with results worked out by hand. Grids made through Grid stay alive until
// TearDown, which destroys them before the base class tears down, and their sizes are kept beside
// them because Text needs the dimensions to read a handle. Template builds a room from rows alone,
// and Place returns the draws of one placement in call order, so a test can tell which symmetry
// was taken and whether the try was declined.
class TemplatesTest : public GameTest {
 protected:
  void TearDown() override {
    for (double grid : m_grids) game.Call("ds_grid_destroy", {grid});
    GameTest::TearDown();
  }
  // A grid of columns x rows cells, every cell holding fill (the real 0
  // when fill is null).
  double Grid(int32_t columns, int32_t rows, const char* fill = nullptr) {
    const double grid = Game_ToReal(game.Call("ds_grid_create", {columns, rows}));
    if (fill) game.Call("ds_grid_clear", {grid, fill});
    m_grids.push_back(grid);
    m_size[grid] = {columns, rows};
    return grid;
  }
  std::vector<std::string> Text(double grid) {
    return LevelGenerator_GridText(static_cast<int32_t>(grid), m_size[grid].first, m_size[grid].second);
  }
  CLocal Template(std::initializer_list<const char*> rows) {
    CLocal array = game.Call("array_create", {0});
    for (const char* row : rows) game.Call("array_push", {array, row});
    return game.New("RoomTemplate", {array});
  }
  // Place(grid, x, y) with its choose draws recorded: their results.
  std::vector<bool> Place(const RValue& t, double grid, int32_t x, int32_t y) {
    // The other random functions are recorded too, so that a draw made through one of them fails
    // the check below instead of passing unseen.
    game.RecordCalls({"choose", "irandom", "irandom_range", "random"});
    game.ClearCalls();
    game.CallMethod(t, "Place", {grid, x, y});
    game.StopRecording();
    std::vector<bool> draws;
    for (const std::string& call : game.Calls()) {
      EXPECT_EQ(call.rfind("choose(", 0), 0u) << call;
      // A recorded call ends with its result after "= ", and a true draw may be printed as a
      // number or as a word.
      const std::string drawn = call.substr(call.find("= ") + 2);
      draws.push_back(drawn == "1" || drawn == "true");
    }
    return draws;
  }

 private:
  std::vector<double> m_grids;
  std::map<double, std::pair<int32_t, int32_t>> m_size;
};

struct CTemplateShape {
  int width, height;
  const char* flags;  // the true flags among H, V, R
};

TEST_F(TemplatesTest, TheThreeTablesTheirSizesFlagsAndRows) {
  // Order matters: later tests pick entries by index, 2 for its 7 by 5 size, 5 for its missing V
  // flag and 8 for having no flags.
  const std::vector<CTemplateShape> normal = {
      {5, 5, "HVR"}, {5, 5, "HVR"}, {7, 5, "HVR"}, {4, 4, "HVR"}, {4, 4, "HVR"}, {6, 5, "HR"},  {4, 4, "HVR"},
      {5, 5, "HVR"}, {5, 5, ""},    {4, 5, "HVR"}, {5, 3, "HVR"}, {3, 3, "HVR"}, {3, 3, "HVR"}, {3, 3, "HVR"},
      {5, 5, "HVR"}, {4, 6, "HVR"}, {5, 6, "HVR"}, {5, 4, "HVR"}, {4, 5, "HVR"}, {3, 4, "HVR"}, {3, 4, "HVR"},
      {4, 6, "HVR"}, {6, 4, "HVR"},
  };
  const std::pair<const char*, std::vector<CTemplateShape>> tables[] = {
      {"roomTemplates", normal},
      {"roomTemplatesStart", {{7, 6, "H"}}},
      {"roomTemplatesEnd", {{4, 5, "H"}, {4, 5, "H"}}},
  };
  // A set shared by all three tables, so a row text that occurs in several templates counts once
  // towards the total below.
  std::set<std::string> rows;
  for (const auto& [name, shapes] : tables) {
    const CLocal table = game.Global(name);
    // Has to stop the test on a mismatch, since the loop below indexes the table by the expected
    // count.
    ASSERT_EQ(Game_Length(table), static_cast<int32_t>(shapes.size())) << name;
    for (size_t i = 0; i < shapes.size(); ++i) {
      const CLocal t = Game_Item(table, static_cast<int32_t>(i));
      const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
      EXPECT_EQ(Game_ToReal(game.Get(t, "width")), shapes[i].width) << where;
      EXPECT_EQ(Game_ToReal(game.Get(t, "height")), shapes[i].height) << where;
      const std::string flags = shapes[i].flags;
      EXPECT_EQ(Game_True(game.Get(t, "canMirrorHorizontally")), flags.find('H') != std::string::npos) << where;
      EXPECT_EQ(Game_True(game.Get(t, "canMirrorVertically")), flags.find('V') != std::string::npos) << where;
      EXPECT_EQ(Game_True(game.Get(t, "canRotate")), flags.find('R') != std::string::npos) << where;
      const CLocal stringRows = game.Get(t, "stringRows");
      for (int32_t r = 0; r < Game_Length(stringRows); ++r) rows.insert(Game_Text(Game_Item(stringRows, r)));
    }
  }
  EXPECT_EQ(rows.size(), 87u);
  // The one template without a blocking code, never transformed.
  const CLocal eight = game.Get(Game_Item(game.Global("roomTemplates"), 8), "stringRows");
  // The characters searched for are the six fills that decline a placement in
  // TheBlockingCodesDeclineWithoutAWrite.
  for (int32_t r = 0; r < Game_Length(eight); ++r)
    EXPECT_EQ(Game_Text(Game_Item(eight, r)).find_first_of("-X*?sS"), std::string::npos);
}

TEST_F(TemplatesTest, ATemplateOfRowsAloneAllowsEveryTransformAndMeasuresItsLongestRow) {
  const CLocal t = Template({"ab", "cdef", "g"});
  EXPECT_EQ(Game_ToReal(game.Get(t, "width")), 4);
  EXPECT_EQ(Game_ToReal(game.Get(t, "height")), 3);
  for (const char* flag : {"canMirrorHorizontally", "canMirrorVertically", "canRotate"})
    EXPECT_TRUE(Game_True(game.Get(t, flag))) << flag;
  EXPECT_STREQ(t.get()->obj->m_className, "vrs_Script_RoomTemplate");
}

// Where template cell (c, r) lands under the drawn symmetry.
std::pair<int, int> Offset(int c, int r, int width, int height, bool rotated, bool mirrorH, bool mirrorV) {
  // Mirrors use the unrotated width and height, and only then are the axes swapped. The swap alone
  // is a reflection about the diagonal; with exactly one mirror it becomes a quarter turn. In a 3
  // by 2 template, cell (0, 0) mirrored horizontally goes to (2, 0), and with rotation to (0, 2).
  const int tx = mirrorH ? width - c - 1 : c, ty = mirrorV ? height - r - 1 : r;
  return rotated ? std::make_pair(ty, tx) : std::make_pair(tx, ty);
}

TEST_F(TemplatesTest, PlaceTakesEachOfTheEightSymmetriesByItsThreeDraws) {
  // Three columns by two rows of distinct characters; a wall just below
  // the unrotated footprint blocks only the rotated one.
  const char* rows[] = {"abc", "def"};
  const CLocal t = Template({rows[0], rows[1]});
  // Keys differ in length by outcome: one element for the declined rotation, three for a plain
  // placement, four for a rotated one. The first loop can collect 1 + 4 = 5 keys and the second
  // adds 4 more.
  std::set<std::vector<bool>> seen;
  for (uint32_t seed = 0; seed < 200 && seen.size() < 5; ++seed) {
    const double grid = Grid(5, 5, "x");
    // The plain footprint covers columns 1 to 3 and rows 1 to 2; the rotated one covers columns 1
    // to 2 and rows 1 to 3, so only that one includes (1, 3).
    game.Call("ds_grid_set", {grid, 1, 3, "X"});
    game.Seed(seed);
    const std::vector<bool> draws = Place(t, grid, 1, 1);
    ASSERT_FALSE(draws.empty());
    // Starts as the untouched grid, wall included, so a declined try that wrote even one cell
    // fails the comparison.
    std::vector<std::string> want = {"xxxxx", "xxxxx", "xxxxx", "xXxxx", "xxxxx"};
    if (draws[0]) {
      EXPECT_EQ(draws.size(), 1u) << "a declined try draws the rotation only";
      seen.insert({true});
    } else {
      ASSERT_EQ(draws.size(), 3u);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
          const auto [dx, dy] = Offset(c, r, 3, 2, false, draws[1], draws[2]);
          want[1 + dy][1 + dx] = rows[r][c];
        }
      seen.insert(draws);
    }
    EXPECT_EQ(Text(grid), want) << "seed " << seed;
  }
  // The rotated four, on a grid free of walls.
  for (uint32_t seed = 0; seed < 200 && seen.size() < 9; ++seed) {
    const double grid = Grid(5, 5, "x");
    game.Seed(seed);
    const std::vector<bool> draws = Place(t, grid, 1, 1);
    // Nothing blocks here, so both mirrors are drawn whichever way the rotation falls.
    ASSERT_EQ(draws.size(), 3u);
    if (!draws[0]) continue;
    std::vector<std::string> want(5, "xxxxx");
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        const auto [dx, dy] = Offset(c, r, 3, 2, true, draws[1], draws[2]);
        want[1 + dy][1 + dx] = rows[r][c];
      }
    EXPECT_EQ(Text(grid), want) << "seed " << seed;
    seen.insert({true, draws[1], draws[2], true});
  }
  EXPECT_EQ(seen.size(), 9u) << "four plain, four rotated (each seen written), and the declined rotation";
}

TEST_F(TemplatesTest, TheQuarterTurnsAsSeenOnScreen) {
  // Top-right goes to top-left anticlockwise; top-left to top-right clockwise.
  EXPECT_EQ(Offset(2, 0, 3, 2, true, true, false), std::make_pair(0, 0));
  EXPECT_EQ(Offset(0, 0, 3, 2, true, false, true), std::make_pair(1, 0));
}

TEST_F(TemplatesTest, TheBlockingCodesDeclineWithoutAWrite) {
  struct CRow {
    const char* fill;
    bool placed;
  };
  // Case counts: "X" declines while "x" does not, yet both "s" and "S" decline. The null row is a
  // grid never filled, whose cells hold the real 0.
  const CRow rows[] = {{"-", false}, {"X", false}, {"*", false}, {"?", false}, {"s", false}, {"S", false},
                       {"x", true},  {"!", true},  {"b", true},  {"B", true},  {"h", true},  {"H", true},
                       {"v", true},  {"V", true},  {"l", true},  {"L", true},  {"m", true},  {"M", true},
                       {nullptr, true}};
  // Being square, it covers the same four cells under every symmetry, so the outcome depends on
  // the fill alone and cell (1, 1) always receives one of its letters.
  const CLocal rotating = Template({"pq", "rw"});  // no codes, so never mistaken for the fill
  const CLocal fixed = game.New("RoomTemplate", {game.Call("array_create", {1, "q"}), false, false, false});
  for (const CRow& row : rows) {
    const std::string fill = row.fill ? row.fill : ".";
    const double grid = Grid(4, 4, row.fill);
    game.Seed(7);
    const std::vector<bool> draws = Place(rotating, grid, 1, 1);
    EXPECT_EQ(std::string("pqrw").find(Text(grid)[1][1]) != std::string::npos, row.placed) << fill;
    EXPECT_EQ(draws.size(), row.placed ? 3u : 1u) << fill << ": a declined try draws only the rotation";
    const double other = Grid(4, 4, row.fill);
    EXPECT_TRUE(Place(fixed, other, 2, 2).empty()) << fill << ": no flag, no draw";
    EXPECT_EQ(Text(other)[2][2] == 'q', row.placed) << fill;
  }
}

TEST_F(TemplatesTest, AFixedTemplateWithAWallPlacedTwiceWritesOnce) {
  const CLocal fixed = game.New("RoomTemplate", {game.Call("array_create", {1, "Xq"}), false, false, false});
  const double grid = Grid(4, 4);
  Place(fixed, grid, 1, 1);
  EXPECT_EQ(Text(grid)[1], ".Xq.");
  // Marks the cell the template would overwrite: a second write would bring back "q", which would
  // otherwise look the same as no write at all.
  game.Call("ds_grid_set", {grid, 2, 1, "b"});
  Place(fixed, grid, 1, 1);
  EXPECT_EQ(Text(grid)[1], ".Xb.") << "its own wall declines the second";
}

TEST_F(TemplatesTest, AShortRowMirroredLiesAgainstTheRightEdge) {
  const CLocal five = Game_Item(game.Global("roomTemplates"), 5);  // "Sv-v-" above "XSssXX"
  bool checked = false;
  for (uint32_t seed = 0; seed < 100 && !checked; ++seed) {
    const double grid = Grid(8, 8, "b");
    game.Seed(seed);
    const std::vector<bool> draws = Place(five, grid, 1, 1);
    ASSERT_EQ(draws.size(), 2u) << "rotation and the horizontal mirror; the vertical mirror is not allowed";
    // Waits for a seed giving no rotation but a horizontal mirror. The first row has 5 characters
    // in a width of 6, so its "S" goes to offset 6 - 0 - 1 = 5, which is grid column 6, and column
    // 1 is never written.
    if (draws[0] || !draws[1]) continue;
    EXPECT_EQ(Text(grid)[1], "bb-v-vSb") << "offsets 5 down to 1; offset 0 keeps the crate";
    EXPECT_EQ(Text(grid)[2], "bXXssSXb");
    checked = true;
  }
  // Without this the test would pass even if no seed reached the comparisons.
  EXPECT_TRUE(checked);
}

TEST_F(TemplatesTest, ARotatedTemplateTestsItsRotatedFootprint) {
  const CLocal seven = Game_Item(game.Global("roomTemplates"), 2);  // 7 columns by 5 rows
  bool rotatedSeen = false, plainSeen = false;
  for (uint32_t seed = 0; seed < 100 && !(rotatedSeen && plainSeen); ++seed) {
    const double grid = Grid(9, 9, "x");
    // Plain, the template covers rows 0 to 4; rotated it is 5 columns by 7 rows and reaches row 6,
    // where this blocking code sits.
    game.Call("ds_grid_set", {grid, 0, 6, "-"});  // below the plain footprint, inside the rotated one
    game.Seed(seed);
    const std::vector<bool> draws = Place(seven, grid, 0, 0);
    if (draws[0]) {
      EXPECT_EQ(draws.size(), 1u);
      EXPECT_EQ(Text(grid)[0], "xxxxxxxxx");
      rotatedSeen = true;
    } else {
      EXPECT_EQ(draws.size(), 3u);
      // The top row must change here, which shows that the code outside the plain footprint did
      // not decline the placement.
      EXPECT_NE(Text(grid)[0], "xxxxxxxxx");
      plainSeen = true;
    }
  }
  EXPECT_TRUE(rotatedSeen && plainSeen);
}

}  // namespace
