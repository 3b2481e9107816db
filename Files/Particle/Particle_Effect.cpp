// The twelve ready-made effects. Each recipe sets the fields it lists on
// its type (others keep their values) and makes its particles in the given
// colour. Speeds and per-step changes are scaled by the step scale s and
// lifetimes by 1/s, so the effects look the same above 30 frames a second.
#include "Files/Particle/Particle_Effect.h"

#include <cmath>
#include <cstdint>

#include "Files/Base/Random.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Simulate.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
// Plays effects by setting up particle types and emitting them into one of two long-lived systems,
// one below and one above. Effect_Create first calls Effect_Init, so that both systems and the
// types in g_T exist, then turns the size into an index and passes it with the step scale to the
// recipe for the kind. The types are shared between calls: a recipe writes its settings just
// before emitting, and live particles of that type still consult it when drawn. The systems are
// checked on each call, while the types are made once and kept until Effect_ForgetTypes.
int32_t g_Below = -1;
int32_t g_Above = -1;
bool g_TypesMade = false;

// The types, made in this order.
struct CEffectTypes {
  // Explosion holds an outer and an inner type for each size, in that order, so medium uses
  // entries 2 and 3.
  int32_t explosion[6], ring[3], ellipse[3], firework[3], smoke[3], smokeUp[3], star[3], spark[3], flare[3],
      cloud[3], rain, snow;
};
CEffectTypes g_T;

// 0 small, 2 large, anything else medium.
int SizeIndex(int32_t size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

// To the nearest integer (halves to even), held within 32 bits: a room's
// height over a small step scale may pass them.
int32_t Rounded(float v) {
  const float r = std::nearbyint(v);
  if (r >= 2147483648.0f) return INT32_MAX;
  // The negated test also sends NaN to INT32_MIN, since casting it to an integer is undefined.
  if (!(r > -2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// n / s in single precision, rounded.
int32_t Life(float n, float s) { return Rounded(n / s); }

void FullTurn(int32_t t) { ParticleType_SetOrientation(t, 0, 360, 0, 0, false); }

void Emit(int32_t system, float x, float y, int32_t t, uint32_t colour, int32_t number) {
  ParticleSystem_CreateParticlesColour(system, x, y, t, colour, number);
}

void Explosion(int32_t sys, float x, float y, int k, uint32_t colour, float s) {
  static constexpr float kOuterSize[3][2] = {{0.1f, 0.05f}, {0.3f, 0.1f}, {0.4f, 0.2f}};
  static constexpr float kOuterSpeed[3][2] = {{2, -0.1f}, {4, -0.18f}, {7, -0.2f}};
  static constexpr float kOuterLife[3][2] = {{10, 15}, {12, 17}, {15, 20}};
  static constexpr float kInner[3][3] = {{0.1f, 0.1f, 15}, {0.3f, 0.2f, 17}, {0.4f, 0.4f, 20}};
  int32_t outer = g_T.explosion[2 * k], inner = g_T.explosion[2 * k + 1];
  ParticleType_SetShape(outer, 10);
  FullTurn(outer);
  ParticleType_SetSize(outer, kOuterSize[k][0], kOuterSize[k][0], kOuterSize[k][1] * s, 0);
  ParticleType_SetSpeed(outer, kOuterSpeed[k][0] * s, kOuterSpeed[k][0] * s, kOuterSpeed[k][1] * s, 0);
  ParticleType_SetDirection(outer, 0, 360, 0, 0);
  ParticleType_SetAlpha2(outer, 0.6f, 0);
  // At a step scale of 0.5 the small explosion lives 20 to 30 steps instead of 10 to 15 while
  // moving half as far in each, so it covers about the same ground.
  ParticleType_SetLife(outer, Life(kOuterLife[k][0], s), Life(kOuterLife[k][1], s));
  Emit(sys, x, y, outer, colour, 20);
  ParticleType_SetShape(inner, 10);
  FullTurn(inner);
  ParticleType_SetSize(inner, kInner[k][0], kInner[k][0], kInner[k][1] * s, 0);
  ParticleType_SetAlpha2(inner, 0.8f, 0);
  ParticleType_SetLife(inner, Life(kInner[k][2], s), Life(kInner[k][2], s));
  Emit(sys, x, y, inner, 0, 1);
}

void RingOrEllipse(int32_t sys, float x, float y, int k, uint32_t colour, float s, bool ellipse) {
  static constexpr float kRing[3] = {0.15f, 0.25f, 0.4f}, kEllipse[3] = {0.2f, 0.35f, 0.6f};
  static constexpr float kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
  int32_t t = ellipse ? g_T.ellipse[k] : g_T.ring[k];
  ParticleType_SetShape(t, 6);
  ParticleType_SetAlpha2(t, 1, 0);
  ParticleType_SetSize(t, 0, 0, (ellipse ? kEllipse[k] : kRing[k]) * s, 0);
  if (ellipse) ParticleType_SetScale(t, 1, 0.5f);
  ParticleType_SetLife(t, Life(kLife[k][0], s), Life(kLife[k][1], s));
  Emit(sys, x, y, t, colour, 1);
}

void Firework(int32_t sys, float x, float y, int k, uint32_t colour, float s) {
  static constexpr float kV[3] = {3, 6, 8}, kG[3] = {0.1f, 0.15f, 0.17f};
  static constexpr float kLife[3][2] = {{15, 25}, {20, 30}, {30, 40}};
  static constexpr int32_t kCount[3] = {75, 150, 250};
  int32_t t = g_T.firework[1];
  ParticleType_SetShape(t, 8);
  ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
  ParticleType_SetSpeed(t, 0.5f * s, kV[k] * s, 0, 0);
  ParticleType_SetDirection(t, 0, 360, 0, 0);
  ParticleType_SetAlpha2(t, 1, 0.4f);
  ParticleType_SetLife(t, Life(kLife[k][0], s), Life(kLife[k][1], s));
  ParticleType_SetGravity(t, kG[k] * s, 270);
  Emit(sys, x, y, t, colour, kCount[k]);
}

void Smoke(int32_t sys, float x, float y, int k, uint32_t colour, float s, bool up) {
  static constexpr float kA[3] = {0.2f, 0.4f, 0.4f}, kB[3] = {0.4f, 0.7f, 1}, kL[3] = {25, 30, 50};
  static constexpr int32_t kH[3] = {5, 15, 30}, kCount[3] = {6, 11, 16};
  static constexpr float kUp[3][2] = {{3, 4}, {5, 6}, {6, 7}};
  int32_t t = up ? g_T.smokeUp[k] : g_T.smoke[k];
  ParticleType_SetShape(t, 10);
  // Medium smoke loses 0.01 * 30 = 0.3 over its life, and at scale 0.5 still 0.005 * 60 = 0.3.
  ParticleType_SetSize(t, kA[k], kB[k], -0.01f * s, 0);
  ParticleType_SetAlpha2(t, 0.4f, 0);
  ParticleType_SetLife(t, Life(kL[k], s), Life(kL[k], s));
  if (up) {
    ParticleType_SetSpeed(t, kUp[k][0] * s, kUp[k][1] * s, 0, 0);
    ParticleType_SetDirection(t, 90, 90, 0, 0);
  }
  const int32_t h = kH[k];
  // Particles go out one at a time to give each its own place in a square around (x, y): for
  // medium, both coordinates start 15 lower and gain Random_Int(30). The two random draws are
  // separate statements so that their order, and with it the result for a given random sequence,
  // stays fixed.
  for (int32_t i = 0; i < kCount[k]; ++i) {
    float py = y - h + static_cast<float>(Random_Int(2 * h));  // y is drawn first
    float px = x - h + static_cast<float>(Random_Int(2 * h));
    Emit(sys, px, py, t, colour, 1);
  }
}

void Shine(int32_t sys, float x, float y, int k, uint32_t colour, float s, const int32_t* group, int32_t shape) {
  static constexpr float kA[3] = {0.4f, 0.75f, 1.2f}, kK[3] = {0.02f, 0.03f, 0.04f}, kL[3] = {20, 25, 30};
  // The small star's range runs backwards (0.4 to 0.3), so it starts at 0.4.
  const float b = shape == 4 && k == 0 ? 0.3f : kA[k];
  int32_t t = group[k];
  ParticleType_SetShape(t, shape);
  // The shrink uses up the size exactly over the life: 0.4 - 0.02 * 20, 0.75 - 0.03 * 25 and 1.2 -
  // 0.04 * 30 are all 0. Change one of the three tables alone and the shine vanishes early or is
  // cut off while still visible.
  ParticleType_SetSize(t, kA[k], b, -kK[k] * s, 0);
  FullTurn(t);
  ParticleType_SetLife(t, Life(kL[k], s), Life(kL[k], s));
  Emit(sys, x, y, t, colour, 1);
}

void Cloud(int32_t sys, float x, float y, int k, uint32_t colour, float s) {
  static constexpr float kSize[3] = {2, 4, 8};
  int32_t t = g_T.cloud[k];
  ParticleType_SetShape(t, 11);
  ParticleType_SetSize(t, kSize[k], kSize[k], 0, 0);
  ParticleType_SetScale(t, 1, 0.5f);
  ParticleType_SetAlpha3(t, 0, 0.3f, 0);
  ParticleType_SetLife(t, Life(100, s), Life(100, s));
  Emit(sys, x, y, t, colour, 1);
}

void Rain(int32_t sys, int k, uint32_t colour, float s) {
  const CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  static constexpr int32_t kCount[3] = {2, 5, 9};
  int32_t t = g_T.rain;
  ParticleType_SetShape(t, 3);
  ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
  // Relative orientation adds the particle's direction when it is drawn, so the drop's line
  // follows its fall.
  ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
  ParticleType_SetSpeed(t, 7 * s, 7 * s, 0, 0);
  ParticleType_SetDirection(t, 260, 260, 0, 0);
  ParticleType_SetAlpha1(t, 0.4f);
  // Long enough to cross the room: height 1000 at scale 1 gives 200 steps of 7, or 1400. Scale 0.5
  // gives 400 steps of 3.5, the same distance.
  int32_t life = Rounded(static_cast<float>(room->height) * 0.2f / s);
  ParticleType_SetLife(t, life, life);
  for (int32_t i = 0; i < kCount[k]; ++i) {
    // Drops may start up to a fifth of the width beyond the right edge, as direction 260 leans
    // left and would otherwise leave that side bare lower down.
    float px = static_cast<float>(room->width * (Random_Real(1.0) * 1.2));
    float py = static_cast<float>(Random_Real(20.0) - 30);
    Emit(sys, px, py, t, colour, 1);
  }
}

void Snow(int32_t sys, int k, uint32_t colour, float s) {
  const CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  static constexpr int32_t kCount[3] = {1, 3, 7};
  int32_t t = g_T.snow;
  ParticleType_SetShape(t, 13);
  ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
  ParticleType_SetAlpha1(t, 0.6f);
  FullTurn(t);
  ParticleType_SetSpeed(t, 2.5f * s, 3 * s, 0, 0);
  ParticleType_SetDirection(t, 240, 300, 0, 20);
  int32_t life = Rounded(static_cast<float>(room->height) * 0.5f / s);
  ParticleType_SetLife(t, life, life);
  for (int32_t i = 0; i < kCount[k]; ++i) {
    // Flakes drift both ways, so the range is moved 60 to the left: for width 1000 it runs from
    // -60 to 1140.
    float px = static_cast<float>(room->width * (Random_Real(1.0) * 1.2) - 60);
    float py = static_cast<float>(Random_Real(20.0) - 30);
    Emit(sys, px, py, t, colour, 1);
  }
}

void MakeTypes() {
  int32_t* all[] = {g_T.explosion, g_T.ring, g_T.ellipse, g_T.firework, g_T.smoke, g_T.smokeUp,
                    g_T.star,      g_T.spark, g_T.flare,  g_T.cloud};
  for (int32_t& t : g_T.explosion) t = ParticleType_Create();
  // Starts at 1 because the loop above has made the six explosion types; this one makes three for
  // each remaining group.
  for (size_t g = 1; g < sizeof all / sizeof all[0]; ++g)
    for (int k = 0; k < 3; ++k) all[g][k] = ParticleType_Create();
  g_T.rain = ParticleType_Create();
  g_T.snow = ParticleType_Create();
}

int32_t EnsureSystem(int32_t system, float layerDepth, float legacyDepth) {
  if (ParticleSystem_Exists(system)) return system;
  system = ParticleSystem_Create(-1, true);
  // The depth is set only on a new system, so one whose depth was changed later keeps it.
  ParticleSystem_SetDepth(system, g_DataVersion2 ? layerDepth : legacyDepth);
  return system;
}
}  // namespace

void Effect_Init() {
  g_Below = EnsureSystem(g_Below, 50, 100000);
  g_Above = EnsureSystem(g_Above, -15000, -100000);
  if (!g_TypesMade) {
    g_TypesMade = true;
    MakeTypes();
  }
}

float Effect_StepScale() {
  double f;
  if (g_DataVersion2)
    f = std::trunc(FrameTimer::GetFPS());  // a whole number, of any size a script set
  else if (g_CurrentRoom)
    f = g_CurrentRoom->speed;
  else
    return 1;
  const double m = g_FramesLastSecond;
  // A measured rate of 0 ends here too, so the divisions below never divide by zero.
  if (f <= 30 || m <= 30) return 1;
  // Uses the wanted rate while the measured one roughly keeps up, and the measured one otherwise:
  // 60 wanted and 60 measured give 30 / 60 = 0.5, but 60 wanted and 40 measured, a ratio of 1.5,
  // give 30 / 40 = 0.75.
  return static_cast<float>(f / m < 1.2 ? 30 / f : 30 / m);
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour) {
  // Has to come before g_Below and g_Above are read, as it may replace a destroyed system with one
  // under a new id.
  Effect_Init();
  const int32_t sys = below ? g_Below : g_Above;
  const int k = SizeIndex(size);
  const float s = Effect_StepScale();
  switch (kind) {
    case EF_EXPLOSION: return Explosion(sys, x, y, k, colour, s);
    case EF_RING: return RingOrEllipse(sys, x, y, k, colour, s, false);
    case EF_ELLIPSE: return RingOrEllipse(sys, x, y, k, colour, s, true);
    case EF_FIREWORK: return Firework(sys, x, y, k, colour, s);
    case EF_SMOKE: return Smoke(sys, x, y, k, colour, s, false);
    case EF_SMOKEUP: return Smoke(sys, x, y, k, colour, s, true);
    case EF_STAR: return Shine(sys, x, y, k, colour, s, g_T.star, 4);
    case EF_SPARK: return Shine(sys, x, y, k, colour, s, g_T.spark, 9);
    case EF_FLARE: return Shine(sys, x, y, k, colour, s, g_T.flare, 8);
    case EF_CLOUD: return Cloud(sys, x, y, k, colour, s);
    case EF_RAIN: return Rain(sys, k, colour, s);
    case EF_SNOW: return Snow(sys, k, colour, s);
    default: return;
  }
}

void Effect_ClearAll() {
  ParticleSystem_ClearParticles(g_Below);
  ParticleSystem_ClearParticles(g_Above);
}

// The ids in g_T stay until the next Effect_Init, which writes a fresh set over them; nothing is
// destroyed here.
void Effect_ForgetTypes() { g_TypesMade = false; }
int32_t Effect_BelowSystem() { return g_Below; }
int32_t Effect_AboveSystem() { return g_Above; }
