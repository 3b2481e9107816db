// Solid entities (big crates here) against walls, each other and the
// player; and the walls themselves: held in place, drawn stretched over
// their block, never outlined.
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness/GameEntities.h"

namespace {

class SolidsTest : public EntityTest {
 protected:
  void TearDown() override {
    for (int32_t object : {objBigCrate, objWall}) game.Call("instance_destroy", {object});
    EntityTest::TearDown();
  }
  // Crates have a 14-pixel box, x - 7 to x + 6; a wall's box starts at its
  // position: at (128, 48) it covers 128 to 143 and 48 to 63.
  CLocal Crate(double x, double y) { return Make(objBigCrate, x, y); }
  CLocal Wall(double x, double y) { return Make(objWall, x, y); }
  // A step with the player put back where it stood: its own end step
  // pushes it out of the solid too, after the solid's step.
  void StepHolding(const CLocal& player, double x, double y) {
    Step();
    game.Set(player, "x", x);
    game.Set(player, "y", y);
  }
  // What friction leaves of a velocity (0.1 off its length).
  static double Braked(double component, double other) {
    const double length = std::hypot(component, other);
    return component * (length - 0.1) / length;
  }
};

TEST_F(SolidsTest, ASolidCreepsUpToAWallAndBouncesOffItAtHalfSpeed) {
  struct CCase {
    const char* what;
    double x, xSpeed;
    double xAfter, xSpeedBeforeFriction;
  };
  const CCase cases[] = {
      {"3.4 pixels away at 5: three whole pixels, then a bounce", 128 - 7 - 3.4, 5, 128 - 7 - 3.4 + 3, -2.5},
      {"12 pixels away at 15: ten pixels this step, and a bounce", 128 - 7 - 12, 15, 128 - 7 - 2, -7.5},
      {"touching and pressing on: no move, still a bounce", 121, 3, 121, -1.5},
      {"overlapping and moving further in: no move, a bounce", 123, 2, 123, -1},
      {"a free path: the whole move", 60, 2.5, 62.5, 2.5},
      {"moving away from the wall", 121, -4, 117, -4},
  };
  Wall(128, 48);
  for (const CCase& c : cases) {
    const CLocal crate = Crate(c.x, 55);
    game.Set(crate, "xSpeed", c.xSpeed);
    Step();
    EXPECT_NEAR(Num(crate, "x"), c.xAfter, 1e-4) << c.what;  // positions are kept in single precision
    EXPECT_NEAR(Num(crate, "xSpeed"), Braked(c.xSpeedBeforeFriction, 0), 1e-5) << c.what;
    EXPECT_EQ(Num(crate, "y"), 55) << c.what;
    game.Call("instance_destroy", {crate});
  }
}

TEST_F(SolidsTest, IntoACornerOnlyTheHorizontalSpeedBounces) {
  Wall(128, 48);  // to the right
  Wall(112, 64);  // below
  const CLocal crate = Crate(121, 57);
  game.Set(crate, "xSpeed", 4);
  game.Set(crate, "ySpeed", 4);
  Step();
  EXPECT_EQ(Num(crate, "x"), 121);
  EXPECT_EQ(Num(crate, "y"), 57);
  EXPECT_NEAR(Num(crate, "xSpeed"), Braked(-2, 4), 1e-5);
  EXPECT_NEAR(Num(crate, "ySpeed"), Braked(4, -2), 1e-5) << "answered in a later step";
  // With no horizontal contact left, the vertical one is answered.
  game.Set(crate, "xSpeed", 0);
  game.Set(crate, "ySpeed", 4);
  Step();
  EXPECT_NEAR(Num(crate, "ySpeed"), -2 + 0.1, 1e-5);
}

TEST_F(SolidsTest, AMovableSolidTakesHalfOfBothSpeeds) {
  const CLocal other = Crate(114, 60);  // touching on the right; stepped first
  const CLocal crate = Crate(100, 60);
  game.Set(crate, "xSpeed", 4);
  game.Set(crate, "ySpeed", 2);
  Step();
  EXPECT_EQ(Num(crate, "x"), 100) << "blocked horizontally";
  EXPECT_EQ(Num(crate, "y"), 62) << "free vertically";
  EXPECT_EQ(Num(other, "xSpeed"), 2);
  EXPECT_EQ(Num(other, "ySpeed"), 1) << "the unblocked axis is shared too";
  EXPECT_NEAR(Num(crate, "xSpeed"), Braked(2, 1), 1e-5);
  EXPECT_NEAR(Num(crate, "ySpeed"), Braked(1, 2), 1e-5);
  Step();
  EXPECT_GT(Num(other, "x"), 114) << "the share moves it in its own step";
}

TEST_F(SolidsTest, SpeedsWithinTheEpsilonAskNothingButStillBrake) {
  const CLocal crate = Crate(100, 60);
  game.Set(crate, "xSpeed", 0.000005);
  game.Set(crate, "ySpeed", -0.000005);
  game.RecordCalls({"instance_place", "place_meeting", "point_distance"});
  Step();
  game.StopRecording();
  EXPECT_TRUE(CallsOf("place_meeting(").empty());
  for (const std::string& call : CallsOf("instance_place("))
    EXPECT_EQ(call.find(", " + std::to_string(objSolidEntity) + ")"), std::string::npos) << call;
  EXPECT_EQ(Num(crate, "x"), 100);
  EXPECT_FALSE(CallsOf("point_distance(").empty()) << "friction ran";
  EXPECT_EQ(Num(crate, "xSpeed"), 0);
}

// The player's box is x - 4 to x + 3 and y to y + 11 around its origin.
TEST_F(SolidsTest, ASolidIsPushedOutOfThePlayerAPixelAtATimeTenAStep) {
  struct CCase {
    const char* what;
    double x, y;
    double xFirst, yFirst, xSecond, ySecond;
  };
  const CCase cases[] = {
      {"equal origins: along +x", 100, 60, 110, 60, 111, 60},
      {"15 pixels deep below the origin: 10, then 5", 100, 64, 100, 74, 100, 79},
      {"left of the origin: along -x until clear", 95, 60, 89, 60, 89, 60},
      {"clear of the player: left alone", 120, 60, 120, 60, 120, 60},
  };
  const CLocal player = Make(objPlayer, 100, 60);
  for (const CCase& c : cases) {
    const CLocal crate = Crate(c.x, c.y);
    StepHolding(player, 100, 60);
    EXPECT_NEAR(Num(crate, "x"), c.xFirst, 1e-9) << c.what;
    EXPECT_NEAR(Num(crate, "y"), c.yFirst, 1e-9) << c.what;
    StepHolding(player, 100, 60);
    EXPECT_NEAR(Num(crate, "x"), c.xSecond, 1e-9) << c.what;
    EXPECT_NEAR(Num(crate, "y"), c.ySecond, 1e-9) << c.what;
    game.Call("instance_destroy", {crate});
  }
}

// Squeezed between the player and a wall, a crate stops at the wall instead
// of being pushed into it (where it would stick on that axis).
TEST_F(SolidsTest, APushOutStopsBeforeItWouldTakeTheSolidIntoAWall) {
  const CLocal player = Make(objPlayer, 100, 60);
  const CLocal wall = Wall(112, 48);
  const CLocal crate = Crate(104, 60);  // overlapping the player, 1 pixel from the wall
  for (int step = 0; step < 3; ++step) {
    StepHolding(player, 100, 60);
    EXPECT_EQ(Num(crate, "x"), 105) << step;
    EXPECT_LT(Num(crate, "bbox_right"), Num(wall, "bbox_left")) << step;
  }
  // Free of the squeeze it moves off along the wall as before.
  game.Set(crate, "ySpeed", 3);
  Step();
  EXPECT_EQ(Num(crate, "y"), 63);
}

TEST_F(SolidsTest, AWallStaysWhereItWasMadeAtRestOnTheGround) {
  const CLocal wall = Wall(32, 48);
  game.Set(wall, "x", 40);
  game.Set(wall, "xSpeed", 5);
  game.Set(wall, "ySpeed", -2);
  game.Set(wall, "z", -3);
  const CLocal crate = Crate(30 + 16 + 7 + 1, 55);  // a pixel right of the wall, moving into it
  game.Set(crate, "xSpeed", -4);
  Step();
  EXPECT_EQ(Num(wall, "x"), 32);
  EXPECT_EQ(Num(wall, "y"), 48);
  EXPECT_EQ(Num(wall, "xSpeed"), 0);
  EXPECT_EQ(Num(wall, "ySpeed"), 0);
  EXPECT_EQ(Num(wall, "z"), 0);
  EXPECT_EQ(Num(wall, "depth"), -48);
  Step();
  EXPECT_EQ(Num(wall, "x"), 32) << "a solid running into it bounces off";
  EXPECT_GT(Num(crate, "xSpeed"), 0);
}

TEST_F(SolidsTest, AWallDrawsItsImageStretchedOverItsBlockSixPixelsUp) {
  const double width = Game_ToReal(game.Call("sprite_get_width", {sprWall}));
  const double height = Game_ToReal(game.Call("sprite_get_height", {sprWall}));
  struct CCase {
    const char* what;
    std::vector<std::vector<double>> cells;  // the walls' positions
    bool merge;
    double drawnWidth, drawnHeight;
  };
  const CCase cases[] = {
      {"a single wall at its sprite's size", {{32, 48}}, false, width, height},
      {"a 3 x 2 block", {{32, 48}, {48, 48}, {64, 48}, {32, 64}, {48, 64}, {64, 64}}, true, 48, 38},
      {"a single merged wall", {{32, 48}}, true, 16, 22},
  };
  for (const CCase& c : cases) {
    for (const std::vector<double>& at : c.cells) Wall(at[0], at[1]);
    if (c.merge) game.Call("vrs_Script_ChunkifyWalls");
    Capture("draw_sprite_ext");
    Step();
    game.StopRecording();
    ASSERT_EQ(Captured().size(), 1u) << c.what;
    const std::vector<double>& args = Captured()[0];
    EXPECT_EQ(args[0], sprWall) << c.what;
    EXPECT_EQ(args[1], 0) << c.what;
    EXPECT_EQ(args[2], 32) << c.what;
    EXPECT_EQ(args[3], 42) << c.what;
    EXPECT_NEAR(args[4] * width, c.drawnWidth, 1e-9) << c.what;
    EXPECT_NEAR(args[5] * height, c.drawnHeight, 1e-9) << c.what;
    EXPECT_EQ(std::vector<double>(args.begin() + 6, args.end()), (std::vector<double>{0, 16777215, 1})) << c.what;
    game.Call("instance_destroy", {objWall});
  }
}

TEST_F(SolidsTest, WallsAreNeverOutlined) {
  const CLocal wall = Wall(32, 48);
  const CLocal player = Make(objPlayer, 150, 60);
  game.Set(player, "beamedEntity", game.Get(wall, "id"));
  game.Set(wall, "hoveredWithMouse", true);
  game.Set(wall, "image_index", 3);
  game.RecordCalls({"shader_set", "draw_sprite_ext"});
  Step();
  EXPECT_TRUE(CallsOf("shader_set(" + std::to_string(shOutline) + ")").empty());
  EXPECT_EQ(CallsOf("draw_sprite_ext(" + std::to_string(sprWall)).size(), 1u) << "frame 0 whatever image_index says";
}

}  // namespace
