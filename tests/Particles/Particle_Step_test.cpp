// One step of a system: colour and alpha over life, gravity, spawn rates
// on a seeded generator, the end of mutually spawning types, the same-type
// spawn error, and requests past the 32-bit particle count.
#include <climits>
#include <cmath>

#include "Files/Graphics/Graphics_Colour.h"
#include "Particles/ParticleFixture.h"

namespace {

void Update(int32_t s, int steps) {
  for (int i = 0; i < steps; ++i) ParticleSystem_Update(s);
}

TEST_F(ParticleTest, ThreeColoursAndThreeAlphasFollowTheAge) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  // Equal bounds fix the life at 10 steps, so the age fraction after n steps is exactly n / 10.
  ParticleType_SetLife(t, 10, 10);
  ParticleType_SetColour3(t, 0x000000, 0x0000FF, 0xFF0000);
  ParticleType_SetAlpha3(t, 1, 0.5f, 0);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  // The first half of the life blends colours one and two, the second half colours two and three.
  // At step 2 the fraction is 0.2, which is 0.2 / 0.5 = 0.4 of the first half: red is 0.4 x 255 =
  // 102 (0x66) and alpha 1 - 0.4 x 0.5 = 0.8. Red sits in the low byte and blue in the high one.
  const struct {
    int steps;
    uint32_t colour;
    float alpha;
  } kCases[] = {
      {2, 0x000066, 0.8f},  // 0.4 of the way from black to red
      {5, 0x0000FF, 0.5f},  // half-life: the second colour and alpha
      {8, 0x990066, 0.2f},  // 0.6 of the way from red to blue
  };
  int done = 0;
  for (const auto& c : kCases) {
    // The cases give steps counted from creation, so just the difference to the previous case is
    // run: 2, then 3, then 3.
    Update(s, c.steps - done);
    done = c.steps;
    EXPECT_EQ(Particle(s, 0).colour, c.colour) << "step " << c.steps;
    EXPECT_NEAR(Particle(s, 0).alpha, c.alpha, 1e-6) << "step " << c.steps;
  }
  Update(s, 2);
  EXPECT_EQ(ParticleSystem_CountParticles(s), 0) << "gone when its age reaches its life";
}

TEST_F(ParticleTest, ACreationColourStaysInOneColourModesAndGoesInTwoColourModes) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t one = ParticleType_Create(), two = ParticleType_Create();
  ParticleType_SetColour1(one, 0x123456);
  ParticleType_SetColour2(two, 0x000000, 0x0000FF);
  ParticleType_SetLife(two, 10, 10);
  ParticleSystem_CreateParticlesColour(s, 0, 0, one, 0xABCDEF, 1);
  ParticleSystem_CreateParticlesColour(s, 0, 0, two, 0xABCDEF, 1);
  // Both particles start with the colour they were created with; the difference shows after an
  // update. A type with two colours computes the colour anew from the age, here 1 / 10 of the way
  // from 0 to 0xFF, and the creation colour is lost.
  EXPECT_EQ(Particle(s, 1).colour, 0xABCDEFu);
  ParticleSystem_Update(s);
  EXPECT_EQ(Particle(s, 0).colour, 0xABCDEFu);
  EXPECT_EQ(Particle(s, 1).colour, Colour_Merge(0, 0xFF, 0.1));
}

TEST_F(ParticleTest, GravityAddsItsAmountEveryStep) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  const float g = 0.5f;
  ParticleType_SetGravity(t, g, 270);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  // Gravity is added to the speed before the particle moves, so the first step already covers g.
  // The distances add up as 0.5, then 0.5 + 1 = 1.5, then 1.5 + 1.5 = 3.
  const float kSpeed[] = {g, 2 * g, 3 * g}, kY[] = {g, 3 * g, 6 * g};
  for (int k = 0; k < 3; ++k) {
    ParticleSystem_Update(s);
    const PartParticle& p = Particle(s, 0);
    EXPECT_NEAR(p.speed, kSpeed[k], 1e-5) << "step " << k + 1;
    EXPECT_NEAR(p.direction, 270, 1e-3);
    EXPECT_NEAR(p.y, kY[k], 1e-5) << "down the screen";
    EXPECT_NEAR(p.x, 0, 1e-5);
  }
}

TEST_F(ParticleTest, NegativeSpawnNumbersAreChancesAndASeedRepeatsThem) {
  // A run seeds the generator, builds its records from nothing and frees them at the end, so a
  // second run makes the same draws and must return the same count.
  auto deathSpawns = [] {
    Random_SetSeed(77);
    int32_t s = ParticleSystem_Create(-1, true);
    int32_t t = ParticleType_Create(), child = ParticleType_Create();
    // A life of one step makes all 4000 parents die in the single update below. What is left to
    // count is their children, about 4000 / 4 = 1000.
    ParticleType_SetLife(t, 1, 1);
    ParticleType_SetDeath(t, -4, child);
    ParticleSystem_CreateParticles(s, 0, 0, t, 4000);
    ParticleSystem_Update(s);
    int32_t n = ParticleSystem_CountParticles(s);
    ParticleSystem_Destroy(s);
    ParticleType_FreeAll();
    return n;
  };
  const int32_t deaths = deathSpawns();
  EXPECT_GT(deaths, 850);
  EXPECT_LT(deaths, 1150) << "about one in four";
  EXPECT_EQ(deathSpawns(), deaths);

  auto streamed = [] {
    Random_SetSeed(99);
    int32_t s = ParticleSystem_Create(-1, true);
    int32_t t = ParticleType_Create();
    // The life is far longer than the 2000 updates, so no particle dies and the count equals the
    // number of spawns, about 2000 / 10 = 200.
    ParticleType_SetLife(t, 100000, 100000);
    int32_t e = ParticleEmitter_Create(s);
    ParticleEmitter_SetRegion(s, e, 0, 10, 0, 10, PS_SHAPE_ELLIPSE, PT_DISTR_GAUSSIAN);
    ParticleEmitter_SetStream(s, e, t, -10);
    Update(s, 2000);
    int32_t n = ParticleSystem_CountParticles(s);
    for (int32_t i = 0; i < n; ++i) {
      const PartParticle& p = Particle(s, i);
      // The region is 10 by 10, so its ellipse is a circle of radius 5 about (5, 5). The extra
      // 0.0001 allows for float rounding.
      EXPECT_LE(std::hypot(p.x - 5, p.y - 5), 5.0001) << "inside the ellipse";
    }
    ParticleSystem_Destroy(s);
    ParticleType_FreeAll();
    return n;
  };
  const int32_t streams = streamed();
  EXPECT_GT(streams, 150);
  EXPECT_LT(streams, 250) << "about one in ten";
  EXPECT_EQ(streamed(), streams);
}

TEST_F(ParticleTest, TypesThatStepSpawnEachOtherEndThePass) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_SetStep(a, 1, b);
  ParticleType_SetStep(b, 1, a);
  ParticleSystem_CreateParticles(s, 0, 0, a, 1);
  ParticleSystem_Update(s);
  // a spawns b, aged in the pass; b's spawn waits for the next update.
  ASSERT_EQ(ParticleSystem_CountParticles(s), 3);
  EXPECT_EQ(Particle(s, 1).age, 1);
  EXPECT_EQ(Particle(s, 2).age, 0);
  ParticleSystem_Update(s);
  // The count triples again: the three particles spawn three, and those spawn three more, which
  // wait as before.
  EXPECT_EQ(ParticleSystem_CountParticles(s), 9);
}

TEST_F(ParticleTest, AParticleCannotStepSpawnItsOwnType) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  ParticleType_SetStep(t, 2, t);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  ParticleSystem_Update(s);
  // The step asks for two new particles, but none is added and the parent stays.
  EXPECT_EQ(ParticleSystem_CountParticles(s), 1);
  EXPECT_NE(m_console.text.find("a particle cannot spawn another of the same type"), std::string::npos)
      << m_console.text;
}

TEST_F(ParticleTest, ParticlesOfADestroyedTypeStayStillAgeAndGo) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 2, 2, 0, 0);
  ParticleType_SetLife(t, 3, 3);
  ParticleSystem_CreateParticles(s, 0, 0, t, 2);
  // The type goes before the first update, so its speed of 2 never moves a particle and x stays 0.
  // The life of 3 still holds: two updates leave both particles, the third removes them.
  ParticleType_Destroy(t);
  Update(s, 2);
  EXPECT_EQ(ParticleSystem_CountParticles(s), 2);
  EXPECT_EQ(Particle(s, 0).x, 0);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_CountParticles(s), 0);
}

TEST_F(ParticleTest, RequestsPastTheThirtyTwoBitCountMakeNothing) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  int32_t e = ParticleEmitter_Create(s);
  // One particle has to exist first. INT_MAX alone fits in 32 bits; 1 + INT_MAX does not.
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  const PartSystem& r = *ParticleSystem_Get(s);
  const int32_t capacity = r.capacity;
  m_console.text.clear();
  ParticleSystem_CreateParticles(s, 0, 0, t, INT_MAX);
  ParticleEmitter_Burst(s, e, t, INT_MAX);
  EXPECT_EQ(r.count, 1);
  // An unchanged capacity shows that the request is turned down before the array grows.
  EXPECT_EQ(r.capacity, capacity);
  EXPECT_NE(m_console.text.find("part_particles_create :: too many particles"), std::string::npos);
  EXPECT_NE(m_console.text.find("part_emitter_burst :: too many particles"), std::string::npos);
}

// The smallest integer is a chance like any other negative number.
TEST_F(ParticleTest, BurstsAndStreamsOfTheSmallestIntegerAreChances) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  int32_t e = ParticleEmitter_Create(s);
  // Negating INT32_MIN gives 2147483648, one more than an int32_t can hold, so the chance cannot
  // be worked out by a plain 32-bit negation.
  ParticleEmitter_Burst(s, e, t, INT32_MIN);
  ParticleEmitter_SetStream(s, e, t, INT32_MIN);
  ParticleSystem_Update(s);
  // The burst can add one particle at most, and so can the stream in its one update.
  EXPECT_LE(ParticleSystem_CountParticles(s), 2);
  ParticleType_SetLife(t, 1, 1);
  ParticleType_SetDeath(t, INT32_MIN, t);
  ParticleType_SetStep(t, INT32_MIN, ParticleType_Create());
  Update(s, 3);
  EXPECT_LE(ParticleSystem_CountParticles(s), 8);
}

TEST_F(ParticleTest, CreationGrowsTheArrayByAHundredAndABurstByWhatItNeeds) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 0, 10, 0, 10, PS_SHAPE_RECTANGLE, PT_DISTR_LINEAR);
  // The rows build on each other, so their order matters. Single creation adds 100 places whenever
  // the array is full, so one particle on top of 300 gives 400. The burst needs 301 + 150 = 451
  // places and gets just those, which leaves the array full, and the next particle raises it to
  // 551.
  const struct {
    bool burst;
    int32_t number, count, capacity;
  } kSteps[] = {
      {false, 250, 250, 300},  // full at 0, 100 and 200
      {false, 50, 300, 300},   {false, 1, 301, 400},
      {true, 150, 451, 451},   // exactly what the burst needs
      {false, 1, 452, 551},
  };
  const PartSystem& r = *ParticleSystem_Get(s);
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.count);
    if (step.burst)
      ParticleEmitter_Burst(s, e, t, step.number);
    else
      ParticleSystem_CreateParticles(s, 0, 0, t, step.number);
    EXPECT_EQ(r.count, step.count);
    EXPECT_EQ(r.capacity, step.capacity);
  }
}

TEST_F(ParticleTest, RandomInRangeDrawsNothingForAnEmptyRange) {
  const struct {
    double min, max;
  } kCases[] = {{3, 3}, {5, 1}, {0, 0}};
  // A maximum at or below the minimum answers the minimum, even for the reversed pair 5 and 1. The
  // generator's index must not move, or such a call would shift all later draws of a seeded run.
  for (const auto& c : kCases) {
    RandomState before, after;
    Random_GetState(&before);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(Particle_RandomInRange(c.min, c.max, d), c.min);
    Random_GetState(&after);
    EXPECT_EQ(before.index, after.index);
  }
  for (int i = 0; i < 200; ++i) {
    const double g = Particle_RandomInRange(10, 20, PT_DISTR_GAUSSIAN);
    const double v = Particle_RandomInRange(10, 20, PT_DISTR_INVGAUSSIAN);
    // The range is half open: 10 may come up, 20 may not.
    EXPECT_TRUE(g >= 10 && g < 20) << g;
    EXPECT_TRUE(v >= 10 && v < 20) << v;
  }
}

}  // namespace
