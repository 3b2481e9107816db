// Particles made from a type (directly, by emitters and as spawns) and one
// step of a system: ageing, motion, appearance, then the streams.
#include "Files/Particle/Particle_Simulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Files/Base/Random.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Math.h"
#include "Files/Particle/Particle_Trig.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int64_t kMaxParticles = INT32_MAX;

// The particle array grown to hold that many slots, new slots empty.
// False, the system unchanged, when the slots cannot be had (the
// allocator has reported it).
bool GrowTo(PartSystem* s, int64_t capacity) {
  if (capacity <= s->capacity) return true;
  void* grown = QZ_REALLOC(s->particles, sizeof(PartParticle*) * size_t(capacity));
  if (!grown) return false;
  s->particles = static_cast<PartParticle**>(grown);
  for (int64_t i = s->capacity; i < capacity; ++i) s->particles[i] = nullptr;
  s->capacity = static_cast<int32_t>(capacity);
  return true;
}

// Whether number more particles fit in a 32-bit count; a request past it
// makes nothing and says so.
bool RoomFor(const PartSystem* s, int64_t number, const char* who) {
  if (static_cast<int64_t>(s->count) + number <= kMaxParticles) return true;
  g_DebugConsole->Output("%s :: too many particles (%lld more on %d)\n", who, static_cast<long long>(number), s->count);
  return false;
}

// The spawn count for a type's death or step number: n < 0 is one particle
// with a chance of 1 in |n|.
int32_t SpawnCount(int32_t n) {
  if (n >= 0) return n;
  return static_cast<int64_t>(Random_Real(1.0) * -static_cast<double>(n)) == 0 ? 1 : 0;
}

void AppendParticles(int32_t system, float x, float y, int32_t type, int32_t number, const uint32_t* colour,
                     const char* who) {
  PartSystem* s = ParticleSystem_Get(system);
  if (!s) {
    g_DebugConsole->Output("%s :: particle system does not exist!\n", who);
    return;
  }
  if (!ParticleType_Exists(type)) {
    g_DebugConsole->Output("%s :: particle type does not exist!\n", who);
    return;
  }
  if (number <= 0 || !RoomFor(s, number, who)) return;
  // A full array grows by 100 slots; the script's count is known, so the
  // steps it needs are had at once, or not at all.
  const int64_t needed = int64_t(s->count) + number;
  if (needed > s->capacity) {
    const int64_t steps = (needed - s->capacity + 99) / 100;
    if (!GrowTo(s, std::min<int64_t>(s->capacity + 100 * steps, kMaxParticles))) return;
  }
  for (int32_t k = 0; k < number; ++k) {
    auto* p = static_cast<PartParticle*>(QZ_ALLOC(sizeof(PartParticle)));
    if (!p) return;  // reported by the allocator; the particles made so far stay
    int32_t slot = s->count++;
    MemoryManager_Free(s->particles[slot]);
    s->particles[slot] = p;
    Particle_InitFromType(p, type, x, y);
    if (colour) p->colour = *colour;
  }
}

void Spawn(int32_t system, const PartParticle& at, int32_t type, int32_t n) {
  if (n > 0) ParticleSystem_CreateParticles(system, at.x, at.y, type, n);
}

// The wiggles' triangle waves over every remainder the motion can take
// (negative ones included), computed once.
struct WiggleTables {
  float direction[47], speed[39];
  WiggleTables() {
    for (int32_t r = -23; r <= 23; ++r) direction[r + 23] = Particle_Triangle(r, 6);
    for (int32_t r = -19; r <= 19; ++r) speed[r + 19] = Particle_Triangle(r, 5);
  }
};
const WiggleTables kWiggles;

// Motion up to its last step: the speed, direction and angle stored, and
// the wiggled direction and speed the particle goes by (not stored).
struct Way {
  float direction, speed;
};
Way Steer(PartParticle* p, const PartType* t) {
  p->speed += t->speedIncrement;
  if (p->speed < 0) p->speed = 0;
  p->direction += t->directionIncrement;
  p->angle += t->orientationIncrement;
  const float g = t->gravityAmount;
  if (g != 0) {
    const ParticleCosSin own = Particle_CosSin(p->direction), pull = Particle_CosSin(t->gravityDirection);
    float vx = p->speed * own.c + g * pull.c;
    float vy = -p->speed * own.s - g * pull.s;
    if (vx != 0) {
      float a = static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / M_PI);
      p->direction = a > 0 ? 360 - a : -a;
    } else if (vy > 0) {
      p->direction = 270;
    } else if (vy < 0) {
      p->direction = 90;
    }  // both 0: the direction stays
    p->direction -= 360 * std::floor(p->direction / 360);
    p->speed = static_cast<float>(std::sqrt(static_cast<double>(vx * vx + vy * vy)));
  }
  const float wd = kWiggles.direction[(p->age + 3 * p->seed) % 24 + 23];
  const float ws = kWiggles.speed[(p->age + 4 * p->seed) % 20 + 19];
  return {p->direction + wd * t->directionWiggle, p->speed + ws * t->speedWiggle};
}

void Go(PartParticle* p, const ParticleCosSin& way, float speed) {
  p->x += way.c * speed;
  p->y -= way.s * speed;
}

void UpdateAppearance(PartParticle* p, const PartType* t) {
  p->size += t->sizeIncrement;
  if (p->size < 0) p->size = 0;
  const float age = static_cast<float>(p->age);
  const float life = static_cast<float>(p->life);
  if (t->colourMode == 1) {
    float f = std::min(1.0f, age / life);
    p->colour = Colour_Merge(t->colour[0], t->colour[1], f);
  } else if (t->colourMode == 2) {
    float f = std::min(2.0f, 2 * age / life);
    p->colour = f < 1 ? Colour_Merge(t->colour[0], t->colour[1], f) : Colour_Merge(t->colour[1], t->colour[2], f - 1);
  }
  float h = p->life < 1 ? 1.0f : 2 * age / life;
  p->alpha = h < 1 ? (1 - h) * t->alpha1 + h * t->alpha2 : (h - 1) * t->alpha3 + (2 - h) * t->alpha2;
}

// Motion and appearance touch only the particle itself and draw no random
// numbers, so they are done while the particle is at hand, two particles
// at a time (their cosines and sines come in pairs): one waits here for
// the next.
class CMotion {
 public:
  void Add(PartParticle* p, const PartType* t) {
    const Way way = Steer(p, t);
    if (!m_waiting) {
      m_waiting = p, m_waitingType = t, m_waitingWay = way;
      return;
    }
    ParticleCosSin cs[2];
    Particle_CosSinPair(m_waitingWay.direction, way.direction, cs);
    Finish(m_waiting, m_waitingType, cs[0], m_waitingWay.speed);
    Finish(p, t, cs[1], way.speed);
    m_waiting = nullptr;
  }
  void Flush() {
    if (m_waiting) Finish(m_waiting, m_waitingType, Particle_CosSin(m_waitingWay.direction), m_waitingWay.speed);
    m_waiting = nullptr;
  }

 private:
  static void Finish(PartParticle* p, const PartType* t, const ParticleCosSin& cs, float speed) {
    Go(p, cs, speed);
    UpdateAppearance(p, t);
  }
  PartParticle* m_waiting = nullptr;
  const PartType* m_waitingType = nullptr;
  Way m_waitingWay{};
};

// Whether the particle's death and step spawns made anything.
bool AgeParticle(int32_t system, PartParticle* p, const PartType* t) {
  ++p->age;
  bool spawned = false;
  if (p->age >= p->life) {
    p->active = 0;
    if (!t) return false;
    const int32_t n = SpawnCount(t->deathNumber);
    Spawn(system, *p, t->deathType, n);
    return n > 0;
  }
  if (t) {
    const int32_t n = SpawnCount(t->stepNumber);
    if (n > 0 && t->stepType == p->type) {
      ShowErrorReport("Error: a particle cannot spawn another of the same type", false, true);
    } else {
      Spawn(system, *p, t->stepType, n);
    }
    spawned = n > 0;
  }
  return spawned;
}

// The step's ageing, motion and appearance in one pass, as if in three:
// every particle is aged in order (particles appended by particles of the
// pass's start are aged in the same pass; what those appended particles
// append waits for the next update, so two types that step-spawn each
// other still end the pass), and every particle still alive after it is
// moved and then takes its new size, colour and alpha. Then the living
// are packed into the lowest slots in order.
constexpr int32_t kPrefetchAhead = 8;

void StepParticles(int32_t system, PartSystem* s) {
  const int32_t start = s->count;
  int32_t end = -1;  // the count once the starting particles are done
  bool died = false;
  CMotion motion;
  // Neighbours are mostly of one type; the type table does not change
  // during the pass (spawns and the error report make no types).
  int32_t lastType = -1;
  const PartType* last = ParticleType_Get(lastType);
  auto typeOf = [&](int32_t type) {
    if (type != lastType) lastType = type, last = ParticleType_Get(type);
    return last;
  };
  for (int32_t i = 0;; ++i) {
    if (i >= start && end < 0) end = s->count;
    if (i >= (i < start ? s->count : end)) break;
    // The records are separate blocks: ask for one a few ahead while this
    // one is worked on.
    if (i + kPrefetchAhead < s->count) __builtin_prefetch(s->particles[i + kPrefetchAhead], 1);
    PartParticle* p = s->particles[i];
    const PartType* t = typeOf(p->type);
    if (AgeParticle(system, p, t)) s = ParticleSystem_Get(system);  // spawns may grow the array, never the table
    if (!p->active)
      died = true;
    else if (t)
      motion.Add(p, t);
  }
  if (end < 0) end = s->count;
  for (int32_t i = end; i < s->count; ++i)
    if (const PartType* t = typeOf(s->particles[i]->type)) motion.Add(s->particles[i], t);
  motion.Flush();
  if (!died) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < s->count; ++i) {
    if (!s->particles[i]->active) continue;
    if (kept != i) *s->particles[kept] = *s->particles[i];
    ++kept;
  }
  s->count = kept;
}
}  // namespace

double Particle_RandomInRange(double min, double max, int32_t distribution) {
  double range = max - min;
  if (range <= 0) return min;
  if (distribution == PT_DISTR_GAUSSIAN || distribution == PT_DISTR_INVGAUSSIAN) {
    double x, u;
    do {
      x = (Random_Real(1.0) - 0.5) * 6;
      u = Random_Real(1.0);
    } while (!(std::exp(-(x * x) * 0.5) > u));
    if (distribution == PT_DISTR_GAUSSIAN)
      x += 3;
    else if (x < 0)
      x += 6;  // values cluster near both ends
    return x * 0.16666667 * range + min;
  }
  return Random_Real(1.0) * range + min;
}

uint32_t Particle_ComputeColour(int32_t type) {
  const PartType* t = ParticleType_Get(type);
  if (!t) return 0xFFFFFF;
  auto draw = [&](int k) {
    return static_cast<int32_t>(Particle_RandomInRange(t->colour[k], t->colour[k + 1], PT_DISTR_LINEAR));
  };
  switch (t->colourMode) {
    case 3: {
      int32_t r = draw(0) & 0xFF, g = draw(2) & 0xFF, b = draw(4) & 0xFF;
      return static_cast<uint32_t>(r + g * 256 + b * 65536);
    }
    case 4: {
      int32_t h = draw(0), sat = draw(2), v = draw(4);
      return Colour_HSVToRGB(Colour_MakeHSV(static_cast<float>(h), static_cast<float>(sat), static_cast<float>(v)));
    }
    case 5:
      return Colour_Merge(t->colour[0], t->colour[1], Random_Real(1.0));
    default:
      return static_cast<uint32_t>(t->colour[0]);
  }
}

// The order of the draws fixes the random sequence a seed replays.
void Particle_InitFromType(PartParticle* p, int32_t type, float x, float y) {
  const PartType* t = ParticleType_Get(type);
  p->active = 1;
  p->type = type;
  p->x = x;
  p->y = y;
  if (!t) return;
  p->speed = static_cast<float>(Particle_RandomInRange(t->speedMin, t->speedMax, PT_DISTR_LINEAR));
  p->direction = static_cast<float>(Particle_RandomInRange(t->directionMin, t->directionMax, PT_DISTR_LINEAR));
  p->angle = static_cast<float>(Particle_RandomInRange(t->orientationMin, t->orientationMax, PT_DISTR_LINEAR));
  p->life = static_cast<int32_t>(Particle_RandomInRange(t->lifeMin, t->lifeMax, PT_DISTR_LINEAR));
  p->age = 0;
  p->colour = Particle_ComputeColour(type);
  p->alpha = t->alpha1;
  p->size = static_cast<float>(Particle_RandomInRange(t->sizeMin, t->sizeMax, PT_DISTR_LINEAR));
  p->frameOffset = t->randomFrame ? static_cast<int32_t>(Random_Int(10000)) : 0;
  p->seed = static_cast<int32_t>(Random_Int(100000));
}

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
  AppendParticles(system, x, y, type, number, nullptr, "part_particles_create");
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number) {
  AppendParticles(system, x, y, type, number, &colour, "part_particles_create");
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  PartSystem* s = ParticleSystem_Get(system);
  const PartEmitter* e = ParticleEmitter_Get(system, emitter);
  if (!s || !e) return;
  // A chance of 1 in |number|: Random_Int takes the magnitude itself, as
  // -number has none for the smallest integer.
  if (number < 0) number = Random_Int(number) == 0 ? 1 : 0;
  if (number == 0 || !RoomFor(s, number, "part_emitter_burst")) return;
  if (number + s->count >= s->capacity && !GrowTo(s, int64_t(number) + s->count)) return;
  for (int32_t made = 0; made < number;) {
    float fx = static_cast<float>(Particle_RandomInRange(0, 1, e->distribution));
    float fy = static_cast<float>(Particle_RandomInRange(0, 1, e->distribution));
    if (e->distribution == PT_DISTR_INVGAUSSIAN && e->shape != PS_SHAPE_LINE) {
      if (Random_Real(1.0) < 0.5)
        fx = static_cast<float>(Random_Real(1.0));
      else
        fy = static_cast<float>(Random_Real(1.0));
    }
    float dx = fx - 0.5f, dy = fy - 0.5f;
    if (e->shape == PS_SHAPE_ELLIPSE && dx * dx + dy * dy > 0.25f) continue;
    if (e->shape == PS_SHAPE_DIAMOND && std::fabs(dx) + std::fabs(dy) > 0.5f) continue;
    float px = e->xmin + (e->xmax - e->xmin) * fx;
    float py = e->ymin + (e->ymax - e->ymin) * (e->shape == PS_SHAPE_LINE ? fx : fy);
    ParticleSystem_CreateParticles(system, px, py, type, 1);
    ++made;
  }
}

void ParticleSystem_Update(int32_t system) {
  PartSystem* s = ParticleSystem_Get(system);
  if (!s) return;
  StepParticles(system, s);
  for (int32_t k = 0; k < s->emitterCount; ++k) {
    const PartEmitter* e = s->emitters[k];
    if (e && e->inUse && e->streamNumber != 0) ParticleEmitter_Burst(system, k, e->streamType, e->streamNumber);
  }
}

void ParticleSystem_UpdateAll() {
  for (int32_t i = 0; i < ParticleSystem_TableSize(); ++i) {
    const PartSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticUpdate) ParticleSystem_Update(i);
  }
}
