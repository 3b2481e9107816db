// The floor hazards: a lava tile's look chosen once by the tile above it,
// its depth and pace, and the ingredients it cooks; a spike trap's
// mirroring, depth, and its jam by a plank or crate on the ground.
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness/GameEntities.h"

namespace {

class HazardTest : public EntityTest {
 protected:
  void TearDown() override {
    for (int32_t object : {objLava, objSpikes, objIngredientParent, objMetalPlankParent, objBigCrate})
      game.Call("instance_destroy", {object});
    EntityTest::TearDown();
  }
  // An entity held at its height for the coming step: the step's gravity
  // brings its height speed back to 0.
  void Hover(const CLocal& entity, double z) {
    game.Set(entity, "z", z);
    game.Set(entity, "zSpeed", -0.2);
  }
};

TEST_F(HazardTest, ALavaTileShowsTheEdgeUnlessLavaLiesStraightAbove) {
  // Tiles at cell corners: a lone one, a column of two, a pair side by side.
  const CLocal lone = Make(objLava, 16, 16);
  const CLocal top = Make(objLava, 64, 32), under = Make(objLava, 64, 48);
  const CLocal left = Make(objLava, 112, 64), right = Make(objLava, 128, 64);
  for (const CLocal& tile : {lone, top, under, left, right}) {
    EXPECT_EQ(Num(tile, "sprite_index"), sprLava);
    EXPECT_EQ(Num(tile, "depth"), 1000);
    EXPECT_GE(Num(tile, "image_speed"), 0.8);
    EXPECT_LT(Num(tile, "image_speed"), 1.2);
    EXPECT_LE(Num(tile, "image_index"), Num(tile, "image_number"));
  }
  Step();
  EXPECT_EQ(Num(lone, "sprite_index"), sprLavaEdge);
  EXPECT_EQ(Num(top, "sprite_index"), sprLavaEdge);
  EXPECT_EQ(Num(under, "sprite_index"), sprLava) << "lava above it";
  EXPECT_EQ(Num(left, "sprite_index"), sprLavaEdge) << "a neighbour beside does not count";
  EXPECT_EQ(Num(right, "sprite_index"), sprLavaEdge);
  // Chosen once: a tile above that comes later changes nothing.
  Make(objLava, 16, 0);
  const CLocal late = Make(objLava, 160, 96);
  game.Call("instance_destroy", {top});
  Step();
  EXPECT_EQ(Num(lone, "sprite_index"), sprLavaEdge);
  EXPECT_EQ(Num(under, "sprite_index"), sprLava);
  EXPECT_EQ(Num(late, "sprite_index"), sprLavaEdge);
}

// On the ground means a height of at most 0.1 (-0.1 counts, -0.2 not); a
// collected ingredient is never cooked.
TEST_F(HazardTest, LavaCooksAnUncollectedIngredientOnTheGround) {
  struct CCase {
    double z;
    bool collected;
    bool cooked;
  };
  const CCase cases[] = {{0, false, true}, {-0.1, false, true}, {-0.2, false, false}, {0, true, false}, {-5, false, false}};
  Make(objLava, 96, 48);
  for (const CCase& c : cases) {
    const CLocal fresh = Make(objCaneFresh, 104, 56);
    game.Set(fresh, "collected", c.collected);
    Hover(fresh, c.z);
    Step();
    EXPECT_EQ(game.Instances(objCaneBaked).size(), c.cooked ? 1u : 0u) << c.z << " " << c.collected;
    EXPECT_EQ(Game_True(game.Call("instance_exists", {fresh})), !c.cooked) << c.z << " " << c.collected;
    game.Call("instance_destroy", {objIngredientParent});
  }
  // In the air above lava, cooked in the step it lands.
  const CLocal falling = Make(objFocusLensFresh, 104, 56);
  game.Set(falling, "z", -0.5);
  Step();
  EXPECT_TRUE(game.Instances(objFocusLensBaked).empty());
  for (int i = 0; i < 3 && game.Instances(objFocusLensBaked).empty(); ++i) Step();
  EXPECT_EQ(game.Instances(objFocusLensBaked).size(), 1u) << "cooked once it is down";
}

TEST_F(HazardTest, SpikesAreMirroredEitherWayInFrontOfLava) {
  bool seen[2] = {false, false};
  for (uint32_t seed = 0; seed < 16; ++seed) {
    game.Seed(seed);
    const CLocal spikes = Make(objSpikes, 40, 40);
    const double scale = Num(spikes, "image_xscale");
    ASSERT_TRUE(scale == 1 || scale == -1) << scale;
    seen[scale > 0] = true;
    EXPECT_EQ(Num(spikes, "depth"), 900);
    game.Call("instance_destroy", {spikes});
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

// A cover jams the trap while its height is below 0.1 (strictly): the plank
// is tested first, then the crate.
TEST_F(HazardTest, APlankOrCrateOnTheGroundJamsTheSpikesOnFrameZero) {
  struct CCase {
    const char* what;
    int32_t cover;
    double z;
    bool jammed;
  };
  const CCase cases[] = {{"plank on the ground", objMetalPlankHor, 0, true},
                         {"crate just off the ground", objBigCrate, -0.05, true},
                         {"plank carried over", objMetalPlankHor, -8, false},
                         {"crate at 0.1", objBigCrate, -0.1, false},
                         {"an ingredient", objCaneFresh, 0, false}};
  for (const CCase& c : cases) {
    const CLocal spikes = Make(objSpikes, 120, 72);
    game.Set(spikes, "image_index", 3);
    Hover(Make(c.cover, 120, 72), c.z);
    Step();
    EXPECT_EQ(Num(spikes, "image_speed"), c.jammed ? 0 : 1) << c.what;
    if (c.jammed) {
      EXPECT_EQ(Num(spikes, "image_index"), 0) << c.what;
    } else {
      EXPECT_GT(Num(spikes, "image_index"), 3) << c.what << ": plays on";
    }
    game.Call("instance_destroy", {spikes});
    game.Call("instance_destroy", {c.cover});
  }
}

TEST_F(HazardTest, TwoCoversThePlankInTheAirAndTheCrateOnTheGroundStillJam) {
  const CLocal spikes = Make(objSpikes, 120, 72);
  Hover(Make(objMetalPlankHor, 120, 72), -8);
  Make(objBigCrate, 120, 72);
  Step();
  EXPECT_EQ(Num(spikes, "image_speed"), 0);
}

// Jammed it holds frame 0; freed it plays from frame 0, so the harmful
// frame 4 comes only after frames 0 to 3 again.
TEST_F(HazardTest, FreedSpikesStartOverFromFrameZero) {
  const CLocal spikes = Make(objSpikes, 120, 72);
  const CLocal plank = Make(objMetalPlankHor, 120, 72);
  Step(5);
  EXPECT_EQ(Num(spikes, "image_index"), 0);
  game.Call("instance_destroy", {plank});
  Step();
  EXPECT_EQ(Num(spikes, "image_index"), 0) << "the first free step still shows frame 0";
  EXPECT_EQ(Num(spikes, "image_speed"), 1);
  const double perStep = 8.0 / 60;  // the sprite's 8 frames a second at 60 steps
  int steps = 0;
  while (std::floor(Num(spikes, "image_index")) < 4 && steps < 100) {
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, static_cast<int>(std::ceil(4 / perStep - 1e-9)));
}

}  // namespace

namespace {

// A whole level of the hardest kind, seeded: its hazards, traps and
// ingredients step and draw a thousand times without a run-time error (the
// harness fails the test on one). Nobody presses Space, so the clock does
// not run out.
class HazardLevelTest : public GameTest {
 protected:
  void TearDown() override {
    game.EnterBareRoom(rmMainMenu);
    GameTest::TearDown();
  }
};

// The plain build runs a thousand steps. Under the sanitizers a step costs
// a hundred times as much; what they watch, the hazards' use of memory as
// traps scan, lava cooks and ingredients spawn, two hundred steps cover.
#ifdef QZ_SANITIZER_BUILD
constexpr int kSteps = 200;
#else
constexpr int kSteps = 1000;
#endif

TEST_F(HazardLevelTest, ALevelTwelveRunsAThousandSteps) {
  StartRun(12);
  game.Seed(12);
  game.EnterRoom(rmLevel);
  game.RunFrames(2);  // the build, then the spawners' step
  EXPECT_TRUE(game.Instances(objLaserSpawner).empty());
  EXPECT_TRUE(game.Instances(objIngredientSpawn).empty());
  EXPECT_FALSE(game.Instances(objLaserTrapParent).empty());
  EXPECT_FALSE(game.Instances(objLava).empty());
  game.RunFrames(kSteps);
  EXPECT_FALSE(::testing::Test::HasFailure());
}

}  // namespace
