// The finished cell grid made instances: what each code becomes at each
// level, where, with which draws, and the open-neighbour rule for cells no
// template covered.
#include "Files/Code/Code_Guard.h"
#include "GameHarness/GameHarness.h"
#include "scripts/scrLevelGenerator.h"

namespace {

class TilesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.EnterBareRoom(rmGameOver);  // a room with none of the level's objects
  }
  // Makes the instances of a grid drawn as rows of codes ("." never
  // stamped) at a level: what was made and the draws, in order.
  std::vector<CGameMade> Instantiate(double level, const std::vector<std::string>& rows) {
    game.EnterBareRoom(rmGameOver);  // a room with none of the level's objects
    StartRun(level);
    const int32_t h = static_cast<int32_t>(rows.size()), w = static_cast<int32_t>(rows[0].size());
    const double grid = Game_ToReal(game.Call("ds_grid_create", {w, h}));
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c)
        if (rows[r][c] != '.') game.Call("ds_grid_set", {grid, c, r, std::string(1, rows[r][c]).c_str()});
    game.RecordCalls({"instance_create_depth", "irandom", "irandom_range", "random", "choose"});
    game.ClearCalls();
    CLocal result;
    CGameFrame g("TilesTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    LevelGenerator_Instantiate(g, static_cast<int32_t>(grid), w, h);
    game.StopRecording();
    game.Call("ds_grid_destroy", {grid});
    draws.clear();
    for (const std::string& call : game.Calls()) {
      if (call.rfind("instance_create_depth", 0) == 0) continue;
      const std::string draw = call.substr(0, call.find(" ="));
      if (!IsHazardsOwnDraw(draw)) draws.push_back(draw);
    }
    return Game_Made(game.Calls());
  }
  // The generator's draws only: a spike trap's Create picks its mirroring,
  // a lava tile's its start frame (of 4).
  static bool IsHazardsOwnDraw(const std::string& draw) { return draw == "choose(-1, 1)" || draw == "irandom(4)"; }
  std::vector<std::string> draws;
};


TEST_F(TilesTest, TheCertainCodesAtTheirPlaces) {
  // One code in cell (1, 2) of a grid of open floor.
  struct CRow {
    char code;
    double level;
    std::vector<CGameMade> made;  // ids not compared
  };
  const CRow rows[] = {
      {'-', 6, {}},
      {'X', 1, {{objWall, 16, 32}}},
      {'B', 1, {{objBigCrate, 24, 40}}},
      {'H', 1, {{objMetalPlankHor, 32, 40}}},
      {'V', 1, {{objMetalPlankVer, 24, 48}}},
      {'?', 1, {{objIngredientSpawn, 24, 40}}},
      {'S', 1, {}},
      {'S', 2, {{objSpikes, 24, 40}}},
      {'L', 2, {}},
      {'L', 3, {{objLaserSpawner, 24, 40}}},
      {'M', 1, {}},
      {'M', 2, {{objSpikes, 24, 40}}},
      {'M', 5, {{objSpikes, 24, 40}}},
      {'M', 6, {{objLava, 16, 32}}},
  };
  for (const CRow& row : rows) {
    const std::string middle = std::string("-") + row.code + "-";
    EXPECT_EQ(Instantiate(row.level, {"---", "---", middle, "---"}), row.made) << row.code << " at level " << row.level;
    EXPECT_TRUE(draws.empty()) << row.code << " at level " << row.level;
  }
}

TEST_F(TilesTest, TheChanceCodesDrawInTheirOrder) {
  struct CRow {
    char code;
    double level;
    std::vector<std::string> draws;  // the first draws; "m" may draw once more
  };
  const CRow rows[] = {
      {'x', 1, {"irandom(3)"}}, {'b', 1, {"irandom(3)"}}, {'h', 1, {"irandom(2)"}}, {'v', 1, {"irandom(2)"}},
      {'s', 1, {}},             {'l', 1, {}},             {'m', 1, {}},             {'s', 2, {"random(1)"}},
      {'l', 2, {}},             {'m', 2, {"random(1)"}},  {'l', 3, {"random(1)"}},  {'m', 6, {"random(1)"}},
  };
  const std::map<char, std::pair<int32_t, int32_t>> objects = {
      {'x', {objWall, objWall}},       {'b', {objBigCrate, objBigCrate}}, {'h', {objMetalPlankHor, objMetalPlankHor}},
      {'v', {objMetalPlankVer, objMetalPlankVer}}, {'s', {objSpikes, objSpikes}},
      {'l', {objLaserSpawner, objLaserSpawner}},   {'m', {objLava, objSpikes}},
  };
  for (const CRow& row : rows) {
    bool madeSome = row.draws.empty(), missedSome = false;
    for (uint32_t seed = 0; seed < 40; ++seed) {
      game.Seed(seed);
      const std::vector<CGameMade> made = Instantiate(row.level, {std::string("-") + row.code + "-"});
      const std::string where = std::string(1, row.code) + " at level " + std::to_string(row.level);
      if (row.draws.empty()) {
        EXPECT_TRUE(made.empty() && draws.empty()) << where;
        continue;
      }
      ASSERT_GE(draws.size(), 1u) << where;
      EXPECT_EQ(draws[0], row.draws[0]) << where;
      if (row.code == 'm' && row.level > 5 && made.empty() == false && made[0].object == objLava) {
        EXPECT_EQ(draws.size(), 1u) << where << ": lava made, no spike draw";
      } else if (row.code == 'm' && row.level > 5) {
        EXPECT_EQ(draws, (std::vector<std::string>{"random(1)", "random(1)"})) << where << ": the spike draw after";
      } else {
        EXPECT_EQ(draws.size(), 1u) << where;
      }
      for (const CGameMade& m : made)
        EXPECT_TRUE(m.object == objects.at(row.code).first || m.object == objects.at(row.code).second) << where;
      (made.empty() ? missedSome : madeSome) = true;
    }
    EXPECT_TRUE(madeSome && (missedSome || row.draws.empty())) << row.code << " at level " << row.level;
  }
}

// The difficulty is a 64-bit integer whichever code set it, as the spot's
// own Create stores its 0.
TEST_F(TilesTest, SpotsGetTheirDifficultyBeforeTheNextCell) {
  Instantiate(1, {"?*!"});
  std::map<double, double> difficulties;  // by x
  for (const CLocal& spot : game.Instances(objIngredientSpawn)) {
    const CLocal difficulty = game.Get(spot, "difficulty");
    difficulties[Game_ToReal(game.Get(spot, "x"))] = Game_ToReal(difficulty);
    EXPECT_EQ(RValue_Kind(difficulty.get()), static_cast<uint32_t>(RVK_INT64)) << Game_ToReal(difficulty);
  }
  EXPECT_EQ(difficulties, (std::map<double, double>{{8, 0}, {24, 1}, {40, 2}}));
}

TEST_F(TilesTest, ANeverStampedCellStaysOpenBetweenTwoFloors) {
  struct CRow {
    const char* what;
    std::vector<std::string> rows;  // the cell under test is (1, 1)
    bool wall;
  };
  const CRow rows[] = {
      {"floor left and right, walls above and below", {"XXX", "-.-", "XXX"}, false},
      {"floor above and below", {"X-X", "X.X", "X-X"}, false},
      {"floor on one side only", {"XXX", "-.X", "XXX"}, true},
      {"a carved crate on the right", {"XXX", "-.b", "XXX"}, true},
      {"a spike spot below", {"X-X", "X.X", "XsX"}, true},
      {"never-stamped neighbours", {"...", "...", "..."}, true},
  };
  for (const CRow& row : rows) {
    bool wall = false;
    for (const CGameMade& m : Instantiate(1, row.rows)) wall |= m.object == objWall && m.x == 16 && m.y == 16;
    EXPECT_EQ(wall, row.wall) << row.what;
  }
  // On the grid's edge the missing neighbour is not open floor.
  bool leftWall = false, topOpen = true;
  for (const CGameMade& m : Instantiate(1, {"X-", ".-", "X-"})) leftWall |= m.object == objWall && m.x == 0 && m.y == 16;
  EXPECT_TRUE(leftWall) << "first column, floor only on the right";
  for (const CGameMade& m : Instantiate(1, {"-.-", "X-X"})) topOpen &= !(m.object == objWall && m.x == 16 && m.y == 0);
  EXPECT_TRUE(topOpen) << "first row, floor left and right";
  for (const CGameMade& m : Instantiate(1, {"-X", ".X", "-X"})) EXPECT_FALSE(m.x == 0 && m.y == 16) << "floor above and below";
}

TEST_F(TilesTest, LevelOneMakesNothingOfTheHazards) {
  EXPECT_TRUE(Instantiate(1, {"sSlLmM", "MmLlSs"}).empty());
  EXPECT_TRUE(draws.empty());
}

}  // namespace
