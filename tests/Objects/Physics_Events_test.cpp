// Physics contacts as collision events on writer-made objects with compiled
// handlers: who is other, the contact's points and normals, objects without
// collision partners, and the category table's limit.
#include <gtest/gtest.h>

#include "Common/CaptureConsole.h"
#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Instances.h"
#include "Objects/ObjectsFixture.h"

QZ_LOGGED_HANDLER(vrs_Object_objBall_Collision_1)
QZ_LOGGED_HANDLER(vrs_Object_objFloor_Collision_0)

namespace {

struct Seen {
  int32_t other = -1;
  int32_t points = 0;
  float x = 0, y = 0, nx = 0, ny = 0;
};

class PhysicsEventsTest : public ObjectsTest {
 protected:
  void TearDown() override {
    PhysicsWorld_Destroy(room.physicsWorld);
    room.physicsWorld = nullptr;
    CollisionPairs_Free();
    ObjectsTest::TearDown();
  }

  // objBall (0) has a collision event with objFloor (1); objGhost (2) has none.
  void LoadBallAndFloor(bool floorHasEvent) {
    const std::string physics = R"("physics": {"uses": true, "shape": 1, "points": [[0, 0], [1, 0], [1, 1]]})";
    const std::string floorEvents =
        floorHasEvent ? ", " + Events({{EV_COLLISION, Event(0, "objFloor_Collision_0")}}) : std::string();
    ASSERT_TRUE(LoadObjects(R"([{"name": "objBall", )" + physics + ", " +
                            Events({{EV_COLLISION, Event(1, "objBall_Collision_1")}}) + R"(}, {"name": "objFloor", )" +
                            physics + floorEvents + R"(}, {"name": "objGhost", )" + physics + "}]"));
    CaptureConsole quiet;
    tagIConsole* saved = Console_SetOutput(&quiet);
    CreateColPairs();
    Console_SetOutput(saved);
    room.physicsWorld = PhysicsWorld_Create(0.1f, 60);
  }

  // A box (pixels) bound to a new instance of the object.
  CInstance* Box(int32_t object, float x, float y, float halfW, float halfH, float density) {
    CInstance* inst = Place(object, x, y);
    CPhysicsFixture* f = PhysicsFixture_Create();
    PhysicsFixture_SetBoxShape(f, halfW * 0.1f, halfH * 0.1f);
    f->density = density;
    PhysicsWorld_CreateBody(room.physicsWorld, f, inst, 0, 0, false);
    PhysicsFixture_Delete(f->id);
    return inst;
  }

  // Frames until the first collision event, at most 120.
  int Run() {
    for (int frame = 1; frame <= 120; ++frame) {
      PhysicsWorldUpdate(room.physicsWorld, 60, false);
      if (!g_HandlerCalls.empty()) return frame;
    }
    return 0;
  }
};

TEST_F(PhysicsEventsTest, ContactsGiveBothSidesTheirEventWithPointsAndNormals) {
  LoadBallAndFloor(false);
  std::vector<Seen> seen;
  auto look = [&](CInstance* self, CInstance* other) {
    Seen s;
    s.other = other->id;
    s.points = PhysicsWorld_GetCollisionPointCount(room.physicsWorld, self);
    EXPECT_TRUE(PhysicsWorld_GetCollisionPoint(room.physicsWorld, self, 0, &s.x, &s.y));
    EXPECT_TRUE(PhysicsWorld_GetCollisionNormal(room.physicsWorld, self, 0, &s.nx, &s.ny));
    float x, y;
    EXPECT_FALSE(PhysicsWorld_GetCollisionPoint(room.physicsWorld, self, s.points, &x, &y)) << "past the last point";
    seen.push_back(s);
  };
  Handlers_SetHook("objBall_Collision_1", look);
  CInstance* floor = Box(1, 100, 200, 100, 10, 0);
  CInstance* ball = Box(0, 100, 150, 10, 10, 1);
  ASSERT_GT(Run(), 0) << "the ball reached the floor";
  ASSERT_EQ(g_HandlerCalls.size(), 1u) << "the floor has no event of its own";
  EXPECT_EQ(g_HandlerCalls[0].self, ball->id);
  EXPECT_EQ(g_HandlerCalls[0].other, floor->id);
  EXPECT_EQ(g_HandlerCalls[0].type, EV_COLLISION);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].points, 2) << "a box face on a box face";
  EXPECT_NEAR(seen[0].y, 190, 1) << "on the floor's top, in pixels";
  EXPECT_NEAR(std::fabs(seen[0].ny), 1, 1e-5f) << "a unit normal, along y";
  EXPECT_NEAR(seen[0].nx, 0, 1e-5f);
  EXPECT_EQ(PhysicsWorld_GetCollisionPointCount(room.physicsWorld, ball), 0) << "outside the event";
  EXPECT_LT(ball->y, 181) << "the floor holds the ball";
}

TEST_F(PhysicsEventsTest, WithBothEventsEachSideGetsOne) {
  LoadBallAndFloor(true);
  CInstance* floor = Box(1, 100, 200, 100, 10, 0);
  CInstance* ball = Box(0, 100, 150, 10, 10, 1);
  ASSERT_GT(Run(), 0);
  ASSERT_EQ(g_HandlerCalls.size(), 2u);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const HandlerCall& c : g_HandlerCalls) pairs.emplace_back(c.self, c.other);
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(ball->id, floor->id)), pairs.end());
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(floor->id, ball->id)), pairs.end());
}

// Each side's event destroys the other's body: the second event reads no
// freed fixture and finds no contact of its own.
TEST_F(PhysicsEventsTest, AnEventThatDestroysTheOtherBodyLeavesNoFreedFixture) {
  LoadBallAndFloor(true);
  std::vector<int32_t> counts;
  auto destroyOther = [&](CInstance* self, CInstance* other) {
    other->DestroyPhysicsObject();
    counts.push_back(PhysicsWorld_GetCollisionPointCount(room.physicsWorld, self));
  };
  Handlers_SetHook("objBall_Collision_1", destroyOther);
  Handlers_SetHook("objFloor_Collision_0", destroyOther);
  CInstance* floor = Box(1, 100, 200, 100, 10, 0);
  CInstance* ball = Box(0, 100, 150, 10, 10, 1);
  ASSERT_GT(Run(), 0);
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(floor->physicsObject, nullptr);
  EXPECT_EQ(ball->physicsObject, nullptr);
  EXPECT_EQ(room.physicsWorld->world->GetBodyCount(), 0);
}

// An instance that leaves play loses its body there, on the main thread,
// before the collector (whose worker may free the record) gets to it.
TEST_F(PhysicsEventsTest, AnInstanceLeavingPlayLosesItsBodyAtOnce) {
  LoadBallAndFloor(false);
  CInstance* floor = Box(1, 100, 200, 100, 10, 0);
  CInstance* ball = Box(0, 100, 150, 10, 10, 1);
  ASSERT_EQ(room.physicsWorld->world->GetBodyCount(), 2);
  Room_RemoveInstance(&room, ball, true);
  EXPECT_EQ(ball->physicsObject, nullptr);
  EXPECT_EQ(room.physicsWorld->world->GetBodyCount(), 1);
  EXPECT_NE(floor->physicsObject, nullptr);
  PhysicsWorldUpdate(room.physicsWorld, 60, false);  // the world steps on without the body
  EXPECT_EQ(room.physicsWorld->world->GetBodyCount(), 1);
}

// A contact seen in nine sub-steps of one frame keeps eight
// manifolds and says so once.
TEST_F(PhysicsEventsTest, NineSubStepsKeepEightManifolds) {
  ScopedSwitch debugConsole(g_DebugConsole);
  LoadBallAndFloor(false);
  int32_t points = -1;
  Handlers_SetHook("objBall_Collision_1", [&](CInstance* self, CInstance*) {
    points = PhysicsWorld_GetCollisionPointCount(room.physicsWorld, self);
  });
  Box(1, 100, 200, 100, 10, 0);
  Box(0, 100, 150, 10, 10, 1);
  ASSERT_GT(Run(), 0);
  room.physicsWorld->updateRate = 9 * 60;
  CaptureConsole console;
  tagIConsole* saved = g_DebugConsole;
  debugConsole.Set(&console);
  PhysicsWorldUpdate(room.physicsWorld, 60, false);
  debugConsole.Set(saved);
  EXPECT_EQ(console.text, "WARNING: Too many manifolds in collision\n");
  EXPECT_EQ(points, 8 * 2);
}

// An object that no collision event names collides with nothing: the ghost
// falls through the floor without a contact.
TEST_F(PhysicsEventsTest, NoPartnersNoContact) {
  LoadBallAndFloor(false);
  Box(1, 100, 200, 100, 10, 0);
  CInstance* ghost = Box(2, 100, 150, 10, 10, 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_GT(ghost->y, 250) << "through the floor";
  EXPECT_EQ(Physics_FilterOf(Physics_ObjectOf(ghost)->body->GetFixtureList())->maskBits, 0u);
}

// 32 objects, each with a collision event with itself, fill the table; the
// 33rd is refused and collides with nothing.
TEST_F(PhysicsEventsTest, TheThirtyThirdCategoryIsRefused) {
  std::string objects = "[";
  for (int i = 0; i < 33; ++i) {
    if (i) objects += ", ";
    objects += R"({"name": "obj)" + std::to_string(i) + R"(", "physics": {"uses": true}, )" +
               Events({{EV_COLLISION, Event(i, "objBall_Collision_1")}}) + "}";
  }
  ASSERT_TRUE(LoadObjects(objects + "]"));
  CaptureConsole quiet;
  tagIConsole* saved = Console_SetOutput(&quiet);
  CreateColPairs();
  Console_SetOutput(saved);
  room.physicsWorld = PhysicsWorld_Create(0.1f, 60);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(PhysicsWorld_AssignCollisionCategory(room.physicsWorld, i), i);
  EXPECT_EQ(room.physicsWorld->categories[31].categoryBits, 1u << 31);
  EXPECT_EQ(room.physicsWorld->categories[5].maskBits, 1u << 5) << "it collides with itself";
  std::string error = Test_ErrorText([&] { PhysicsWorld_AssignCollisionCategory(room.physicsWorld, 32); });
  EXPECT_EQ(error,
            "Unable to assign a collision category for object obj32.\nConsider using parenting to reduce collision "
            "overheads where possible.");
}

}  // namespace
