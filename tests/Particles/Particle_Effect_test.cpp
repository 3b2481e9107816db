// Ready-made effects: the step scale at several frame rates, a medium
// explosion's particles, and kinds past the last.
#include "Common/RunnerState.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_State.h"
#include "Common/RunnerState.h"
#include "Particles/ParticleFixture.h"

namespace {

// Adds to the particle fixture the two inputs of the step scale that its tests change: the frames
// counted in the last second and the timer's target rate. Both are reset before the base teardown
// runs.
class EffectTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    m_savedFrames = g_FramesLastSecond;
  }
  void TearDown() override {
    m_framesLastSecond.Set(m_savedFrames);
    // The target is set to a fixed 30 and not to a saved value, so every test here leaves the same
    // rate behind.
    FrameTimer::SetFPS(30);
    ParticleTest::TearDown();
  }
  int32_t m_savedFrames = 0;
  ScopedSwitch<int32_t> m_framesLastSecond{g_FramesLastSecond};
};

// The scale is 30 over the rate, at most 1. The counted frames replace the target only when they
// fall well below it: 40 against 60 gives 30 / 40 = 0.75, but 55 against 60 still gives 0.5. At 20
// the quotient 1.5 is cut to 1.
TEST_F(EffectTest, TheStepScaleFollowsTheTargetAndTheFramesCounted) {
  ScopedSwitch framesLastSecond(g_FramesLastSecond);
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  const struct {
    double target;
    int32_t counted;
    float scale;
  } kCases[] = {{30, 30, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 20, 1}, {25, 60, 1}, {60, 55, 0.5f},
                {60.9, 60, 0.5f}, {1e12, 60, 0.5f}};  // a target past 32 bits is still far above the frames counted
  for (const auto& c : kCases) {
    FrameTimer::SetFPS(c.target);
    framesLastSecond.Set(c.counted);
    EXPECT_FLOAT_EQ(Effect_StepScale(), c.scale) << c.target << " " << c.counted;
  }
  // With this switch off the rate comes from the current room, and none is set.
  dataVersion2.Set(false);
  EXPECT_EQ(Effect_StepScale(), 1) << "no room: no speed";
}

TEST_F(EffectTest, AMediumExplosionAtThirtyFramesMakesTwentyAndOneBlack) {
  ScopedSwitch framesLastSecond(g_FramesLastSecond, 30);
  Effect_Create(false, EF_EXPLOSION, 50, 60, 1, 0x00FF00);
  const int32_t above = Effect_AboveSystem();
  ASSERT_EQ(ParticleSystem_CountParticles(above), 21);
  for (int i = 0; i < 20; ++i) {
    const PartParticle& p = Particle(above, i);
    EXPECT_EQ(p.colour, 0x00FF00u);
    EXPECT_TRUE(p.life >= 12 && p.life < 17) << p.life;
  }
  // The black particle is made last, so it sits at index 20 after the twenty coloured ones.
  EXPECT_EQ(Particle(above, 20).colour, 0u);
  EXPECT_EQ(Particle(above, 20).life, 17);
  EXPECT_EQ(ParticleType_CountUsed(), 35);
  EXPECT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000) << "without the layer model";
  EXPECT_EQ(ParticleSystem_Get(above)->depth, -100000);

  Effect_Create(true, 12, 0, 0, 1, 0);
  EXPECT_EQ(ParticleSystem_CountParticles(Effect_BelowSystem()), 0);
  Effect_ClearAll();
  EXPECT_EQ(ParticleSystem_CountParticles(above), 0);
  EXPECT_TRUE(ParticleSystem_Exists(above));
}

// Rain and snow live for a share of the room's height over the step scale:
// a tall room at half scale keeps a life within 32 bits.
TEST_F(EffectTest, RainAndSnowLiveForTheRoomsHeightWithinThirtyTwoBits) {
  // The room is declared before the switch that points at it, so the switch is undone first.
  CRoomDef room;
  room.width = 640;
  room.speed = 60;
  ScopedSwitch<CRoomDef*> current(g_CurrentRoom, &room);
  ScopedSwitch framesLastSecond(g_FramesLastSecond, 60);  // s = 0.5
  const struct {
    // Rain lives for a fifth of the height over the scale, 96 / 0.5 = 192, and snow for half of
    // it, 240 / 0.5 = 480. INT32_MAX as a float rounds up to 2^31, which no longer fits.
    int32_t kind, height, life;
  } kCases[] = {{EF_RAIN, 480, 192}, {EF_SNOW, 480, 480}, {EF_SNOW, INT32_MAX, INT32_MAX}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.height);
    room.height = c.height;
    // Without this the counts of 9 and 7 would add up over the cases.
    Effect_ClearAll();
    Effect_Create(false, c.kind, 0, 0, 2, 0xFFFFFF);
    const int32_t above = Effect_AboveSystem();
    ASSERT_EQ(ParticleSystem_CountParticles(above), c.kind == EF_RAIN ? 9 : 7);
    for (int32_t i = 0; i < ParticleSystem_CountParticles(above); ++i) {
      const PartParticle& p = Particle(above, i);
      EXPECT_EQ(p.life, c.life);
      const float left = c.kind == EF_RAIN ? 0 : -60;
      EXPECT_TRUE(p.x >= left && p.x < left + 640 * 1.2f) << p.x;
      EXPECT_TRUE(p.y >= -30 && p.y < -10) << p.y;
    }
  }
}

}  // namespace
