// The player's tractor beam and the ingredients it carries: targeting in
// sight of the player's feet, the grab and the release with its sound, the
// pull, collection by touch and by drop, the inventory and the orbit.
#include <algorithm>
#include <cmath>
#include <string>

#include "GameHarness/GamePlayer.h"

namespace {

class PlayerBeamTest : public PlayerTest {
 protected:
  // A wall column at x 100 to 115, from y = top to bottom - 1.
  void WallColumn(double top, double bottom) {
    for (double y = top; y < bottom; y += 16) Make(objWall, 100, y);
  }
  bool Targeted(const CLocal& player) { return Num(player, "cursorSprite") == sprCursorHover; }
  // The pitch and gain set on the release sounds started (recorded with
  // audio_play_sound).
  std::vector<std::string> ReleaseSounds() {
    std::vector<std::string> found;
    std::string voice = "none";
    for (const std::string& call : game.Calls()) {
      if (call.rfind("audio_play_sound(" + std::to_string(sndRelease) + ",", 0) == 0)
        voice = call.substr(call.find(" = ") + 3);
      else if (call.rfind("audio_sound_", 0) == 0 && call.find("(" + voice + ",") != std::string::npos)
        found.push_back(call);
    }
    return found;
  }
};

TEST_F(PlayerBeamTest, AnEntityWhollyBehindWallsCannotBeTargetedButOneFreeSegmentIsEnough) {
  // Feet at (60, 71); the crate's box 133..146 x 59..72.
  const CLocal player = MakePlayer(60, 60);
  const CLocal crate = Make(objBigCrate, 140, 66);
  WallColumn(0, 135);
  PointAt(140, 66);
  EXPECT_FALSE(Targeted(player)) << "all five segments meet the wall";
  HoldLeft();
  Step(2);
  EXPECT_EQ(Num(player, "beamedEntity"), -4);
  ReleaseLeft();
  Step(2);
  game.Call("instance_destroy", {objWall});
  WallColumn(0, 64);  // the top corners' segments still meet it; the origin's passes below
  game.RecordCalls({"collision_line"});
  Step();
  EXPECT_TRUE(Targeted(player));
  const std::vector<std::string> lines = CallsOf("collision_line");
  ASSERT_GE(lines.size(), 1u);
  EXPECT_NE(lines.front().find(") = -4"), std::string::npos) << lines.front() << ": the origin first, and it is free";
  HoldLeft();
  Step(2);
  EXPECT_TRUE(Game_Equal(game.Get(player, "beamedEntity"), crate));
}

TEST_F(PlayerBeamTest, ThePointerNearAnEntityTargetsItButNeverAWallOrThePlayer) {
  // A crate is 16 pixels wide: within 13 pixels of its origin.
  const CLocal player = MakePlayer(60, 60);
  Make(objBigCrate, 140, 66);
  Make(objWall, 176, 96);
  struct CCase {
    const char* what;
    double x, y;
    bool targeted;
  };
  const CCase cases[] = {
      {"on the crate", 140, 66, true},     {"12 beside it", 152, 59, false},
      {"13 beside it", 140, 53, true},     {"15 above it", 140, 51, false},
      {"on a wall", 180, 100, false},      {"on the player", 60, 65, false},
      {"beside the player", 60, 49, false},
  };
  for (const CCase& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(Targeted(player), c.targeted) << c.what;
    EXPECT_EQ(Num(player, "cursorSprite"), c.targeted ? sprCursorHover : sprCursor) << c.what;
  }
}

TEST_F(PlayerBeamTest, ReleasingAtSpeedIsHeardAndAnIngredientDroppedNearIsCollected) {
  struct CCase {
    const char* what;
    int32_t object;
    double distance, speed;
    std::vector<std::string> sounds;  // pitch and gain
    bool collected;
  };
  const CCase cases[] = {
      {"an entity at 2", objEntity, 40, 2, {}, false},
      {"an entity at 6", objEntity, 40, 6, {"audio_sound_pitch(", "1.10)", "0.20, 0)"}, false},
      {"an entity at 12", objEntity, 40, 12, {"audio_sound_pitch(", "1.50)", "0.40, 0)"}, false},
      {"an ingredient 14 away at 12", objCaneFresh, 14, 12, {}, true},
      {"an ingredient 16 away at 1", objCaneFresh, 16, 1, {}, false},
  };
  for (const CCase& c : cases) {
    const CLocal player = MakePlayer(60, 60);  // stepped before the held entity
    const CLocal held = c.object == objEntity ? MakeEntity(60 + c.distance, 60) : Make(c.object, 60 + c.distance, 60);
    game.Set(held, "useDefaultMovementCode", false);  // its speed kept whichever steps first
    game.Set(player, "beamedEntity", held);
    game.Set(held, "xSpeed", c.speed);
    game.ClearCalls();
    game.RecordCalls({"audio_play_sound", "audio_sound_pitch", "audio_sound_gain"});
    Step();
    const std::vector<std::string> sounds = ReleaseSounds();
    EXPECT_EQ(Num(player, "beamedEntity"), -4) << c.what;
    if (c.sounds.empty()) {
      EXPECT_TRUE(sounds.empty()) << c.what << ": " << (sounds.empty() ? "" : sounds.front());
    } else {
      ASSERT_EQ(sounds.size(), 2u) << c.what;
      EXPECT_NE(sounds[0].find(c.sounds[1]), std::string::npos) << sounds[0];
      EXPECT_NE(sounds[1].find(c.sounds[2]), std::string::npos) << sounds[1];
    }
    if (c.object == objCaneFresh) {
      EXPECT_EQ(Game_True(game.Get(held, "collected")), c.collected) << c.what;
    }
    game.StopRecording();
    game.Call("instance_destroy", {player});
    game.Call("instance_destroy", {held});
  }
}

TEST_F(PlayerBeamTest, AHeldEntityIsPulledTowardsThePointerNeverFasterThanSix) {
  const CLocal player = MakePlayer(30, 60);
  const CLocal crate = Make(objBigCrate, 60, 66);
  PointAt(60, 66);
  HoldLeft();
  game.RecordCalls({"audio_play_sound"});
  Step(2);
  ASSERT_TRUE(Game_Equal(game.Get(player, "beamedEntity"), crate));
  EXPECT_EQ(CallsOf("audio_play_sound(" + std::to_string(sndBeamGrab) + ",").size(), 1u) << "the grab is heard";
  PointAt(230, 66);
  double fastest = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    fastest = std::max(fastest, std::hypot(Num(crate, "xSpeed"), Num(crate, "ySpeed")));
    EXPECT_EQ(Num(player, "cursorSprite"), sprCursorHold);
  }
  EXPECT_GT(fastest, 5);
  EXPECT_LE(fastest, 6 + 1e-5);
  // A quarter of the way to 5 above the ground each step, against gravity.
  EXPECT_LT(Num(crate, "z"), -4);
  EXPECT_GT(Num(crate, "z"), -5);
  ReleaseLeft();
  Step(2);
  EXPECT_EQ(Num(player, "beamedEntity"), -4);
}

TEST_F(PlayerBeamTest, InactiveControlsHoldNothing) {
  const CLocal player = MakePlayer(60, 60, false);
  game.Set(level, "started", false);
  const CLocal crate = Make(objBigCrate, 100, 66);
  game.Set(player, "beamedEntity", crate);
  Step();
  EXPECT_EQ(Num(player, "beamedEntity"), -4);
}

class PlayerIngredientsTest : public PlayerTest {
 protected:
  CLocal Ingredient(int32_t object, double x, double y, bool collected) {
    const CLocal made = Make(object, x, y);
    game.Set(made, "collected", collected);
    return made;
  }
  double Count(int32_t type) {
    const CLocal inventory = game.Get(Game_Real(objRun), "inventory");
    return Game_ToReal(game.CallMethod(inventory, "GetNumIngredients", {type}));
  }
};

TEST_F(PlayerIngredientsTest, TouchingIngredientsAreCollectedWithinFifteenPixels) {
  MakePlayer(60, 60);
  const CLocal near = Ingredient(objCaneFresh, 74.9, 60, false);
  const CLocal edge = Ingredient(objCaneFresh, 60, 75, false);
  Step();
  EXPECT_TRUE(Game_True(game.Get(near, "collected")));
  EXPECT_FALSE(Game_True(game.Get(edge, "collected")));
}

TEST_F(PlayerIngredientsTest, TheInventoryCountsTheCollectedOfEveryTypeInEveryStep) {
  MakePlayer(60, 60);
  const CLocal first = Ingredient(objCaneFresh, 150, 40, true);
  Ingredient(objCaneFresh, 160, 100, true);
  Ingredient(objCaneFresh, 200, 100, false);
  Ingredient(objVisionRootBaked, 30, 100, true);
  Step();
  EXPECT_EQ(Count(objCaneFresh), 2);
  EXPECT_EQ(Count(objVisionRootBaked), 1);
  EXPECT_EQ(Count(objFocusLensFresh), 0);
  game.Set(first, "collected", false);
  game.Set(first, "x", 220);  // out of reach
  Step();
  EXPECT_EQ(Count(objCaneFresh), 1);
  game.Call("instance_destroy", {objVisionRootBaked});
  Step();
  EXPECT_EQ(Count(objVisionRootBaked), 0);
}

TEST_F(PlayerIngredientsTest, CollectedIngredientsSitAThirdOfATurnApartAndTurnFiftyDegreesASecond) {
  const CLocal player = MakePlayer(120, 60);
  const std::vector<CLocal> carried = {Ingredient(objCaneFresh, 120, 60, true),
                                       Ingredient(objFocusLensFresh, 120, 60, true),
                                       Ingredient(objVisionRootFresh, 120, 60, true)};
  // From the player's origin each closes a tenth of the way to its slot:
  // its direction from the player is its slot's angle.
  auto angles = [&] {
    for (const CLocal& ingredient : carried) {
      game.Set(ingredient, "x", 120);
      game.Set(ingredient, "y", 60);
    }
    Step();
    std::vector<double> found;
    for (const CLocal& ingredient : carried) {
      EXPECT_NEAR(std::hypot(Num(ingredient, "x") - 120, Num(ingredient, "y") - 60), 1.5, 1e-4);
      found.push_back(Game_ToReal(game.Call("point_direction", {120, 60, game.Get(ingredient, "x"),
                                                                 game.Get(ingredient, "y")})));
    }
    return found;
  };
  const std::vector<double> before = angles();
  for (size_t i = 1; i < before.size(); ++i)
    EXPECT_NEAR(std::fmod(before[i] - before[0] + 720, 360), 120.0 * i, 0.05) << "slots in instance order";
  game.RunFrames(179);
  const std::vector<double> after = angles();  // 3 seconds on
  // The turn follows current_time in whole milliseconds, so at some phases
  // of the harness clock the 180 steps see 2,999 ms: 0.05 degrees less.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(std::fmod(after[i] - before[i] + 720, 360), 150, 0.06);
  EXPECT_EQ(Num(player, "x"), 120);
}

}  // namespace
