// Path following: starting, stepping, the end actions and orientation.
#include <cmath>

#include "Files/Path/Path_Main.h"
#include "Instance/InstanceFixture.h"

namespace {
// A straight path of length 100 along x, at full speed everywhere.
class InstancePathTest : public InstanceTest {
 protected:
  // Path 0 is the line that the tests follow, and path 1 is there for the start that must be
  // refused. The base fixture is set up first and torn down last, so the paths are made and freed
  // while it is up.
  void SetUp() override {
    InstanceTest::SetUp();
    CMotionPath* line = Path_Get(Path_Add());
    line->SetClosed(false);
    line->AddPoint(0, 0, 100);
    line->AddPoint(100, 0, 100);
    Path_Add();  // 1: no points
  }
  void TearDown() override {
    Path_FreeAll();
    InstanceTest::TearDown();
  }
};
}  // namespace

TEST_F(InstancePathTest, EndActionsAtTheFarEnd) {
  struct Case {
    const char* name;
    int32_t endAction;
    float xs[5];  // x after each of five steps
    int32_t indexAfter;
    float speedAfter;
  } cases[] = {
      {"stop", 0, {30, 60, 90, 100, 100}, -1, 30},
      {"restart: the overshoot is not carried", 1, {30, 60, 90, 0, 30}, 0, 30},
      {"continue", 2, {30, 60, 90, 100, 130}, 0, 30},
      {"reverse", 3, {30, 60, 90, 100, 70}, 0, -30},
      {"unknown action stops at the end", 7, {30, 60, 90, 100, 100}, -1, 30},
  };
  // With speed 30 on a length of 100, the first three steps give 30, 60 and 90, and the fourth
  // would pass the end at 120. Stop holds 100, restart goes to 0 and not to 20, continue lays the
  // next lap from 100 onwards, and reverse waits at 100 with speed -30, so the fifth step gives
  // 70.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* inst = NewInstance(50, 50);
    inst->StartPath(0, 30, 1, 0, false, c.endAction);
    EXPECT_EQ(inst->x, 0) << "moved to the path's start";
    EXPECT_EQ(inst->y, 0);
    int ends = 0;
    for (float x : c.xs) {
      ends += inst->AdvancePath() ? 1 : 0;
      EXPECT_NEAR(inst->x, x, 1e-4);
    }
    EXPECT_EQ(ends, 1) << "the end is reported once";
    EXPECT_EQ(inst->pathRec->pathIndex, c.indexAfter);
    EXPECT_EQ(inst->pathRec->speed, c.speedAfter);
    EXPECT_EQ(inst->speed, 0) << "the path moves the instance, its own motion stays at rest";
    EXPECT_EQ(inst->hspeed, 0);
  }
}

TEST_F(InstancePathTest, StartHereWithOrientationAndRefusedStarts) {
  CInstance* inst = NewInstance(10, 10);
  // With the fifth argument true the path begins where the instance stands, (10, 10). Turned by 90
  // degrees, a step of 50 goes up the screen: y is 10 - 50 = -40 and x stays.
  inst->StartPath(0, 50, 1, 90, true, 0);
  inst->AdvancePath();
  EXPECT_NEAR(inst->x, 10, 1e-4);
  EXPECT_NEAR(inst->y, -40, 1e-4) << "rotated a quarter turn counter-clockwise (y up on screen)";
  EXPECT_FLOAT_EQ(inst->direction, 90) << "direction follows the path";

  struct Refused {
    const char* name;
    int32_t index;
    float scale;
  } refused[] = {{"missing path", 5, 1}, {"empty path", 1, 1}, {"negative scale", 0, -1}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    CInstance* other = NewInstance(3, 4);
    other->StartPath(r.index, 10, r.scale, 0, false, 0);
    // A refused start still leaves a path record to read, with index -1, and the next advance
    // neither moves the instance nor reports an end.
    EXPECT_EQ(other->pathRec->pathIndex, -1);
    EXPECT_FALSE(other->AdvancePath());
    EXPECT_EQ(other->x, 3);
  }
}

TEST_F(InstancePathTest, NegativeSpeedStartsAtTheFarEndAndStopsAtTheStart) {
  CInstance* inst = NewInstance();
  // A negative speed runs the line backwards from x 100: the first step reaches 50, the second
  // reaches 0 and counts as the end.
  inst->StartPath(0, -50, 1, 0, false, 0);
  EXPECT_EQ(inst->x, 100);
  EXPECT_FALSE(inst->AdvancePath());
  EXPECT_NEAR(inst->x, 50, 1e-4);
  EXPECT_TRUE(inst->AdvancePath());
  EXPECT_EQ(inst->x, 0);
  EXPECT_EQ(inst->pathRec->pathIndex, -1);
}
