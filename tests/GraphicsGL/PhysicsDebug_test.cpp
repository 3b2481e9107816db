// A world's debug drawing on the OpenGL device: shapes (boxes, a circle, an
// edge, a chain), joints, centres of mass and bounding boxes (flags 1, 2, 4
// and 8) and the runner's particles, drawn from a Draw handler by
// physics_world_draw_debug. The frame is compared pixel for pixel with a
// golden image (Golden.h); flags 16 and 32 alone draw nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Room.h"
#include "GraphicsGL/GLRoomTest.h"

// The room data names this handler without the "vrs_Object_" prefix, and Handlers_SetHook uses the
// same short name to give it a body.
QZ_LOGGED_HANDLER(vrs_Object_objDebug_Draw_0)

namespace {

// The room in StartRoom's JSON repeats this size as literals, so change both together.
constexpr int kDebugWidth = 128, kDebugHeight = 96;

// Positions and shape sizes are in world units, a tenth of a room pixel count. The fixture
// definition keeps only a pointer to the shape, so the shape must live until Physics_CreateFixture
// returns.
b2Body* AddBody(CPhysicsWorld* w, b2BodyType type, b2Vec2 at, const b2Shape& shape) {
  b2BodyDef def;
  def.type = type;
  def.position = at;
  b2Body* body = w->world->CreateBody(&def);
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.density = type == b2_dynamicBody ? 1.0f : 0.0f;
  Physics_CreateFixture(body, fixture, CPhysicsFilter{});
  return body;
}

void BuildScene(CPhysicsWorld* w) {
  b2PolygonShape floor;
  // SetAsBox takes half sizes: the floor spans (1, 7.5) to (5, 8.5), which is pixels (10, 75) to
  // (50, 85).
  floor.SetAsBox(2, 0.5f);
  AddBody(w, b2_staticBody, b2Vec2(3, 8), floor);
  b2CircleShape ball;
  ball.m_radius = 1;
  AddBody(w, b2_dynamicBody, b2Vec2(8, 3), ball);
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(0.5f, 1), b2Vec2(4, 1));
  // A body at the origin leaves the edge's own points as world positions; the chain below does the
  // same.
  AddBody(w, b2_staticBody, b2Vec2(0, 0), edge);
  b2ChainShape chain;
  const b2Vec2 points[3] = {{9, 6}, {11, 6.5f}, {12, 8}};
  chain.CreateChain(points, 3, points[0], points[2]);
  AddBody(w, b2_staticBody, b2Vec2(0, 0), chain);
  b2PolygonShape small;
  small.SetAsBox(0.5f, 0.5f);
  b2Body* left = AddBody(w, b2_dynamicBody, b2Vec2(2, 3), small);
  b2Body* right = AddBody(w, b2_dynamicBody, b2Vec2(4.5f, 3), small);
  // The anchor is in room pixels: (33, 30) is world (3.3, 3), between the two boxes.
  PhysicsWorld_CreateRevoluteJoint(w, left, right, 33, 30, 0, 0, false, 0, 0, false, false);
  // Five particles run from x 6 to 8. Their colour's low byte falls from 0xFF to 0x3F, so the
  // subtraction never borrows from the next byte.
  for (int i = 0; i < 5; ++i)
    w->particles.Create(0, b2Vec2(6 + float(i) * 0.5f, 8.5f), b2Vec2(0, 0), 0xFF00FFFFu - uint32_t(i) * 0x30, 0);
  w->particles.radius = 0.2f;
}

class PhysicsDebugTest : public GLRoomTest {
 protected:
  PhysicsDebugTest() : GLRoomTest(kDebugWidth, kDebugHeight) {}

  void StartRoom(int flags) {
    const std::string objects =
        R"([{"name": "objDebug", )" + GameJson_Events({{8, GameJson_Event(0, "objDebug_Draw_0")}}) + "}]";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "ROOM", "rooms": [{"name": "rmDebug", "level": 2, "width": 128, "height": 96,
          "instances": [)" + GameJson_Instance(0, 100001) + R"(],
          "layers": [{"name": "Debug", "id": 10, "type": "instances", "depth": 0, "instances": [100001]}]}]}]})"));
    // The hook runs in a later Step, after StartRoom has returned, so it captures flags by value.
    Handlers_SetHook("objDebug_Draw_0", [flags](CInstance*, CInstance*) {
      RValue result = RValue_MakeReal(0);
      EXPECT_EQ(Test_CallBuiltin("draw_clear", {RValue_MakeReal(0x202020)}, &result), "");
      EXPECT_EQ(Test_CallBuiltin("physics_world_draw_debug", {RValue_MakeReal(flags)}, &result), "");
    });
    Run_StartFirstRoom();
    ASSERT_NE(g_CurrentRoom, nullptr);
    g_CurrentRoom->physicsWorld = PhysicsWorld_Create(0.1f, 30);
    // Without gravity the dynamic bodies do not fall before the frame is drawn.
    g_CurrentRoom->physicsWorld->world->SetGravity(b2Vec2(0, 0));
    BuildScene(g_CurrentRoom->physicsWorld);
  }
};

TEST_F(PhysicsDebugTest, ShapesJointsCentresBoxesAndParticlesMakeTheGoldenFrame) {
  StartRoom(1 | 2 | 4 | 8);
  const std::vector<uint32_t> frame = Step();
  // Pixel (30, 80) is the floor's centre, world (3, 8).
  EXPECT_NE(At(frame, 30, 80), 0xFF202020u) << "the floor box is filled";
  ExpectGolden(frame, "physics_debug");
}

TEST_F(PhysicsDebugTest, ObbAndCoreShapeFlagsDrawNothing) {
  StartRoom(16 | 32);
  const std::vector<uint32_t> frame = Step();
  // The handler's clear colour on every pixel shows that it ran and that nothing was drawn over
  // it; ASSERT stops at the first wrong pixel.
  for (uint32_t pixel : frame) ASSERT_EQ(pixel, 0xFF202020u);
}

}  // namespace
