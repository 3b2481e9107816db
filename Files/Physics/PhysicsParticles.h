// The runner's own physics particles (the library has none): one buffer of
// flags, position, velocity, colour and category, stepped after each world
// sub-step; groups are contiguous index ranges.
//
// The model, per step of dt:
// - deleted and zombie particles leave, later indices moving down;
// - gravity x gravity scale acts on every particle but walls (never moved);
// - particles closer than a diameter push apart (pressure, growing as the
//   gap closes) and lose the damping share of their approach speed;
// - viscous pairs share velocity, powder pushes twice as hard, tensile
//   pairs at over half a diameter pull together, colour-mixing pairs trade
//   colour, spring and elastic members of a group ease towards the group's
//   common motion by half its strength a step (strength 1: half way; 2 or
//   more: all the way; 0 or less: not at all), rigid groups move as one
//   body;
// - fixtures push particles out of their shapes; a dynamic body takes the
//   opposite impulse; sensors let particles through.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

class b2World;

enum : uint32_t {
  PHYSICS_PARTICLE_ZOMBIE = 1u << 1,
  PHYSICS_PARTICLE_WALL = 1u << 2,
  PHYSICS_PARTICLE_SPRING = 1u << 3,
  PHYSICS_PARTICLE_ELASTIC = 1u << 4,
  PHYSICS_PARTICLE_VISCOUS = 1u << 5,
  PHYSICS_PARTICLE_POWDER = 1u << 6,
  PHYSICS_PARTICLE_TENSILE = 1u << 7,
  PHYSICS_PARTICLE_COLOURMIXING = 1u << 8,
  PHYSICS_GROUP_SOLID = 1u << 0,
  PHYSICS_GROUP_RIGID = 1u << 1,
};

struct CPhysicsParticleGroup {
  int32_t first = 0, count = 0;
  uint32_t groupFlags = 0;
  b2Vec2 position{0, 0};  // the group's transform, moved with its centre
  float angle = 0;
  float strength = 1;  // the cohesion of its spring and elastic particles
};

// The group being described between the group builtins.
struct CPhysicsGroupDef {
  uint32_t flags = 0, groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 linearVelocity{0, 0};
  float angularVelocity = 0;
  uint32_t colour = 0;  // red in the low byte, then green, blue, alpha
  float strength = 1;
  int32_t shapeKind = -1;  // -1 none, 0 circle, 2 polygon (a box is a polygon)
  float radius = 0;
  std::vector<b2Vec2> vertices;
  int32_t category = 0;
};

class CPhysicsParticles {
 public:
  float radius = 1, density = 1, damping = 1, gravityScale = 1;
  int32_t maxCount = 0;  // 0: no limit
  CPhysicsGroupDef def;
  std::vector<CPhysicsParticleGroup*> groups;  // by slot; null = free

  ~CPhysicsParticles();
  int32_t Count() const { return int32_t(flags.size()); }
  // Its index, or -1 past the maximum count.
  int32_t Create(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int32_t category);
  // Marks for removal at the next step; an index outside does nothing.
  void Delete(int32_t index);
  void SetFlags(int32_t index, uint32_t flags);
  void DeleteInShape(const b2Shape& shape, const b2Transform& xf);
  // The group's slot, or -1 when the shape made no particle room.
  int32_t EndGroup();
  void DeleteGroup(int32_t slot);
  void JoinGroups(int32_t to, int32_t from);
  CPhysicsParticleGroup* Group(int32_t slot) const;
  float GroupMass(const CPhysicsParticleGroup& g) const;
  float GroupInertia(const CPhysicsParticleGroup& g) const;
  b2Vec2 GroupCentre(const CPhysicsParticleGroup& g) const;
  b2Vec2 GroupVelocity(const CPhysicsParticleGroup& g) const;
  float GroupAngularVelocity(const CPhysicsParticleGroup& g) const;
  void Step(b2World* world, float dt);
  // Every group and particle goes, without callbacks.
  void Clear();

  std::vector<uint32_t> flags;
  std::vector<b2Vec2> position, velocity;
  std::vector<uint32_t> colour;
  std::vector<int32_t> category;

 private:
  float Stride() const { return 0.75f * 2 * radius; }
  void Compact();
  void Pressure(float dt);
  void RigidGroups();
  void SolveFixtures(b2World* world, float dt);
  std::vector<uint8_t> m_doomed;
};
