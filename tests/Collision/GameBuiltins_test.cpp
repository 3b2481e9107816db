// The game builtins that count, find and move instances, and the pure
// ones: geometry, transitions, sleep's wait and the timer period.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Collision/CollisionFixture.h"
#include "Files/Function/Function_Game.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Runner/Runner_Start.h"

namespace {

// Calls game builtins by name through the fixture's Call and checks either the number they answer
// or the fields they change on an instance. The counting tests fill a room of their own, the
// motion tests share one layout with A as self, and the pure ones run in a room without instances
// and pass no self. Targets are written as object indexes, as ids counted up from kFirstId, or as
// negative special values such as -3 for all instances.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class GameBuiltinsTest : public CollisionGame {};

// One child changed into its parent this step stands in the parent's family
// list and in the object-change queue: it counts and is found once.
TEST_F(GameBuiltinsTest, AnInstanceInAPendingQueueCountsOnce) {
  Start({At(kObjChild, kFirstId, 0, 0), At(kObjChild, kFirstId + 1, 50, 0), At(kObjParent, kFirstId + 2, 90, 0)});
  // The room now has one child and two parents. The parent's family is still three, and counting
  // the changed instance from both the list and the queue would give four.
  Command_InstanceChange(Find(kFirstId), kObjParent, false);
  EXPECT_EQ(Call("instance_number", {Real(kObjParent)}), 3);
  EXPECT_EQ(Call("instance_number", {Real(kObjChild)}), 1) << "the changed one counts for its new object only";
  std::vector<double> found;
  for (int n = 0; n < 4; ++n) found.push_back(Call("instance_find", {Real(kObjParent), Real(n)}));
  // The three hits are sorted because the order instance_find walks in is not part of the check;
  // the fourth call asks past the end.
  std::vector<double> distinct(found.begin(), found.begin() + 3);
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(distinct, (std::vector<double>{kFirstId, kFirstId + 1, kFirstId + 2}));
  EXPECT_EQ(found[3], -4);
  EXPECT_EQ(Call("instance_number", {Real(-3)}), 3);
}

TEST_F(GameBuiltinsTest, ExistenceAndCountsOfEachKindOfTarget) {
  Start({At(kObjA, kFirstId, 0, 0), At(kObjB, kFirstId + 1, 50, 0), At(kObjB, kFirstId + 2, 90, 0)});
  CInstance* a = Find(kFirstId);
  Find(kFirstId + 2)->flags |= INSTANCE_DESTROYED;
  // The second B carries the destroyed flag, so it is left out everywhere: all gives 3 - 1 = 2,
  // objB gives 2 - 1 = 1, and its own id gives 0. An id nobody has and an unknown negative target
  // also give 0 and raise no error.
  const struct {
    int32_t target;
    double exists, number;
  } cases[] = {{-1, 1, 1}, {-2, 1, 1}, {-3, 1, 2}, {-4, 0, 0}, {kObjB, 1, 1}, {kObjWall, 0, 0},
               {kFirstId + 1, 1, 1}, {kFirstId + 2, 0, 0}, {kFirstId + 50, 0, 0}, {-7, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(Call("instance_exists", {Real(c.target)}, a), c.exists);
    EXPECT_EQ(Call("instance_number", {Real(c.target)}, a), c.number);
    EXPECT_EQ(Instance_TestTarget(a, a, c.target), c.number) << "the count, not only whether there is one";
  }
  EXPECT_EQ(Call("instance_exists", {Real(-1)}, g_GlobalObject), 0) << "a struct as self is no instance";
  // Index 0 is the head of the room's active list. With three instances created, 3 is past the
  // end, and it is answered like a negative index.
  EXPECT_EQ(Call("instance_id_get", {Real(0)}), g_CurrentRoom->active.head->id);
  EXPECT_EQ(Call("instance_id_get", {Real(3)}), -4);
  EXPECT_EQ(Call("instance_id_get", {Real(-1)}), -4);
}

class MotionTest : public CollisionGame {
 protected:
  void SetUp() override {
    // The base SetUp comes first because it builds the sprites that Start registers, and A can be
    // looked up only once Start has entered the room.
    CollisionGame::SetUp();
    // A, and a floor of walls under x 80..127 at y 116.
    Start({At(kObjA, kFirstId, 0, 0), At(kObjWall, kFirstId + 1, 50, 0), At(kObjWall, kFirstId + 2, 80, 116),
           At(kObjWall, kFirstId + 3, 96, 116), At(kObjWall, kFirstId + 4, 112, 116)});
    a = Find(kFirstId);
  }
  double OnA(const char* name, std::vector<RValue> args) { return Call(name, std::move(args), a); }
  CInstance* a = nullptr;
};

TEST_F(MotionTest, ContactAndOutsideMoveInUnitSteps) {
  OnA("move_contact_solid", {Real(0), Real(10)});
  EXPECT_EQ(a->x, 10) << "at most the distance";
  // A distance of 0 means no limit of the caller's. At x 34 the box ends at 49, one pixel short of
  // the wall; 35 would touch it.
  OnA("move_contact_solid", {Real(0), Real(0)});
  EXPECT_EQ(a->x, 34) << "up to the wall at 50";
  a->SetPosition(0, 200);
  OnA("move_contact_solid", {Real(0), Real(0)});
  EXPECT_EQ(a->x, 1000) << "no maximum: 1,000 steps";
  // At x 40 the box covers 40 to 55 and stands in the wall. Six steps to the left free it, and a
  // limit of 3 stops it at 37 while it still overlaps.
  a->SetPosition(40, 0);
  OnA("move_outside_solid", {Real(180), Real(0)});
  EXPECT_EQ(a->x, 34);
  a->SetPosition(40, 0);
  OnA("move_outside_solid", {Real(180), Real(3)});
  EXPECT_EQ(a->x, 37) << "at most the distance";
  a->SetPosition(40, 0);
  OnA("move_contact_all", {Real(0), Real(5)});
  EXPECT_EQ(a->x, 40) << "not free where it stands: no move";
  // A is still at (40, 0) here. Direction 90 is up, towards smaller y, and at -16 the box ends at
  // -1, just above the wall's top row.
  OnA("move_outside_all", {Real(90), Real(0)});
  EXPECT_EQ(a->y, -16);
}

TEST_F(MotionTest, BouncesReverseOrMirrorTheMotion) {
  // The box ends at 47, so a step of 4 would reach 51 and enter the wall at 50.
  a->SetPosition(32, 0);
  a->SetHSpeed(4);
  OnA("move_bounce_solid", {Real(0)});
  EXPECT_EQ(a->hspeed, -4) << "blocked to the right";
  EXPECT_EQ(a->vspeed, 0);
  // The box ends at y 115, directly above the floor at 116, and direction 300 points down and to
  // the right. The sum 420 is brought back into one turn, giving 60.
  a->SetPosition(100, 100);
  a->SetDirection(300);
  a->SetSpeed(4);
  OnA("move_bounce_solid", {Real(1)});
  EXPECT_NEAR(a->direction, 60, 1e-3) << "off the floor: 180 + 360 + 180 - 300";
  a->SetPosition(300, 300);
  a->SetDirection(45);
  OnA("move_bounce_all", {Real(1)});
  EXPECT_NEAR(a->direction, 45, 1e-3) << "nothing near: unchanged";
}

TEST_F(MotionTest, SnapWrapAndMotion) {
  a->SetPosition(13.7f, 9);
  EXPECT_EQ(OnA("place_snapped", {Real(16), Real(16)}), 0);
  OnA("move_snap", {Real(16), Real(16)});
  EXPECT_EQ(a->x, 16);
  EXPECT_EQ(a->y, 16);
  EXPECT_EQ(OnA("place_snapped", {Real(16), Real(16)}), 1);
  EXPECT_EQ(OnA("place_snapped", {Real(0), Real(5)}), 0) << "16 is no multiple of 5";
  // The room is 640 x 480: -5 + 640 = 635 and 700 - 480 = 220.
  a->SetPosition(-5, 700);
  OnA("move_wrap", {Real(1), Real(1), Real(0)});
  EXPECT_EQ(a->x, 635);
  EXPECT_EQ(a->y, 220);
  a->SetPosition(0, 0);
  // The point is 5 away, so a speed of 10 doubles the offsets 3 and 4.
  OnA("move_towards_point", {Real(3), Real(4), Real(10)});
  EXPECT_NEAR(a->hspeed, 6, 1e-5);
  EXPECT_NEAR(a->vspeed, 8, 1e-5);
  OnA("motion_set", {Real(90), Real(3)});
  EXPECT_NEAR(a->vspeed, -3, 1e-5);
  OnA("motion_add", {Real(0), Real(3)});
  EXPECT_NEAR(a->hspeed, 3, 1e-5);
  EXPECT_NEAR(a->speed, 3 * std::sqrt(2.0), 1e-5);
}

TEST_F(MotionTest, DistancesFromTheBoundingBox) {
  // A's box covers 0 to 15 on both axes, and distance is measured to its nearest edge: 20 - 15 =
  // 5, and for (18, 19) the offsets 3 and 4 give 5. A point inside gives 0.
  const struct {
    double x, y, distance;
  } points[] = {{20, 0, 5}, {8, 8, 0}, {18, 19, 5}, {-3, 4, 3}};
  for (const auto& p : points) EXPECT_DOUBLE_EQ(OnA("distance_to_point", {Real(p.x), Real(p.y)}), p.distance);
  EXPECT_DOUBLE_EQ(OnA("distance_to_object", {Real(kObjWall)}), 35);
  EXPECT_DOUBLE_EQ(OnA("distance_to_object", {Real(kObjA)}), 1000000) << "self is not counted";
  EXPECT_DOUBLE_EQ(OnA("distance_to_object", {Real(kObjB)}), 1000000);
}

TEST_F(MotionTest, RandomPlacesAreFreeAndSnapped) {
  for (int k = 0; k < 20; ++k) {
    OnA("move_random", {Real(32), Real(32)});
    EXPECT_EQ(std::fmod(a->x, 32.0f), 0);
    EXPECT_EQ(std::fmod(a->y, 32.0f), 0);
    EXPECT_GE(a->x, 0);
    EXPECT_LE(a->bbox_right, 639) << "the box stays in the room";
    EXPECT_EQ(OnA("place_free", {Real(a->x), Real(a->y)}), 1);
  }
}

class PureBuiltinsTest : public CollisionGame {
 protected:
  void SetUp() override {
    CollisionGame::SetUp();
    Start({});
  }
};

TEST_F(PureBuiltinsTest, Geometry) {
  // The rectangle tests answer 0 for apart, 1 for the first shape wholly inside the second and 2
  // for any other overlap. Edges count as inside: (3, 4) lies exactly on the circle of radius 5,
  // while 9 + 16.81 exceeds 25. In the triangle the slanted side is x + y = 10, so (4, 4) is in
  // and (7, 7) is out.
  const struct {
    const char* name;
    std::vector<double> args;
    double answer;
  } cases[] = {
      {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
      {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},  // corners are not reordered
      {"point_in_rectangle", {10, 0, 0, 0, 10, 10}, 1},
      {"point_in_triangle", {1, 1, 0, 0, 10, 0, 0, 10}, 1},
      {"point_in_triangle", {6, 6, 0, 0, 10, 0, 0, 10}, 0},
      {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},  // a flat triangle holds nothing
      {"point_in_circle", {3, 4, 0, 0, 5}, 1},
      {"point_in_circle", {3, 4.1, 0, 0, 5}, 0},
      {"rectangle_in_rectangle", {2, 2, 4, 4, 10, 10, 0, 0}, 1},
      {"rectangle_in_rectangle", {8, 8, 12, 12, 0, 0, 10, 10}, 2},
      {"rectangle_in_rectangle", {11, 11, 12, 12, 0, 0, 10, 10}, 0},
      {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {"rectangle_in_triangle", {4, 4, 7, 7, 0, 0, 10, 0, 0, 10}, 2},
      {"rectangle_in_triangle", {-5, -5, 20, 20, 0, 0, 10, 0, 0, 10}, 2},  // around it
      {"rectangle_in_triangle", {8, 8, 9, 9, 0, 0, 10, 0, 0, 10}, 0},      // past the hypotenuse
      {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 10}, 1},
      {"rectangle_in_circle", {-100, -100, 100, 100, 0, 0, 10}, 2},  // holding the whole circle
      {"rectangle_in_circle", {20, 20, 30, 30, 0, 0, 10}, 0},
      {"rectangle_in_circle", {30, 30, 5, 5, 0, 0, 10}, 2},  // corners reordered
  };
  for (const auto& c : cases) {
    std::vector<RValue> args;
    for (double v : c.args) args.push_back(Real(v));
    EXPECT_EQ(Call(c.name, std::move(args)), c.answer) << c.name << " #" << (&c - cases);
  }
}

TEST_F(PureBuiltinsTest, TransitionsSleepAndTheTimerPeriod) {
  EXPECT_EQ(Call("transition_define", {Real(3), Real(0)}), -1);
  EXPECT_EQ(Call("transition_exists", {Real(3)}), -1);
  // The conversion is tested apart from the waiting, since 5e12 ms would last over a century.
  // Fractions of a millisecond survive, negative and NaN inputs become 0, and a product too large
  // for int64_t is held at INT64_MAX.
  const struct {
    double milliseconds;
    int64_t microseconds;
  } sleeps[] = {{2.5, 2500}, {0, 0}, {-5, 0}, {kNaN, 0}, {5e12, 5000000000000000}, {1e300, INT64_MAX}};
  for (const auto& s : sleeps) EXPECT_EQ(Game_SleepMicroseconds(s.milliseconds), s.microseconds) << s.milliseconds;
  Call("sleep", {Real(-1)});  // no wait
  Call("scheduler_resolution_set", {Real(4)});
  EXPECT_EQ(Call("scheduler_resolution_get", {}), 4);
  Call("scheduler_resolution_set", {Real(0)});
  EXPECT_EQ(Call("scheduler_resolution_get", {}), -1);
}

}  // namespace
