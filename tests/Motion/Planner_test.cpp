// The step planners on instances in a room: directions, the linear step
// and path, the potential step with its turn limit, the potential path with
// its bounds, the settings, and the builtins' path check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Motion/MotionFixture.h"

namespace {

constexpr int32_t kMover = 100001;

class PlannerTest : public MotionGame {
 protected:
  static std::vector<std::pair<float, float>> Points(const CMotionPath& path) {
    std::vector<std::pair<float, float>> out;
    for (int32_t i = 0; i < path.GetNumber(); ++i) out.emplace_back(path.GetPoint(i).x, path.GetPoint(i).y);
    return out;
  }
  // A column of walls at x from y0 down to y1.
  static void AddWallColumn(std::vector<std::string>* records, int x, int y0, int y1, int32_t* id) {
    for (int y = y0; y <= y1; y += 16) records->push_back(At(kObjWall, (*id)++, x, y));
  }
};

using Points2 = std::vector<std::pair<float, float>>;

TEST(PlannerDirection, ZeroPointsRightAndNinetyUp) {
  const struct {
    float x, y, direction;
  } kCases[] = {{0, 5, 270}, {0, -5, 90}, {5, 0, 0}, {-5, 0, 180}, {5, 5, 315}, {-5, -5, 135}, {0, 0, 0}};
  for (const auto& c : kCases) EXPECT_FLOAT_EQ(MP_PointDirection(0, 0, c.x, c.y), c.direction) << c.x << ", " << c.y;
}

TEST_F(PlannerTest, ALinearStepWithinReachOfATakenGoalAnswersTrueAndStays) {
  Start({At(kObjMover, kMover, 100, 100), At(kObjWall, kMover + 1, 103, 100), At(kObjMover, kMover + 2, 300, 300)});
  CInstance* mover = Find(kMover);
  EXPECT_TRUE(MPLinear_Step(Caller(mover), 103, 100, 4, -3, false));
  EXPECT_EQ(mover->x, 100);
  // Counting only movers, the wall is no obstacle.
  EXPECT_EQ(Call("mp_linear_step_object", {Real(103), Real(100), Real(4), Real(kObjMover)}, mover), 1);
  EXPECT_EQ(mover->x, 103);
  // A step short of the goal moves by the step, facing the goal.
  CInstance* free = Find(kMover + 2);
  EXPECT_EQ(Call("mp_linear_step", {Real(300), Real(400), Real(4), Real(0)}, free), 0);
  EXPECT_EQ(free->y, 304);
  EXPECT_FLOAT_EQ(free->direction, 270);
}

TEST_F(PlannerTest, ALinearPathRecordsEveryStepAndPutsTheInstanceBack) {
  Start({At(kObjMover, kMover, 0, 0), At(kObjMover, kMover + 1, 0, 200), At(kObjWall, kMover + 2, 40, 200)});
  CInstance* mover = Find(kMover);
  mover->SetDirection(77);
  CMotionPath path;
  ASSERT_TRUE(MPLinear_Path(Caller(mover), &path, 10, 0, 4, -3, false));
  EXPECT_EQ(Points(path), (Points2{{0, 0}, {4, 0}, {8, 0}, {10, 0}}));
  EXPECT_FALSE(path.GetClosed());
  EXPECT_EQ(path.GetKind(), PATH_KIND_STRAIGHT);
  EXPECT_EQ(mover->x, 0);
  EXPECT_FLOAT_EQ(mover->direction, 77);

  // From the goal: the goal twice.
  mover->SetPosition(10, 0);
  ASSERT_TRUE(MPLinear_Path(Caller(mover), &path, 10, 0, 4, -3, false));
  EXPECT_EQ(Points(path), (Points2{{10, 0}, {10, 0}}));

  // Blocked on the way: false, with the points so far, and back at the start.
  CInstance* blocked = Find(kMover + 1);
  EXPECT_FALSE(MPLinear_Path(Caller(blocked), &path, 100, 200, 4, -3, false));
  EXPECT_EQ(path.GetNumber(), 7) << "0 to 24 by 4";
  EXPECT_EQ(path.GetPoint(6).x, 24);
  EXPECT_EQ(blocked->x, 0);
  // No step, no path.
  EXPECT_FALSE(MPLinear_Path(Caller(mover), &path, 50, 0, 0, -3, false));
  EXPECT_FALSE(MPLinear_Path(Caller(mover), nullptr, 50, 0, 4, -3, false));
}

// A wall in front: every direction within the largest turn is blocked.
TEST_F(PlannerTest, APotentialStepTurnsOnTheSpotWhenNoAllowedDirectionIsFree) {
  std::vector<std::string> records = {At(kObjMover, kMover, 100, 100)};
  int32_t id = kMover + 1;
  AddWallColumn(&records, 120, 52, 148, &id);
  Start(records);
  CInstance* mover = Find(kMover);
  const float xg = 100 + 100 * std::cos(40 * 3.1415927f / 180), yg = 100 - 100 * std::sin(40 * 3.1415927f / 180);
  EXPECT_FALSE(MPPotential_Step(Caller(mover), xg, yg, 4, -3, false));
  EXPECT_EQ(mover->x, 100);
  EXPECT_EQ(mover->y, 100);
  EXPECT_FLOAT_EQ(mover->direction, 30) << "turned by the largest turn";
  mover->SetDirection(0);
  MPPotential_Settings(30, 10, 3, false);
  EXPECT_FALSE(MPPotential_Step(Caller(mover), xg, yg, 4, -3, false));
  EXPECT_FLOAT_EQ(mover->direction, 0);
  // Allowed to turn further, it goes round the wall's end.
  MPPotential_Settings(90, 10, 3, true);
  EXPECT_FALSE(MPPotential_Step(Caller(mover), xg, yg, 4, -3, false));
  EXPECT_NE(mover->y, 100);
}

TEST_F(PlannerTest, APotentialStepMovesTowardTheGoalAndOntoItWithinOneStep) {
  Start({At(kObjMover, kMover, 300, 300)});
  CInstance* mover = Find(kMover);
  EXPECT_FALSE(MPPotential_Step(Caller(mover), 400, 300, 4, -3, false));
  EXPECT_EQ(mover->x, 304);
  EXPECT_TRUE(MPPotential_Step(Caller(mover), 306, 300, 4, -3, false));
  EXPECT_EQ(mover->x, 306);
  EXPECT_TRUE(MPPotential_Step(Caller(mover), 306, 300, 4, -3, false)) << "at the goal";
}

TEST_F(PlannerTest, APotentialPathEndsAtTheGoalOrWithinItsBounds) {
  std::vector<std::string> records = {At(kObjMover, kMover, 300, 300), At(kObjMover, kMover + 1, 100, 100)};
  int32_t id = kMover + 2;
  // The second mover is shut in on every side.
  AddWallColumn(&records, 84, 84, 116, &id);
  AddWallColumn(&records, 116, 84, 116, &id);
  records.push_back(At(kObjWall, id++, 100, 84));
  records.push_back(At(kObjWall, id++, 100, 116));
  Start(records);
  CInstance* mover = Find(kMover);
  mover->SetDirection(10);
  CMotionPath path;
  ASSERT_TRUE(MPPotential_Path(Caller(mover), &path, 340, 300, 4, 2, -3, false));
  ASSERT_EQ(path.GetNumber(), 11);
  EXPECT_EQ(path.GetPoint(0).x, 300);
  EXPECT_EQ(path.GetPoint(9).x, 336);
  EXPECT_EQ(path.GetPoint(10).x, 340);
  EXPECT_EQ(mover->x, 300);
  EXPECT_FLOAT_EQ(mover->direction, 10);

  // A factor below 1 leaves the path alone.
  EXPECT_FALSE(MPPotential_Path(Caller(mover), &path, 400, 300, 4, 0.5f, -3, false));
  EXPECT_EQ(path.GetNumber(), 11);
  // Shut in, it turns on the spot until the path stops growing.
  CInstance* shut = Find(kMover + 1);
  EXPECT_FALSE(MPPotential_Path(Caller(shut), &path, 200, 100, 4, 10, -3, false));
  EXPECT_EQ(path.GetNumber(), 102) << "the start, then 101 points of no length";
  EXPECT_EQ(shut->x, 100);
}

// A goal, step or position that is not a finite number can never be
// reached, nor can the walk stall: both builders refuse it at once and
// leave the path and the instance alone.
TEST_F(PlannerTest, PathBuildersRefuseWalksThatCouldNeverEnd) {
  Start({At(kObjMover, kMover, 10, 20)});
  CInstance* mover = Find(kMover);
  const float nan = std::nanf(""), inf = INFINITY;
  const struct {
    const char* name;
    float startX, xg, yg, step;
  } kCases[] = {
      {"goal x not a number", 10, nan, 0, 4}, {"goal y infinite", 10, 50, -inf, 4},
      {"step not a number", 10, 50, 0, nan},  {"instance not at a number", nan, 50, 0, 4},
      {"instance infinitely far", inf, 50, 0, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    mover->SetPosition(c.startX, 20);
    CMotionPath path;
    path.AddPoint(1, 2, 100);
    EXPECT_FALSE(MPLinear_Path(Caller(mover), &path, c.xg, c.yg, c.step, -3, false));
    EXPECT_FALSE(MPPotential_Path(Caller(mover), &path, c.xg, c.yg, c.step, 2, -3, false));
    ASSERT_EQ(path.GetNumber(), 1) << "the path is left alone";
    EXPECT_EQ(path.GetPoint(0).x, 1);
    EXPECT_EQ(mover->y, 20);
  }
}

TEST_F(PlannerTest, SettingsAreAtLeastOneAndTheBuiltinsCheckThePathFirst) {
  Start({At(kObjMover, kMover, 0, 0)});
  CInstance* mover = Find(kMover);
  Call("mp_potential_settings", {Real(0), Real(0), Real(-5), Real(0)}, mover);
  EXPECT_EQ(g_MPPotentialSettings.maximumRotation, 1);
  EXPECT_EQ(g_MPPotentialSettings.rotationStep, 1);
  EXPECT_EQ(g_MPPotentialSettings.ahead, 1);
  EXPECT_FALSE(g_MPPotentialSettings.rotateOnTheSpot);

  const struct {
    const char* name;
    std::vector<RValue> args;
  } kPathBuiltins[] = {
      {"mp_linear_path", {Real(5), Real(10), Real(0), Real(4), Real(0)}},
      {"mp_linear_path_object", {Real(5), Real(10), Real(0), Real(4), Real(kObjWall)}},
      {"mp_potential_path", {Real(5), Real(10), Real(0), Real(4), Real(2), Real(0)}},
      {"mp_potential_path_object", {Real(5), Real(10), Real(0), Real(4), Real(2), Real(kObjWall)}},
      {"mp_grid_path", {Real(0), Real(5), Real(0), Real(0), Real(10), Real(10), Real(0)}},
  };
  for (const auto& b : kPathBuiltins) {
    std::string error;
    Call(b.name, b.args, mover, &error);
    EXPECT_NE(error.find("Trying to assign to a non-existing path."), std::string::npos) << b.name << ": " << error;
  }
  const int32_t path = Path_Add();
  EXPECT_EQ(Call("mp_linear_path", {Real(path), Real(10), Real(0), Real(4), Real(0)}, mover), 1);
  EXPECT_EQ(Path_Get(path)->GetNumber(), 4);
}

}  // namespace
