// Metal planks slide until walls stop them (and nothing else does), keep
// their depth, and go when made inside a wall; the big crate's shadow.
#include <string>
#include <vector>

#include "GameHarness/GameEntities.h"

namespace {

// Each test places planks by their origin, so the box edges decide every expected position: a
// horizontal plank at x reaches right to x + 15.
class PlanksTest : public EntityTest {
 protected:
  void TearDown() override {
    // Given an object instead of an instance, instance_destroy removes every instance of it and of
    // its child objects, so tests may leave theirs behind.
    for (int32_t object : {objMetalPlankParent, objBigCrate, objWall}) game.Call("instance_destroy", {object});
    EntityTest::TearDown();
  }
  // A horizontal plank's box is x - 16 to x + 15 and y - 6 to y + 5; the
  // wall at (128, 48) covers 128 to 143 and 48 to 63.
  CLocal Plank(double x, double y, int32_t kind = objMetalPlankHor) { return Make(kind, x, y); }
  bool Exists(const RValue& instance) { return Game_True(game.Call("instance_exists", {instance})); }
};

TEST_F(PlanksTest, APlankMadeInAWallIsGoneAfterTheNextStep) {
  struct CCase {
    const char* what;
    double x;
    bool stays;
  };
  // At y 55 the plank spans rows 49 to 60, inside the wall's 48 to 63, so x alone decides: from
  // 113 its right edge is 128, the wall's first column; from 112 it is 127.
  const CCase cases[] = {
      {"overlapping the wall by a pixel", 113, false},
      {"deep in the wall", 130, false},
      {"touching it", 112, true},
      {"a pixel away", 111, true},
  };
  game.Call("instance_create_depth", {128, 48, 0, objWall});
  for (const CCase& c : cases) {
    const CLocal plank = Plank(c.x, 55);
    // Creation alone removes nothing; the plank goes during the step that follows.
    EXPECT_TRUE(Exists(plank)) << c.what;
    Step();
    EXPECT_EQ(Exists(plank), c.stays) << c.what;
    Step();
    EXPECT_EQ(Exists(plank), c.stays) << "tested once: " << c.what;
    if (!c.stays) {
      // Equal counts mean one shadow per remaining entity; a shadow left behind would make them
      // differ.
      EXPECT_EQ(game.Instances(objShadow).size(), game.Instances(objEntity).size()) << "its shadow went too";
    }
    game.Call("instance_destroy", {plank});
  }
}

TEST_F(PlanksTest, APlankSlidesUpToAWallKeepingItsSpeed) {
  game.Call("instance_create_depth", {128, 48, 0, objWall});
  // The right edge starts at 97 + 15 = 112, leaving columns 113 to 127 free.
  const CLocal plank = Plank(97, 55);  // 15 free pixels before the wall
  ExpectCreepUpToTheWall(plank);
}

TEST_F(PlanksTest, OnlyWallsStopAPlank) {
  struct CCase {
    const char* what;
    int32_t object;
  };
  const CCase cases[] = {
      {"a big crate", objBigCrate},
      {"the player", objPlayer},
      {"another plank", objMetalPlankVer},
  };
  for (const CCase& c : cases) {
    const CLocal plank = Plank(60, 100);
    const CLocal obstacle = Make(c.object, 78, 100);  // in the way of the first move
    game.Set(plank, "xSpeed", 4);
    Step();
    // The first move uses the full speed, 60 + 4; braking shows only in the second, 3.9.
    EXPECT_EQ(Num(plank, "x"), 64) << c.what;
    Step();
    EXPECT_NEAR(Num(plank, "x"), 64 + 3.9, 1e-5) << "one move a step, by the braked speed: " << c.what;
    game.Call("instance_destroy", {plank});
    game.Call("instance_destroy", {obstacle});
  }
}

TEST_F(PlanksTest, APlankKeepsTheDepthItWasMadeAt) {
  for (int32_t kind : {objMetalPlankHor, objMetalPlankVer}) {
    const CLocal plank = game.Call("instance_create_depth", {60, 40, 5, kind});
    game.Set(plank, "ySpeed", 6);
    game.Set(plank, "xSpeed", 2);
    Step(3);
    // The first move reaches only y 46 and x 62, so both bounds need later moves too. A depth that
    // followed y would have changed by then.
    EXPECT_GT(Num(plank, "y"), 50) << kind;
    EXPECT_GT(Num(plank, "x"), 62) << "both kinds move on both axes: " << kind;
    EXPECT_EQ(Num(plank, "depth"), 5) << kind;
    game.Call("instance_destroy", {plank});
  }
}

TEST_F(PlanksTest, TheBigCratesShadowIsSmaller) {
  const CLocal crate = Make(objBigCrate, 60, 60);
  const CLocal plank = Plank(120, 60);
  EXPECT_EQ(Num(game.Get(crate, "shadow"), "radius"), 8);
  EXPECT_EQ(Num(game.Get(plank, "shadow"), "radius"), 10);
  EXPECT_FALSE(Game_True(game.Get(crate, "useDefaultMovementCode"))) << "a solid: it moves itself";
}

}  // namespace
