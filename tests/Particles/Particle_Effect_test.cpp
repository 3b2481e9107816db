// Ready-made effects: the step scale at several frame rates, a medium
// explosion's particles, and kinds past the last.
#include "Common/RunnerState.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Run/Run_State.h"
#include "Particles/ParticleFixture.h"

namespace {

class EffectTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    m_savedFrames = g_FramesLastSecond;
  }
  void TearDown() override {
    m_framesLastSecond.Set(m_savedFrames);
    FrameTimer::SetFPS(30);
    ParticleTest::TearDown();
  }
  int32_t m_savedFrames = 0;
  ScopedSwitch<int32_t> m_framesLastSecond{g_FramesLastSecond};
};

TEST_F(EffectTest, TheStepScaleFollowsTheTargetAndTheFramesCounted) {
  ScopedSwitch framesLastSecond(g_FramesLastSecond);
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  const struct {
    double target;
    int32_t counted;
    float scale;
  } kCases[] = {{30, 30, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 20, 1}, {25, 60, 1}, {60, 55, 0.5f}};
  for (const auto& c : kCases) {
    FrameTimer::SetFPS(c.target);
    framesLastSecond.Set(c.counted);
    EXPECT_FLOAT_EQ(Effect_StepScale(), c.scale) << c.target << " " << c.counted;
  }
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

}  // namespace
