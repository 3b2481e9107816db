// One game step: the event phases in their order, a room change ending the
// step at the next check, the image animation with its wrap and event, and
// the end of a path only for instances older than the step.
#include <gtest/gtest.h>

#include "Files/Particle/Particle_Main.h"
#include "Files/Path/Path_Main.h"
#include "Run/RunFixture.h"

namespace {

using Names = std::vector<std::string>;

class StepTest : public RunTest {
 protected:
  void TearDown() override {
    Path_FreeAll();
    RunTest::TearDown();
  }
  // Path 0: four pixels along x.
  static void AddPath() {
    CMotionPath* path = Path_Get(Path_Add());
    path->SetClosed(false);
    path->AddPoint(0, 0, 100);
    path->AddPoint(4, 0, 100);
  }
};

TEST_F(StepTest, BeginStepAlarmStepAndEndStepRunInThatOrder) {
  Start(GameJson_Instance(kObjA, kFirst));
  Find(kFirst)->SetAlarm(0, 1);
  const int32_t frames = g_RoomFrameCount;
  Run_Step();
  EXPECT_EQ(Handlers_Names(), (Names{"objA_Step_1", "objA_Alarm_0", "objA_Step_0", "objA_Step_2"}));
  g_HandlerCalls.clear();
  Run_Step();
  EXPECT_EQ(Handlers_Names(), (Names{"objA_Step_1", "objA_Step_0", "objA_Step_2"})) << "an alarm fires once";
  EXPECT_EQ(g_RoomFrameCount, frames + 2);
}

TEST_F(StepTest, ARoomChangeInTheBeginStepEndsTheStep) {
  Start(GameJson_Instance(kObjA, kFirst, R"(, "x": 5)"));
  CInstance* a = Find(kFirst);
  a->hspeed = 3;
  Find(kFirst)->SetAlarm(0, 1);
  Handlers_SetHook("objA_Step_1", [](CInstance*, CInstance*) { Command_RoomGoto(1); });
  Run_Step();
  EXPECT_EQ(Handlers_Names(), (Names{"objA_Step_1"}));
  EXPECT_EQ(g_PendingRoom, 1);
  EXPECT_EQ(a->x, 5) << "no motion either";
  EXPECT_EQ(g_RoomIndex, 0) << "the frame changes the room, not the step";
}

// The particle systems advance after the end step's check: a room change
// asked for there leaves a streaming system as it was.
TEST_F(StepTest, ARoomChangeInTheEndStepComesBeforeTheParticlesAdvance) {
  Start(GameJson_Instance(kObjA, kFirst));
  Particle_Init();
  const int32_t type = ParticleType_Create();
  ParticleType_SetLife(type, 100, 100);
  const int32_t system = ParticleSystem_Create(-1, false);
  const int32_t emitter = ParticleEmitter_Create(system);
  ParticleEmitter_SetRegion(system, emitter, 0, 0, 0, 0, PS_SHAPE_RECTANGLE, PT_DISTR_LINEAR);
  ParticleEmitter_SetStream(system, emitter, type, 1);
  Run_Step();
  EXPECT_EQ(ParticleSystem_CountParticles(system), 1) << "a step that gets to the end streams one";
  Handlers_SetHook("objA_Step_2", [](CInstance*, CInstance*) { Command_RoomGoto(1); });
  Run_Step();
  EXPECT_EQ(ParticleSystem_CountParticles(system), 1);
  EXPECT_EQ(g_PendingRoom, 1);
  Particle_FreeAll();
}

TEST_F(StepTest, LayersMoveByTheirSpeedsInEveryStep) {
  Start(GameJson_Instance(kObjA, kFirst));
  CRoomLayer* layer = Layer_GetById(g_CurrentRoom, Find(kFirst)->layerId);
  ASSERT_NE(layer, nullptr);
  layer->hspeed = 2;
  layer->vspeed = -0.5f;
  Run_Step();
  Run_Step();
  EXPECT_EQ(layer->x, 4);
  EXPECT_EQ(layer->y, -1);
}

TEST_F(StepTest, MotionMovesByTheSpeedsAfterFrictionAndKeepsThePreviousPosition) {
  Start(GameJson_Instance(kObjA, kFirst, R"(, "x": 10, "y": 20)"));
  CInstance* a = Find(kFirst);
  a->SetHSpeed(4);
  a->friction = 1;
  Run_Step();
  EXPECT_EQ(a->xprevious, 10);
  EXPECT_EQ(a->x, 13);
  EXPECT_EQ(a->y, 20);
}

// The box sprite has 4 frames; objA has none, and sprite 1 is one without
// frames. With no frame there is no animation to end: an instance without
// one would otherwise get the event in every step.
TEST_F(StepTest, TheAnimationWrapsOverTheFrameCountWithItsEvent) {
  Start(GameJson_Instance(kObjA, kFirst));
  CSprite empty;
  empty.frameCount = 0;
  empty.playbackSpeed = 1;
  empty.speedType = SPRITE_SPEED_FRAMES_PER_GAME_FRAME;
  Sprite_Register(1, &empty);
  CInstance* a = Find(kFirst);
  struct Case {
    int32_t sprite;
    float speed, index, expected;
    bool event;
  };
  const Case cases[] = {
      {0, -1, 0, 3, true}, {0, 1, 3, 0, true}, {0, 0.5f, 1, 1.5f, false}, {0, 2, 3.5f, 1.5f, true},
      {-1, 1, 5, 6, false},  // no sprite: no frames to wrap over
      {1, 1, 5, 6, false},   // nor a sprite without frames
  };
  for (const Case& c : cases) {
    g_HandlerCalls.clear();
    a->SetSpriteIndex(c.sprite);
    a->image_speed = c.speed;
    a->image_index = c.index;
    Instance_AdvanceAnimation(a);
    EXPECT_EQ(a->image_index, c.expected) << c.speed << " from " << c.index;
    EXPECT_EQ(Handlers_Names() == Names{"objA_Other_7"}, c.event) << c.speed << " from " << c.index;
  }
  a->SetSpriteIndex(-1);
  Sprite_Register(1, nullptr);
}

TEST_F(StepTest, OnlyInstancesOlderThanTheStepGetTheEndOfTheirPath) {
  Start(GameJson_Instance(kObjA, kFirst));
  AddPath();  // after the load, which empties the path table
  Find(kFirst)->StartPath(0, 100, 1, 0, true, 0);
  CInstance* made = nullptr;
  Handlers_SetHook("objA_Step_0", [&](CInstance* self, CInstance*) {
    if (made || self->id != kFirst) return;
    made = Command_InstanceCreateDepth(kObjA, 0, 0, 0, nullptr);
    made->StartPath(0, 100, 1, 0, true, 0);
  });
  Run_Step();
  ASSERT_NE(made, nullptr);
  int ends = 0;
  for (const HandlerCall& c : g_HandlerCalls) {
    if (c.handler != "objA_Other_8") continue;
    ++ends;
    EXPECT_EQ(c.self, kFirst);
  }
  EXPECT_EQ(ends, 1);
}

// In a room with a physics world the world moves the instances on paths,
// when the step began with one on a path: a path started during the step
// moves from the next step on.
TEST_F(StepTest, APhysicsWorldFollowsThePathsTheStepBeganWith) {
  Start(GameJson_Instance(kObjA, kFirst), "", "", R"(, "physics": 1)");
  ASSERT_NE(g_CurrentRoom->physicsWorld, nullptr);
  AddPath();
  Handlers_SetHook("objA_Step_0", [](CInstance* self, CInstance*) {
    if (!self->pathRec) self->StartPath(0, 100, 1, 0, true, 0);
  });
  const auto ends = [] {
    int n = 0;
    for (const HandlerCall& c : g_HandlerCalls) n += c.handler == "objA_Other_8";
    return n;
  };
  Run_Step();
  EXPECT_EQ(ends(), 0) << "no instance was on a path when the step began";
  Run_Step();
  EXPECT_EQ(ends(), 1);
}

}  // namespace
