// The step as it is written for speed against the plain three-phase step
// (ageing with spawns and compaction, then motion over every particle, then
// appearance over every particle, with the C library's cosine and sine):
// two systems built alike, each step run once each way from the same
// random state, every particle's state compared bit for bit. And the
// motion's cosine and sine against the C library's on a sweep of angles.
#include <cmath>
#include <cstring>
#include <limits>

#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Particle/Particle_Math.h"
#include "Files/Particle/Particle_Trig.h"
#include "Particles/ParticleFixture.h"

namespace {

// The reference cosine: the library works in double and the result is rounded to float. The sweep
// at the end holds Particle_CosSin to these exact bits.
float LibCos(float degrees) { return static_cast<float>(std::cos(static_cast<double>(degrees * PARTICLE_RADIANS))); }
float LibSin(float degrees) { return static_cast<float>(std::sin(static_cast<double>(degrees * PARTICLE_RADIANS))); }

// Turns a spawn setting into a count. Zero or more is taken as it is and draws no random number; a
// negative n draws once and gives 1 with a chance of one in -n. For -20 a draw below 0.05 gives 1.
// The number of draws matters, because the test compares the random state after each step.
int32_t Spawns(int32_t n) {
  if (n >= 0) return n;
  // The sign is changed in double, where even the lowest 32-bit value can be negated.
  return static_cast<int64_t>(Random_Real(1.0) * -static_cast<double>(n)) == 0 ? 1 : 0;
}

// Ages the particles, spawns for death and step, then closes the gaps. Particles spawned by those
// present at the start are aged in the same pass, but what they spawn in turn waits for the next
// step.
void PlainAge(int32_t system) {
  PartSystem* s = ParticleSystem_Get(system);
  const int32_t start = s->count;
  int32_t end = -1;
  for (int32_t i = 0;; ++i) {
    // The end is fixed once, when the pass reaches the first new particle. With 3 at the start
    // that spawn 2, it becomes 5: particles 3 and 4 are aged, and anything they add from 5 on is
    // not.
    if (i >= start && end < 0) end = s->count;
    if (i >= (i < start ? s->count : end)) break;
    PartParticle* p = s->particles[i];
    PartType* t = ParticleType_Get(p->type);
    ++p->age;
    if (p->age >= p->life) {
      // The particle is only marked here, so indexes stay put while the pass is running.
      p->active = 0;
      if (t) {
        const int32_t n = Spawns(t->deathNumber);
        if (n > 0) ParticleSystem_CreateParticles(system, p->x, p->y, t->deathType, n);
      }
    }
    if (p->active && t) {
      const int32_t n = Spawns(t->stepNumber);
      // The draw above comes before the test for the particle's own type. A type that names itself
      // spawns nothing but still uses up its random number.
      if (n > 0 && t->stepType != p->type) ParticleSystem_CreateParticles(system, p->x, p->y, t->stepType, n);
    }
    s = ParticleSystem_Get(system);
  }
  int32_t kept = 0;
  // Survivors are copied down into the lowest slots in their old order. The contents move and the
  // pointers in the table stay.
  for (int32_t i = 0; i < s->count; ++i)
    if (s->particles[i]->active) *s->particles[kept++] = *s->particles[i];
  s->count = kept;
}

// Changes the stored speed, direction and angle, bends the motion by gravity, then adds wiggle to
// the position alone. The sums follow a fixed order because the results are compared bit for bit.
void PlainMove(PartParticle* p, const PartType* t) {
  p->speed += t->speedIncrement;
  if (p->speed < 0) p->speed = 0;
  p->direction += t->directionIncrement;
  p->angle += t->orientationIncrement;
  const float g = t->gravityAmount;
  if (g != 0) {
    float vx = p->speed * LibCos(p->direction) + g * LibCos(t->gravityDirection);
    // Screen y grows downwards while directions turn counter-clockwise, hence the minus signs.
    float vy = -p->speed * LibSin(p->direction) - g * LibSin(t->gravityDirection);
    if (vx != 0) {
      float a = static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / M_PI);
      // Turns the angle back into that sense: equal parts right and down give 45 degrees, which
      // becomes 315. With no horizontal part the branches below pick 270 for down and 90 for up,
      // and no motion at all keeps the old direction.
      p->direction = a > 0 ? 360 - a : -a;
    } else if (vy > 0) {
      p->direction = 270;
    } else if (vy < 0) {
      p->direction = 90;
    }
    // Brings a kept direction back into one turn, so 370 becomes 10.
    p->direction -= 360 * std::floor(p->direction / 360);
    p->speed = static_cast<float>(std::sqrt(static_cast<double>(vx * vx + vy * vy)));
  }
  // The seed shifts the phase, so particles of one age need not sway together. At age 10 with seed
  // 9 the phases are 37 % 24 = 13 here and 46 % 20 = 6 for the speed. Neither wiggle is written
  // back to the particle.
  const float d = p->direction + Particle_Triangle((p->age + 3 * p->seed) % 24, 6) * t->directionWiggle;
  const float sp = p->speed + Particle_Triangle((p->age + 4 * p->seed) % 20, 5) * t->speedWiggle;
  p->x += LibCos(d) * sp;
  p->y -= LibSin(d) * sp;
}

void PlainAppear(PartParticle* p, const PartType* t) {
  p->size += t->sizeIncrement;
  if (p->size < 0) p->size = 0;
  const float age = static_cast<float>(p->age), life = static_cast<float>(p->life);
  if (t->colourMode == 1) {
    p->colour = Colour_Merge(t->colour[0], t->colour[1], std::min(1.0f, age / life));
  } else if (t->colourMode == 2) {
    // Three colours share the life in two halves. At age 45 of 60 the factor is 1.5, so the result
    // lies halfway between the second and third colour.
    const float f = std::min(2.0f, 2 * age / life);
    p->colour = f < 1 ? Colour_Merge(t->colour[0], t->colour[1], f) : Colour_Merge(t->colour[1], t->colour[2], f - 1);
  }
  // A life below 1 would divide by zero, so it takes the midpoint, where the alpha is exactly
  // alpha2. At age 15 of 60 the value is 0.5, the mean of alpha1 and alpha2.
  const float h = p->life < 1 ? 1.0f : 2 * age / life;
  p->alpha = h < 1 ? (1 - h) * t->alpha1 + h * t->alpha2 : (h - 1) * t->alpha3 + (2 - h) * t->alpha2;
}

// Runs each phase over all particles before the next. Emitters come last, so what they stream
// neither ages nor moves until the following step. Particles whose type is gone skip motion and
// appearance but still age.
void PlainUpdate(int32_t system) {
  PlainAge(system);
  PartSystem* s = ParticleSystem_Get(system);
  for (int32_t i = 0; i < s->count; ++i)
    if (const PartType* t = ParticleType_Get(s->particles[i]->type)) PlainMove(s->particles[i], t);
  for (int32_t i = 0; i < s->count; ++i)
    if (const PartType* t = ParticleType_Get(s->particles[i]->type)) PlainAppear(s->particles[i], t);
  for (int32_t k = 0; k < s->emitterCount; ++k) {
    const PartEmitter* e = s->emitters[k];
    if (e && e->inUse && e->streamNumber != 0) ParticleEmitter_Burst(system, k, e->streamType, e->streamNumber);
  }
}

// Field by field, so that padding does not count; floats by their bits.
void ExpectSame(const PartParticle& a, const PartParticle& b, int step, int32_t i) {
  // Comparing bits tells 0 from -0 and lets a NaN equal itself, which a float comparison would
  // not.
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  const uint32_t ours[] = {a.active,         uint32_t(a.type),      uint32_t(a.age),   uint32_t(a.life),
                           bits(a.x),        bits(a.y),             bits(a.speed),     bits(a.direction),
                           bits(a.angle),    a.colour,              bits(a.alpha),     bits(a.size),
                           uint32_t(a.frameOffset), uint32_t(a.seed)};
  const uint32_t plain[] = {b.active,         uint32_t(b.type),      uint32_t(b.age),   uint32_t(b.life),
                            bits(b.x),        bits(b.y),             bits(b.speed),     bits(b.direction),
                            bits(b.angle),    b.colour,              bits(b.alpha),     bits(b.size),
                            uint32_t(b.frameOffset), uint32_t(b.seed)};
  for (size_t f = 0; f < std::size(ours); ++f)
    ASSERT_EQ(ours[f], plain[f]) << "step " << step << ", particle " << i << ", field " << f;
}

// Types that move, wiggle, fall, change colour and spawn on step and death;
// emitters that stream them, one with a chance per step.
void Build(int32_t s, const int32_t* types) {
  const int32_t e = ParticleEmitter_Create(s), f = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 0, 800, 0, 600, PS_SHAPE_ELLIPSE, PT_DISTR_GAUSSIAN);
  ParticleEmitter_SetStream(s, e, types[0], 3);
  ParticleEmitter_SetRegion(s, f, 100, 300, 50, 80, PS_SHAPE_DIAMOND, PT_DISTR_INVGAUSSIAN);
  ParticleEmitter_SetStream(s, f, types[1], -3);
  ParticleSystem_CreateParticles(s, 400, 300, types[2], 200);
}

// The four types feed each other through death and step spawns, which keeps both systems busy with
// mixed types and slots that are freed and filled again.
TEST_F(ParticleTest, TheStepMatchesThePlainThreePhaseStepOverALongRun) {
  int32_t types[4];
  for (int32_t& t : types) t = ParticleType_Create();
  ParticleType_SetLife(types[0], 30, 90);
  ParticleType_SetSpeed(types[0], 0.5f, 3, -0.01f, 0.3f);
  ParticleType_SetDirection(types[0], 0, 360, 1.5f, 7);
  ParticleType_SetOrientation(types[0], 0, 360, 2, 5, true);
  ParticleType_SetColour3(types[0], 0x102030, 0xF0E0D0, 0x00FF00);
  ParticleType_SetAlpha3(types[0], 1, 0.3f, 0);
  ParticleType_SetSize(types[0], 0.5f, 2, -0.01f, 0.2f);
  ParticleType_SetDeath(types[0], -2, types[3]);
  ParticleType_SetLife(types[1], 10, 200);
  ParticleType_SetSpeed(types[1], 0, 4, 0.02f, 0);
  ParticleType_SetDirection(types[1], 80, 100, 0, 0);
  ParticleType_SetGravity(types[1], 0.2f, 270);
  ParticleType_SetColour2(types[1], 0x0000FF, 0xFFFF00);
  ParticleType_SetStep(types[1], -20, types[3]);
  ParticleType_SetLife(types[2], 100, 400);
  ParticleType_SetSpeed(types[2], 1, 2, 0, 1);
  ParticleType_SetDirection(types[2], 0, 360, -3, 20);
  ParticleType_SetGravity(types[2], 0.05f, 45);
  ParticleType_SetColourMix(types[2], 0x123456, 0x654321);
  ParticleType_SetDeath(types[2], 2, types[0]);
  ParticleType_SetLife(types[3], 5, 15);
  ParticleType_SetSpeed(types[3], 2, 6, -0.2f, 0.5f);
  ParticleType_SetDirection(types[3], 0, 360, 0, 30);
  ParticleType_SetColourHSV(types[3], 0, 255, 100, 255, 200, 255);
  ParticleType_SetAlpha2(types[3], 1, 0);
  ParticleType_SetStep(types[3], -10, types[0]);  // spawns of the pass's spawns wait a step

  const int32_t ours = ParticleSystem_Create(-1, true), plain = ParticleSystem_Create(-1, true);
  RandomState start;
  Random_GetState(&start);
  Build(ours, types);
  Random_SetState(&start);
  Build(plain, types);
  int64_t seen = 0;
  for (int step = 1; step <= 1000; ++step) {
    RandomState before, afterOurs, afterPlain;
    Random_GetState(&before);
    ParticleSystem_Update(ours);
    Random_GetState(&afterOurs);
    // Rewinds the generator so the plain step sees the same draws. Its end state then serves the
    // next step, after the check that both ways ended alike.
    Random_SetState(&before);
    PlainUpdate(plain);
    Random_GetState(&afterPlain);
    ASSERT_EQ(std::memcmp(&afterOurs, &afterPlain, sizeof afterOurs), 0) << "the same draws, step " << step;
    const PartSystem& a = *ParticleSystem_Get(ours);
    const PartSystem& b = *ParticleSystem_Get(plain);
    ASSERT_EQ(a.count, b.count) << "step " << step;
    for (int32_t i = 0; i < a.count; ++i) {
      ExpectSame(*a.particles[i], *b.particles[i], step, i);
      // A fatal failure in the helper only leaves the helper, so the test has to stop itself.
      if (HasFatalFailure()) return;
    }
    seen += a.count;
  }
  // Guards against a run that dies out early and passes with little compared.
  EXPECT_GT(seen, 200000) << "the run kept many particles alive: " << seen;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ParticleCosSin, RoundsAsTheLibraryDoesOverASweepOfAngles) {
  // Every float in a span, and strides over wide ones; near the axes the
  // values pass close to 0 and 1, where roundings are the hardest.
  const struct {
    float from, to;
    int steps;  // 0: every float from..to
  } kSpans[] = {
      {-1.0f, 1.0f, 1000000}, {89.99f, 90.01f, 0}, {179.99f, 180.01f, 0},
      {-360.5f, 360.5f, 500000}, {-1e5f, 1e5f, 500000}, {-5.7e7f, 5.7e7f, 100000},
  };
  int64_t checked = 0;
  for (const auto& span : kSpans) {
    float d = span.from;
    for (int k = 0; d <= span.to; ++k) {
      const ParticleCosSin cs = Particle_CosSin(d);
      ASSERT_TRUE(SameBits(cs.c, LibCos(d)) && SameBits(cs.s, LibSin(d))) << d;
      ++checked;
      // Strided angles are computed from the index, so rounding errors do not pile up. In the
      // other spans the next float is taken towards a point beyond the end; aiming at the end
      // itself would never step past it, and the loop would not finish.
      d = span.steps ? span.from + (span.to - span.from) * float(k + 1) / float(span.steps)
                     : std::nextafter(d, span.to + 1);
    }
  }
  EXPECT_GT(checked, 2000000);
  const float kOdd[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
  for (float d : kOdd) {
    const ParticleCosSin cs = Particle_CosSin(d);
    EXPECT_TRUE(SameBits(cs.c, LibCos(d)) && SameBits(cs.s, LibSin(d))) << d;
  }
  // NaN is only tested for being NaN, not for its bits.
  const ParticleCosSin nan = Particle_CosSin(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(nan.c) && std::isnan(nan.s));
}

}  // namespace
