// The laser traps: the growing scan and what it measures to, the full beam
// at the wrap (also once a blocker has gone), the player's hit and its
// knock-back, the cooking of the nearest ingredient only, the beam's
// drawing by the clock, the list freed with the trap; and the spawner's
// choice of trap and place among the walls around it.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "Files/Run/Run_Hooks.h"
#include "GameHarness/GamePlayer.h"

void vrs_Object_objLaserTrapParent_Step_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objLaserTrapParent_Draw_0(QZObjectBase* self, QZObjectBase* other);

namespace {

// keyboard_check with D (68) held and nothing else: the controller's
// steering to the right.
void HoldingD(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RValue_SetBool(&result, Game_ToInt(args[0]) == 68);
}

class LaserTest : public PlayerTest {
 protected:
  void TearDown() override {
    for (int32_t object : {objLaserTrapParent, objLaserSpawner, objStaticAnimation}) game.Call("instance_destroy", {object});
    PlayerTest::TearDown();
  }
  CLocal Trap(int32_t object, double x, double y) { return Make(object, x, y); }
  // The trap's step event alone, as the step runs it.
  void RunStepOf(const CLocal& trap) {
    CLocal result;
    CCompiledFrame frame("LaserTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, trap); with.Pass();) vrs_Object_objLaserTrapParent_Step_0(frame.Self(), frame.Self());
  }
  // Steps until the trap's scan restarts on a blocker; the steps taken.
  int StepUntilMeasured(const CLocal& trap) {
    for (int steps = 1; steps <= 30; ++steps) {
      Step();
      if (Num(trap, "checkLength") == 0) return steps;
    }
    return -1;
  }
};

TEST_F(LaserTest, EachTrapFiresItsWayFromAFreshScan) {
  const std::tuple<int32_t, double> traps[] = {
      {objLaserTrapUp, 90}, {objLaserTrapRight, 0}, {objLaserTrapDown, 270}, {objLaserTrapLeft, 180}};
  for (const auto& [object, direction] : traps) {
    const CLocal trap = Trap(object, 100, 60);
    EXPECT_EQ(RValue_Kind(game.Get(trap, "laserDirection").get()), static_cast<uint32_t>(RVK_REAL));
    EXPECT_EQ(Num(trap, "laserDirection"), direction);
    EXPECT_EQ(Num(trap, "laserLength"), 0);
    EXPECT_EQ(Num(trap, "checkLength"), 0);
    EXPECT_TRUE(Game_True(game.Call("ds_exists", {game.Get(trap, "collisionList"), 2})));
    game.Call("instance_destroy", {trap});
  }
}

// A horizontal beam ends a pixel past the blocker's facing edge, a
// vertical one on it. Walls cover 16 x 16 pixels from their position.
TEST_F(LaserTest, TheBeamEndsAtTheFacingEdgeOfTheFirstBlocker) {
  game.EnterRoom(rmLevel);  // room enough below and above
  for (int32_t object : {objPlayer, objExitHole, objTractorBeam}) game.Call("instance_destroy", {object});
  game.Set(Game_Real(objLevel), "alarm", -1);  // no level build
  struct CCase {
    const char* what;
    int32_t trap;
    double x, y, wallX, wallY;
    const char* edge;
    double edgeValue, length;
  };
  const CCase cases[] = {
      {"right", objLaserTrapRight, 100, 300, 164, 292, "bbox_left", 164, 65},
      {"left", objLaserTrapLeft, 300, 300, 200, 292, "bbox_right", 215, 86},
      {"up", objLaserTrapUp, 100, 200, 92, 121, "bbox_bottom", 136, 64},
      {"down", objLaserTrapDown, 100, 200, 92, 260, "bbox_top", 260, 60},
  };
  for (const CCase& c : cases) {
    const CLocal wall = Make(objWall, c.wallX, c.wallY);
    ASSERT_EQ(Num(wall, c.edge), c.edgeValue) << c.what;
    const CLocal trap = Trap(c.trap, c.x, c.y);
    EXPECT_GT(StepUntilMeasured(trap), 0) << c.what;
    EXPECT_EQ(Num(trap, "laserLength"), c.length) << c.what;
    EXPECT_EQ(Num(trap, "checkLength"), 0) << c.what;
    Step();
    EXPECT_EQ(Num(trap, "checkLength"), 16) << c.what << ": the next sweep";
    game.Call("instance_destroy", {trap});
    game.Call("instance_destroy", {wall});
  }
  game.EnterBareRoom(rmGameOver);
}

TEST_F(LaserTest, WithNothingInLineTheFullBeamComesAtTheTwentySixthStep) {
  const CLocal trap = Trap(objLaserTrapRight, 20, 120);
  for (int step = 1; step <= 25; ++step) {
    Step();
    ASSERT_EQ(Num(trap, "laserLength"), 0) << step;
    ASSERT_EQ(Num(trap, "checkLength"), 16 * step) << step;
  }
  Step();
  EXPECT_EQ(Num(trap, "laserLength"), 400);
  EXPECT_EQ(Num(trap, "checkLength"), 16);
}

// A blocker that goes leaves the beam short only until the sweep wraps.
TEST_F(LaserTest, ABeamWhoseBlockerHasGoneIsFullAtTheNextWrap) {
  const CLocal trap = Trap(objLaserTrapRight, 100, 60);
  const CLocal wall = Make(objWall, 164, 52);
  StepUntilMeasured(trap);
  ASSERT_EQ(Num(trap, "laserLength"), 65);
  game.Call("instance_destroy", {wall});
  for (int step = 1; step <= 25; ++step) {
    Step();
    ASSERT_EQ(Num(trap, "laserLength"), 65) << step;
  }
  Step();
  EXPECT_EQ(Num(trap, "laserLength"), 400);
}

// The throw: away from the steering, else against the motion, else square
// to the beam (90 for a right trap, up the screen).
TEST_F(LaserTest, APlayerInTheBeamIsThrownAndLosesTimeUnlessInvincible) {
  struct CCase {
    const char* what;
    int32_t key;  // 0: none held
    double xSpeed, invincible;
    double xAfter, yAfter;
    bool hurt;
  };
  const CCase cases[] = {
      {"steering right", 68, 0, 0, -2, 0, true},
      {"moving left", 0, -1.5, 0, 2, 0, true},
      {"still", 0, 0, 0, 0, -2, true},
      {"invincible: unhurt", 0, 0, 10, 0, 0, false},
  };
  for (const CCase& c : cases) {
    game.Set(level, "timerSeconds", 60);
    const CLocal player = MakePlayer(150, 54, false);
    const CLocal trap = Trap(objLaserTrapRight, 100, 60);
    game.Set(trap, "checkLength", 32);  // this scan reaches 48 pixels, past the player's box
    game.Set(player, "xSpeed", c.xSpeed);
    game.Set(player, "ySpeed", 0);
    game.Set(player, "invincibilityTimer", c.invincible);
    if (c.key) game.Replace("keyboard_check", HoldingD);
    game.RecordCalls({"audio_play_sound"});
    game.ClearCalls();
    RunStepOf(trap);
    EXPECT_EQ(Num(trap, "checkLength"), 0) << c.what << ": the player stops the beam";
    EXPECT_EQ(Num(trap, "laserLength"), Num(player, "bbox_left") - 100 + 1) << c.what;
    EXPECT_EQ(CallsOf("audio_play_sound(" + std::to_string(sndHurt) + ", 1, 0)").size(), c.hurt ? 1u : 0u) << c.what;
    EXPECT_NEAR(Num(level, "timerSeconds"), c.hurt ? 57 : 60, 1e-6) << c.what;
    EXPECT_NEAR(Num(player, "xSpeed"), c.hurt ? c.xAfter : c.xSpeed, 1e-9) << c.what;
    EXPECT_NEAR(Num(player, "ySpeed"), c.hurt ? c.yAfter : 0, 1e-9) << c.what;
    EXPECT_EQ(Num(player, "invincibilityTimer"), c.hurt ? 30 : c.invincible) << c.what;
    EXPECT_EQ(Num(player, "zSpeed"), c.hurt ? -3 : 0) << c.what;
    EXPECT_EQ(Num(player, "z"), c.hurt ? -1 : 0) << c.what;
    game.StopRecording();
    game.Call("instance_destroy", {trap});
    game.Call("instance_destroy", {player});
    game.Call("instance_destroy", {objTractorBeam});
  }
}

// Ingredients never stop the beam; the nearest is cooked once the beam
// has a length of 7 or more, and only the nearest.
TEST_F(LaserTest, OnlyTheNearestIngredientIsCookedOnceTheBeamIsMeasured) {
  const CLocal trap = Trap(objLaserTrapRight, 100, 60);
  const CLocal nearer = Make(objCaneFresh, 130, 60), farther = Make(objFocusLensFresh, 160, 60);
  Make(objWall, 200, 52);
  EXPECT_EQ(StepUntilMeasured(trap), 7) << "the ingredients let the scan pass";
  EXPECT_EQ(Num(trap, "laserLength"), 101);
  EXPECT_TRUE(Game_True(game.Call("instance_exists", {nearer}))) << "not cooked while the beam was 0 long";
  Step(10);
  ASSERT_EQ(game.Instances(objCaneBaked).size(), 1u);
  EXPECT_EQ(Num(game.Instances(objCaneBaked)[0], "x"), 130);
  EXPECT_TRUE(Game_True(game.Call("instance_exists", {farther}))) << "behind a nearer ingredient";
  EXPECT_TRUE(game.Instances(objFocusLensBaked).empty());
  game.Call("instance_destroy", {objCaneBaked});
  Step(10);
  EXPECT_EQ(game.Instances(objFocusLensBaked).size(), 1u) << "nearest now";
}

TEST_F(LaserTest, TheBeamIsOnePictureStretchedAndTurnedItsFrameByTheClock) {
  const CLocal trap = Trap(objLaserTrapUp, 100.5, 60);
  game.Set(trap, "laserLength", 32);
  static int64_t s_micros = 0;
  const RunLoopHooks saved = Run_GetLoopHooks();
  RunLoopHooks hooks = saved;
  hooks.now = [] { return s_micros; };
  struct CCase {
    int64_t ms;
    int frame;
  };
  const CCase cases[] = {{0, 0}, {49, 0}, {50, 1}, {199, 3}, {200, 0}};
  for (const CCase& c : cases) {
    s_micros = c.ms * 1000;
    game.RecordCalls({"draw_self", "draw_sprite_ext"});
    game.ClearCalls();
    Run_SetLoopHooks(hooks);
    CLocal result;
    {
      CCompiledFrame frame("LaserTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
      for (CWith with(frame, trap); with.Pass();) vrs_Object_objLaserTrapParent_Draw_0(frame.Self(), frame.Self());
    }
    Run_SetLoopHooks(saved);
    game.StopRecording();
    ASSERT_EQ(game.Calls().size(), 2u) << c.ms;
    EXPECT_EQ(game.Calls()[0].rfind("draw_self()", 0), 0u) << "the body first";
    // Sprite, frame, the rounded origin (halves to even), scale 32 / 16,
    // the beam's direction, white, opaque.
    EXPECT_EQ(game.Calls()[1].substr(0, game.Calls()[1].find(" =")),
              "draw_sprite_ext(" + std::to_string(sprLaserBeam) + ", " + std::to_string(c.frame) +
                  ", 100, 60, 2, 1, 90, 16777215, 1)")
        << c.ms;
  }
}

TEST_F(LaserTest, ATrapsListGoesWithTheTrapAndWithItsRoom) {
  const CLocal destroyed = Trap(objLaserTrapLeft, 100, 60);
  const CLocal list = game.Get(destroyed, "collisionList");
  game.Call("instance_destroy", {destroyed});
  EXPECT_FALSE(Game_True(game.Call("ds_exists", {list, 2})));
  std::vector<CLocal> lists;
  for (int32_t object : {objLaserTrapUp, objLaserTrapDown}) lists.push_back(game.Get(Trap(object, 60, 60), "collisionList"));
  game.EnterRoom(rmLevelEnd);
  for (const CLocal& id : lists) EXPECT_FALSE(Game_True(game.Call("ds_exists", {id, 2}))) << Game_ToReal(id);
  game.EnterBareRoom(rmGameOver);
}

// Every combination of walls in the four cells around the spawner (bits:
// 1 left, 2 right, 4 above, 8 below); two rows leave a coin toss.
TEST_F(LaserTest, TheSpawnerMountsTheTrapTheWallsCallFor) {
  struct CTrap {
    int32_t object;
    double dx, dy;
  };
  const CTrap none{-1, 0, 0}, leftTrap{objLaserTrapLeft, 7, 0}, rightTrap{objLaserTrapRight, -8, 0},
      downTrap{objLaserTrapDown, 0, -8}, upTrap{objLaserTrapUp, 0, 7};
  struct CRow {
    int walls;
    CTrap first, second;  // second: the other side of the toss
  };
  const CRow rows[] = {
      {0, none, none},          {1, rightTrap, rightTrap}, {2, leftTrap, leftTrap},
      {3, {objLaserTrapRight, -7, 0}, {objLaserTrapLeft, 8, 0}},
      {4, downTrap, downTrap},  {5, rightTrap, rightTrap}, {6, leftTrap, leftTrap},  {7, downTrap, downTrap},
      {8, upTrap, upTrap},      {9, rightTrap, rightTrap}, {10, leftTrap, leftTrap}, {11, upTrap, upTrap},
      {12, downTrap, upTrap},   {13, rightTrap, rightTrap}, {14, leftTrap, leftTrap}, {15, downTrap, upTrap},
  };
  const double x = 120, y = 72;  // a cell centre; the cell's corner is (112, 64)
  const double wallAt[4][2] = {{96, 64}, {128, 64}, {112, 48}, {112, 80}};
  for (const CRow& row : rows) {
    bool seen[2] = {false, false};
    for (uint32_t seed = 0; seed < 12; ++seed) {
      for (int side = 0; side < 4; ++side)
        if (row.walls & (1 << side)) Make(objWall, wallAt[side][0], wallAt[side][1]);
      game.Seed(seed);
      const CLocal spawner = Make(objLaserSpawner, x, y);
      Step();
      EXPECT_FALSE(Game_True(game.Call("instance_exists", {spawner}))) << row.walls;
      const std::vector<CLocal> traps = game.Instances(objLaserTrapParent);
      ASSERT_LE(traps.size(), 1u) << row.walls;
      if (row.first.object < 0) {
        EXPECT_TRUE(traps.empty()) << row.walls;
      } else {
        ASSERT_EQ(traps.size(), 1u) << row.walls;
        const CTrap made{static_cast<int32_t>(Num(traps[0], "object_index")), Num(traps[0], "x") - x,
                         Num(traps[0], "y") - y};
        const auto same = [&](const CTrap& t) { return t.object == made.object && t.dx == made.dx && t.dy == made.dy; };
        EXPECT_TRUE(same(row.first) || same(row.second))
            << row.walls << ": object " << made.object << " at " << made.dx << ", " << made.dy;
        seen[same(row.first) ? 0 : 1] = true;
      }
      game.Call("instance_destroy", {objLaserTrapParent});
      game.Call("instance_destroy", {objWall});
      Step();
    }
    if (row.first.object != row.second.object) {
      EXPECT_TRUE(seen[0] && seen[1]) << row.walls << ": both sides of the toss";
    }
  }
}

}  // namespace
