// The player's input controller, creation and step: the keys as axes,
// activation once landed, walking that pushes solids, the arm and facing,
// and the sprites of the five stages.
#include <iterator>
#include <string>

#include "GameHarness/GamePlayer.h"

RValue* vrs_Script_Controller(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args);

namespace {

constexpr int32_t kA = 65, kD = 68, kS = 83, kW = 87, kLeftArrow = 37, kUpArrow = 38;

class ControllerTest : public PlayerTest {};

TEST_F(ControllerTest, TheFourLettersGiveTheAxesAndNothingElseDoes) {
  struct CCase {
    std::vector<int32_t> keys;
    double horizontal, vertical;
  };
  const CCase cases[] = {
      {{}, 0, 0},          {{kD}, 1, 0},         {{kA}, -1, 0},      {{kS}, 0, 1},
      {{kW}, 0, -1},       {{kA, kD}, 0, 0},     {{kA, kD, kS, kW}, 0, 0},
      {{kD, kS}, 1, 1},    {{kLeftArrow, kUpArrow}, 0, 0},
  };
  const CLocal player = MakePlayer(100, 60);
  for (const CCase& c : cases) {
    for (int32_t key : c.keys) game.HoldKey(key);
    Step();
    std::string keys;
    for (int32_t key : c.keys) keys += std::to_string(key) + " ";
    // The player's step asks its controller and walks by the axes.
    EXPECT_EQ(Num(player, "xSpeed"), c.horizontal) << keys;
    EXPECT_EQ(Num(player, "ySpeed"), c.vertical) << keys;
    for (int32_t key : c.keys) game.ReleaseKey(key);
    Step();
  }
}

TEST_F(ControllerTest, EveryControllerSharesTheSameStaticMethods) {
  const CLocal first = game.New("Controller"), second = game.New("Controller");
  for (const char* method : {"GetMoveAxisHor", "GetMoveAxisVer"}) {
    const CLocal one = game.Get(first, method), other = game.Get(second, method);
    EXPECT_TRUE(Game_Equal(game.Call("is_method", {one}), Game_Bool(true))) << method;
    EXPECT_TRUE(Game_Equal(one, other)) << method;
  }
}

// A constructor built on top of Controller runs it on a struct that already
// has a prototype: that struct gets its prototype back; a plain one keeps
// the statics that hold the two methods.
TEST_F(ControllerTest, AStructArrivingWithAPrototypeGetsItBack) {
  const CLocal plain = game.New("Controller");
  QZObjectBase* statics = plain.get()->obj->m_prototype;
  ASSERT_NE(statics, nullptr);
  const CLocal derived = game.New("Inventory");
  QZObjectBase* own = derived.get()->obj->m_prototype;
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, statics);
  CLocal result;
  vrs_Script_Controller(derived.get()->obj, derived.get()->obj, result.get(), 0, nullptr);
  EXPECT_EQ(derived.get()->obj->m_prototype, own);
  EXPECT_EQ(game.New("Controller").get()->obj->m_prototype, statics);
}

class PlayerStepTest : public PlayerTest {};

TEST_F(PlayerStepTest, ANewPlayerHoldsNothingWithItsBeamAtItsShiftedPosition) {
  game.Seed(3);
  const CLocal player = game.Call("instance_create_layer", {40, 60, "Instances", objPlayer});
  const double x = Num(player, "x");
  EXPECT_EQ(std::fmod(x - 40, 16), 0);
  EXPECT_LE(x, 40 + 320);
  const CLocal beam = game.Get(player, "beam");
  EXPECT_EQ(Num(beam, "x"), x) << "made after the shift";
  EXPECT_EQ(Num(beam, "startX"), x);
  EXPECT_FALSE(Game_True(game.Get(beam, "beaming")));
  EXPECT_EQ(Num(player, "beamedEntity"), -4);
  EXPECT_FALSE(Game_True(game.Get(player, "controlsActive")));
  EXPECT_EQ(Num(player, "invincibilityTimer"), 0);
  EXPECT_EQ(Num(player, "cursorSprite"), sprCursor);
  EXPECT_EQ(Num(player, "armSprite"), sprPlayerArm0);
  EXPECT_EQ(Num(player, "armX"), x);
  EXPECT_EQ(Num(player, "armY"), 60);
  EXPECT_EQ(Num(game.Get(player, "shadow"), "radius"), 6);
  EXPECT_FALSE(Game_True(game.Get(player, "useDefaultMovementCode")));
}

TEST_F(PlayerStepTest, ControlsSwitchOnOnceLandedInAStartedLevel) {
  // The base's gravity (0.2) runs first: z and zSpeed as the test sees them.
  struct CCase {
    const char* what;
    bool started;
    double z, zSpeed;
    bool active;
    double sprite;
  };
  const CCase cases[] = {
      {"on the ground, not started", false, 0, 0, false, sprPlayerNeutral},
      {"on the ground", true, 0, 0, true, sprPlayerIdle0},
      {"1.9 above after gravity", true, -2.1, 0, true, sprPlayerIdle0},
      {"2.8 above, falling at 0.2", true, -3, 0, false, sprPlayerNeutral},
      {"falling at 0.6", true, -1, 0.4, false, sprPlayerFall},
      {"falling at 0.4", true, -1, 0.2, true, sprPlayerIdle0},
      {"rising", true, -10, -2, false, sprPlayerRise},
      {"nearly still in the air", true, -10, -0.3, false, sprPlayerNeutral},
  };
  for (const CCase& c : cases) {
    game.Set(level, "started", c.started);
    const CLocal player = MakePlayer(100, 60, false);
    game.Set(player, "z", c.z);
    game.Set(player, "zSpeed", c.zSpeed);
    Step();
    EXPECT_EQ(Game_True(game.Get(player, "controlsActive")), c.active) << c.what;
    EXPECT_EQ(Num(player, "sprite_index"), c.sprite) << c.what;
    EXPECT_EQ(Num(player, "xSpeed"), 0) << c.what;
    game.Call("instance_destroy", {player});
  }
}

TEST_F(PlayerStepTest, WalkingIsOnePixelPerStepAndHeldKeysWalkDiagonally) {
  const CLocal player = MakePlayer(100, 60);
  Hold(kD);
  Hold(kS);
  Step();
  EXPECT_EQ(Num(player, "x"), 101);
  EXPECT_EQ(Num(player, "y"), 61);
  EXPECT_EQ(Num(player, "sprite_index"), sprPlayerWalk0);
  game.Set(player, "invincibilityTimer", 10);
  game.Set(player, "xSpeed", 2);
  game.Set(player, "ySpeed", 0);
  Step();
  EXPECT_NEAR(Num(player, "x"), 102.9, 1e-4) << "invincible: the keys are ignored and the push fades by 0.1";
  EXPECT_EQ(Num(player, "sprite_index"), sprPlayerIdle0);
}

TEST_F(PlayerStepTest, MovingIntoASolidPushesItOnlyWhenItLiesWhollyAhead) {
  // The player's box is x - 4 to x + 3; a crate's x - 7 to x + 6.
  // A wall's box starts at its position; being immovable it does not push
  // itself out of the player.
  struct CCase {
    const char* what;
    int32_t object;
    double gap, speed;
    double moved, crateSpeed;
  };
  const CCase cases[] = {
      {"touching at 1", objBigCrate, 0, 1, 0, 1.1},
      {"a pixel away at 2: a creep, then the push", objBigCrate, 1, 2, 1, 2.1},
      {"4 pixels away at 1: free", objBigCrate, 4, 1, 1, 0},
      {"overlapping: not pushed", objWall, -4, 1, 0, 0},
  };
  for (const CCase& c : cases) {
    const double left = 100 + 3 + 1 + c.gap;
    // Stepped before the player.
    const CLocal crate = c.object == objWall ? Make(objWall, left, 54) : Make(objBigCrate, left + 7, 66);
    const CLocal player = MakePlayer(100, 60);
    // Invincible, the player coasts: the speed given less the 0.1 braking.
    game.Set(player, "invincibilityTimer", 10);
    game.Set(player, "xSpeed", c.speed + 0.1);
    Step();
    EXPECT_NEAR(Num(player, "xSpeed"), c.speed, 1e-5) << c.what;
    if (c.gap >= 0) {
      EXPECT_EQ(Num(player, "x"), 100 + c.moved) << c.what;
    }
    EXPECT_NEAR(Num(crate, "xSpeed"), c.crateSpeed, 1e-5) << c.what;
    game.Call("instance_destroy", {player});
    game.Call("instance_destroy", {crate});
  }
}

// Holding D behind a crate: a step that finds the crate touching does not
// move the player (the creep meets it at once) and pushes it at 1.1; the
// crate's friction takes 0.1 a step, so it falls back onto the player
// within a few steps and the next push costs the player another step. The
// player walks 8 pixels in the first 10 steps and 16 in 20, where open
// floor gives 10 and 20.
TEST_F(PlayerStepTest, PushingACrateWalksEightPixelsInTenSteps) {
  const CLocal crate = Make(objBigCrate, 100 + 4 + 7, 66);  // its box's left edge at the player's right
  const CLocal player = MakePlayer(100, 60);
  Hold(kD);
  const double walked[] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14, 15, 15, 16};
  for (size_t i = 0; i < std::size(walked); ++i) {
    Step();
    EXPECT_EQ(Num(player, "x") - 100, walked[i]) << "after step " << i + 1;
    const bool blocked = i == 0 || walked[i] == walked[i - 1];
    if (blocked) {
      EXPECT_NEAR(Num(crate, "xSpeed"), 1.1, 1e-5) << "pushed at step " << i + 1;
    }
  }
  game.Call("instance_destroy", {crate});
}

TEST_F(PlayerStepTest, TheArmPointsAtThePointerInTensAndTheBodyFacesIt) {
  struct CCase {
    double mouseX, mouseY;
    double armDir, xscale;
  };
  const CCase cases[] = {
      {150, 59, 0, 1},
      {157, 61, 350, 1},  // just below the right: 359 degrees
      {100, 20, 90, -1},     // straight above
      {100, 120, 270, -1},   // straight below
      {60, 40, 150, -1},
  };
  const CLocal player = MakePlayer(100, 60);
  for (const CCase& c : cases) {
    PointAt(c.mouseX, c.mouseY);
    EXPECT_EQ(Num(player, "armDir"), c.armDir) << c.mouseX << ", " << c.mouseY;
    EXPECT_EQ(Num(player, "image_xscale"), c.xscale) << c.mouseX << ", " << c.mouseY;
  }
}

TEST_F(PlayerStepTest, TheBodyChangesInFiveStagesAsTheTimeRunsOut) {
  struct CCase {
    double secondsLeft;
    int stage;
  };
  const CCase cases[] = {{80, 0}, {60, 1}, {40, 2}, {20, 3}, {10, 4}, {0, 4}, {100, 0}};
  const double arms[] = {sprPlayerArm0, sprPlayerArm1, sprPlayerArm2, sprPlayerArm3, sprPlayerArm4};
  const double idle[] = {sprPlayerIdle0, sprPlayerIdle1, sprPlayerIdle2, sprPlayerIdle3, sprPlayerIdle4};
  const CLocal player = MakePlayer(100, 60);
  for (const CCase& c : cases) {
    game.Set(level, "timerSeconds", c.secondsLeft);
    game.Set(player, "invincibilityTimer", 5);  // the level's time out would otherwise end the player
    Step();
    EXPECT_EQ(Num(player, "armSprite"), arms[c.stage]) << c.secondsLeft;
    EXPECT_EQ(Num(player, "sprite_index"), idle[c.stage]) << c.secondsLeft;
  }
}

}  // namespace
