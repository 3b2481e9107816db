// Whole levels on the packed level room, over many seeds and levels: the
// finished cell grid (seen before it is made instances) against what was
// made of it, a route of the test's own between every point that must be
// reachable, the chunked walls against the wall cells, and failed calls
// that leave nothing behind.
#include <algorithm>
#include <array>
#include <deque>
#include <iostream>
#include <map>
#include <set>

#include "GameHarness/GameHarness.h"
#include "scripts/scrLevelGenerator.h"

namespace {

std::vector<std::string> s_grid;
int s_gridsSeen = 0;
void KeepGrid(int32_t grid, int32_t columns, int32_t rows) {
  s_grid = LevelGenerator_GridText(grid, columns, rows);
  ++s_gridsSeen;
}

using CCellSet = std::set<std::pair<int, int>>;

// Where an object sits in its cell, and the codes that may make it.
struct CPlacement {
  double dx, dy;
  std::string codes;
};

class LevelGenerationTest : public GameTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LevelGenerator_SetGridObserver(KeepGrid);
  }
  void TearDown() override {
    LevelGenerator_SetGridObserver(nullptr);
    game.EnterBareRoom(rmGameOver);  // a room with none of the level's objects
    GameTest::TearDown();
  }

  // The codes that may become this object at this level.
  static std::map<int32_t, CPlacement> Placements(double level) {
    std::string spikes = level > 1 ? "Ss" : "";
    if (level > 1) spikes += level > 5 ? "m" : "Mm";
    std::map<int32_t, CPlacement> p = {
        {objWall, {0, 0, "Xx."}},        {objBigCrate, {8, 8, "Bb"}},
        {objMetalPlankHor, {16, 8, "Hh"}}, {objMetalPlankVer, {8, 16, "Vv"}},
        {objSpikes, {8, 8, spikes}},       {objLaserSpawner, {8, 8, level > 2 ? "Ll" : ""}},
        {objLava, {0, 0, level > 5 ? "Mm" : ""}},
    };
    for (int32_t fresh : {objCaneFresh, objFocusLensFresh, objVisionRootFresh}) p[fresh] = {8, 8, "?*!"};
    return p;
  }
  // What a cell's code always makes at this level (-1: nothing certain).
  static int32_t Certain(char code, double level, bool openBetween) {
    switch (code) {
      case 'X': return objWall;
      case 'B': return objBigCrate;
      case 'H': return objMetalPlankHor;
      case 'V': return objMetalPlankVer;
      case 'S': return level > 1 ? objSpikes : -1;
      case 'L': return level > 2 ? objLaserSpawner : -1;
      case 'M': return level > 5 ? objLava : level > 1 ? objSpikes : -1;
      case '.': return openBetween ? -1 : objWall;
      default: return -1;
    }
  }
  char At(int c, int r) const {
    if (r < 0 || r >= static_cast<int>(s_grid.size()) || c < 0 || c >= static_cast<int>(s_grid[r].size())) return 0;
    return s_grid[r][c];
  }
  bool OpenBetween(int c, int r) const {
    return (At(c - 1, r) == '-' && At(c + 1, r) == '-') || (At(c, r - 1) == '-' && At(c, r + 1) == '-');
  }

  // The instances of every object the generator makes, where they are.
  std::vector<CGameMade> Made(double level) {
    std::vector<CGameMade> made;
    for (const auto& [object, placement] : Placements(level))
      for (const CLocal& i : game.Instances(object))
        made.push_back({object, Game_ToReal(game.Get(i, "x")), Game_ToReal(game.Get(i, "y")), Game_ToReal(i)});
    return made;
  }
  // One level at this level and seed; the number of calls it took.
  int Generate(double level, uint32_t seed);
  void Check(double level, uint32_t seed, const std::vector<CGameMade>& made);
};

int LevelGenerationTest::Generate(double level, uint32_t seed) {
  // The levels before this one are garbage: without the collection a frame
  // would make, every seed's instances stay in memory to the test's end.
  game.CollectGarbage();
  StartRun(level);  // the room's exit stairs read the run
  game.EnterRoom(rmLevel);
  game.Seed(seed);
  game.Set(game.Call("instance_find", {objRun, 0}), "recipe", game.Call("vrs_Script_GenerateRecipe"));
  const double before = Game_ToReal(game.Call("instance_number", {-3}));
  for (int calls = 1; calls <= 200; ++calls) {
    s_gridsSeen = 0;
    game.ClearOutput();
    const bool done = Game_True(game.Call("vrs_Script_GenerateLevel"));
    if (::testing::Test::HasFailure()) return calls;
    // The connection points, once per call, before any route is tried (the
    // reads beyond the grid's edge that follow are the grid's own notes).
    const std::string& output = game.Output();
    EXPECT_EQ(output.rfind("[ { x : ", 0), 0u) << output;
    EXPECT_EQ(output.find("\n["), std::string::npos) << output;
    if (done) {
      EXPECT_EQ(s_gridsSeen, 1);
      Check(level, seed, Made(level));
      return calls;
    }
    EXPECT_EQ(Game_ToReal(game.Call("instance_number", {-3})), before)
        << "level " << level << " seed " << seed << ": a failed call made instances";
    EXPECT_EQ(s_gridsSeen, 0);
  }
  ADD_FAILURE() << "level " << level << " seed " << seed << ": no level in 200 calls";
  return 200;
}

void LevelGenerationTest::Check(double level, uint32_t seed, const std::vector<CGameMade>& made) {
  const std::string where = "level " + std::to_string(level) + " seed " + std::to_string(seed);
  const int rows = static_cast<int>(s_grid.size()), columns = static_cast<int>(s_grid[0].size());
  // Every instance on a cell whose code allows it; one per cell, besides
  // the ingredient a spot leaves.
  const std::map<int32_t, CPlacement> placements = Placements(level);
  std::map<std::pair<int, int>, int32_t> tiles;
  CCellSet wallCells;
  for (const CGameMade& m : made) {
    const auto found = placements.find(m.object);
    ASSERT_NE(found, placements.end()) << where << ": made " << m;
    const CPlacement& p = found->second;
    const int c = static_cast<int>((m.x - p.dx) / 16), r = static_cast<int>((m.y - p.dy) / 16);
    ASSERT_TRUE(c * 16 + p.dx == m.x && r * 16 + p.dy == m.y) << where << ": " << m << " off its place";
    const char code = At(c, r);
    EXPECT_NE(p.codes.find(code), std::string::npos) << where << ": " << m << " on " << code;
    if (m.object == objWall && code == '.') {
      EXPECT_FALSE(OpenBetween(c, r)) << where << ": a wall between floors";
    }
    if (m.object == objWall) wallCells.insert({c, r});
    if (m.object == objCaneFresh || m.object == objFocusLensFresh || m.object == objVisionRootFresh) continue;
    EXPECT_TRUE(tiles.emplace(std::make_pair(c, r), m.object).second) << where << ": two instances on a cell";
  }
  // Every certain code with its instance.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int32_t certain = Certain(At(c, r), level, OpenBetween(c, r));
      if (certain < 0) continue;
      const auto found = tiles.find({c, r});
      EXPECT_TRUE(found != tiles.end() && found->second == certain)
          << where << ": " << At(c, r) << " at (" << c << ", " << r << ") without its instance";
    }
  // Every spot took an ingredient while the list (the recipe and a spare
  // of every kind) lasted, and then went.
  EXPECT_EQ(Game_ToReal(game.Call("instance_number", {objIngredientSpawn})), 0) << where << ": a spot left";
  int spots = 0, ingredients = 0;
  for (const std::string& row : s_grid) spots += static_cast<int>(std::count_if(row.begin(), row.end(), [](char code) {
                                            return code == '?' || code == '*' || code == '!';
                                          }));
  for (const CGameMade& m : made)
    ingredients += m.object == objCaneFresh || m.object == objFocusLensFresh || m.object == objVisionRootFresh;
  const CLocal recipe = game.Get(game.Call("instance_find", {objRun, 0}), "recipe");
  const CLocal counts = game.Get(recipe, "ingredients");
  int listed = 6;
  for (int32_t i = 0; i < Game_Length(counts); ++i) listed += Game_ToInt(Game_Item(counts, i));
  EXPECT_GE(ingredients, std::min(spots, listed)) << where;
  EXPECT_LE(ingredients, spots) << where;

  // The chunked walls cover the wall cells exactly once.
  game.Call("vrs_Script_ChunkifyWalls");
  std::map<std::pair<int, int>, int> covered;
  for (const CLocal& wall : game.Instances(objWall)) {
    const int x = static_cast<int>(Game_ToReal(game.Get(wall, "x")) / 16);
    const int y = static_cast<int>(Game_ToReal(game.Get(wall, "y")) / 16);
    const int w = static_cast<int>(Game_ToReal(game.Get(wall, "image_xscale")));
    const int h = static_cast<int>(Game_ToReal(game.Get(wall, "image_yscale")));
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) ++covered[{c, r}];
  }
  CCellSet coveredCells;
  for (const auto& [cell, count] : covered) {
    EXPECT_EQ(count, 1) << where << ": blocks overlap at (" << cell.first << ", " << cell.second << ")";
    coveredCells.insert(cell);
  }
  EXPECT_EQ(coveredCells, wallCells) << where;

  // The spots, the player and the exit joined by 4-connected routes
  // through cells without a wall.
  const auto cellOf = [&](int32_t object) {
    const CLocal i = game.Call("instance_find", {object, 0});
    return std::make_pair(static_cast<int>(Game_ToReal(game.Get(i, "x")) / 16),
                          static_cast<int>(Game_ToReal(game.Get(i, "y")) / 16));
  };
  CCellSet targets = {cellOf(objExitHole)};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (std::string("?*!").find(At(c, r)) != std::string::npos && At(c, r)) targets.insert({c, r});
  CCellSet reached;
  std::deque<std::pair<int, int>> queue = {cellOf(objPlayer)};
  reached.insert(queue.front());
  while (!queue.empty()) {
    const auto [c, r] = queue.front();
    queue.pop_front();
    for (const auto& [dc, dr] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
      const std::pair<int, int> next{c + dc, r + dr};
      if (next.first < 0 || next.second < 0 || next.first >= columns || next.second >= rows) continue;
      if (covered.count(next) || !reached.insert(next).second) continue;
      queue.push_back(next);
    }
  }
  for (const auto& target : targets)
    EXPECT_TRUE(reached.count(target)) << where << ": (" << target.first << ", " << target.second << ") cut off";
}

// The plain build checks the layouts of 200 seeds a level. Under the
// sanitizers, where a level costs some forty times as much, what is checked
// is the generator's use of memory, which 40 seeds (retries and failed calls
// among them) take through every path as well as 200 do.
#ifdef QZ_SANITIZER_BUILD
constexpr uint32_t kSeeds = 40;
#else
constexpr uint32_t kSeeds = 200;
#endif

TEST_P(LevelGenerationTest, EveryLevelIsJoinedWalledAndStockedAsItsGridSays) {
  const double level = GetParam();
  std::map<int, int> attempts;
  for (uint32_t seed = 0; seed < kSeeds && !HasFailure(); ++seed) ++attempts[Generate(level, seed)];
  std::cout << "level " << level << ": calls to a finished level (calls x seeds):";
  for (const auto& [calls, seeds] : attempts) std::cout << " " << calls << "x" << seeds;
  std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGenerationTest, ::testing::Values(1, 2, 3, 6, 12, 30),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Level" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
