// The runner's physics particles (model in PhysicsParticles.h).
#include "Files/Physics/PhysicsParticles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cfloat>

#include "Files/Physics/PhysicsWorld_Class.h"

namespace {
// How hard overlapping particles push apart: the share of the overlap
// closed per step.
constexpr float kPressure = 0.05f;
// Share of a pair's relative velocity removed per step at full overlap; it fades in proportion to
// the overlap.
constexpr float kViscous = 0.25f;
// Share of the overlap pulled back per step. It exceeds kPressure, so lightly overlapping tensile
// pairs draw together.
constexpr float kTensile = 0.2f;

// Wall particles neither move nor gain speed, but they still push their neighbours.
bool Fixed(uint32_t f) { return (f & PHYSICS_PARTICLE_WALL) != 0; }

// The signed distance from p to the shape's child and the outward normal.
bool Separation(const b2Shape* shape, int32 child, const b2Transform& xf, b2Vec2 p, float* distance, b2Vec2* normal) {
  // The work is done in the shape's own frame; the normal is turned back to world axes at the end.
  const b2Vec2 local = b2MulT(xf, p);
  b2Vec2 n;
  float d;
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(shape);
      b2Vec2 v = local - c->m_p;
      const float len = v.Length();
      // At the exact centre there is no direction to normalise, so a fixed one is used.
      n = len > b2_epsilon ? (1.0f / len) * v : b2Vec2(0, -1);
      d = len - c->m_radius;
      break;
    }
    case b2Shape::e_polygon: {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      d = -FLT_MAX;
      n = b2Vec2(0, -1);
      for (int32 i = 0; i < poly->m_count; ++i) {
        // The face with the largest signed distance wins. For a 2 by 2 box centred on the origin
        // and p = (1.5, 0), the faces give 0.5, -1, -2.5 and -1, so d is 0.5 with the normal along
        // +x.
        const float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
        if (s > d) {
          d = s;
          n = poly->m_normals[i];
        }
      }
      d -= poly->m_radius;
      break;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      if (shape->GetType() == b2Shape::e_chain)
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      else
        edge = *static_cast<const b2EdgeShape*>(shape);
      const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
      const float len2 = b2Dot(e, e);
      // t is the nearest point along the segment, clamped to its ends; a segment of no length uses
      // its first vertex instead of dividing by zero.
      const float t = len2 > 0 ? b2Clamp(b2Dot(local - edge.m_vertex1, e) / len2, 0.0f, 1.0f) : 0.0f;
      const b2Vec2 v = local - (edge.m_vertex1 + t * e);
      const float len = v.Length();
      if (len > b2_epsilon) {
        n = (1.0f / len) * v;
      } else {
        // A point on the line has no side, so the segment's perpendicular stands in. Elsewhere the
        // normal points towards the particle, so edges repel from both sides and d is not
        // negative.
        n = b2Vec2(e.y, -e.x);
        n.Normalize();
      }
      d = len;
      break;
    }
    default:
      return false;
  }
  *distance = d;
  *normal = b2Mul(xf.q, n);
  return true;
}

class ParticleQuery : public b2QueryCallback {
 public:
  std::vector<b2Fixture*> found;
  // Sensors are left out, so particles pass through them. Returning true lets the query carry on
  // to the next fixture.
  bool ReportFixture(b2Fixture* fixture) override {
    if (!fixture->IsSensor()) found.push_back(fixture);
    return true;
  }
};
}  // namespace

CPhysicsParticles::~CPhysicsParticles() { Clear(); }

// The group records are owned through raw pointers, so they are deleted before the list is
// emptied.
void CPhysicsParticles::Clear() {
  for (CPhysicsParticleGroup* g : groups) delete g;
  groups.clear();
  flags.clear();
  position.clear();
  velocity.clear();
  colour.clear();
  category.clear();
  m_doomed.clear();
}

// Appends one particle and returns its index, or -1 at the limit; a maxCount of zero or less means
// no limit. The index holds only until particles are compacted or reordered.
int32_t CPhysicsParticles::Create(uint32_t f, b2Vec2 p, b2Vec2 v, uint32_t c, int32_t cat) {
  if (maxCount > 0 && Count() >= maxCount) return -1;
  // Room in every array first: a growth that fails (the allocator reports
  // it) leaves them all of one length.
  if (flags.size() == flags.capacity()) {
    const size_t room = flags.size() < 16 ? 16 : flags.size() * 2;
    flags.reserve(room);
    position.reserve(room);
    velocity.reserve(room);
    colour.reserve(room);
    category.reserve(room);
    m_doomed.reserve(room);
  }
  flags.push_back(f);
  position.push_back(p);
  velocity.push_back(v);
  colour.push_back(c);
  category.push_back(cat);
  m_doomed.push_back(0);
  return Count() - 1;
}

// Only marks the particle. It stays in the arrays, and indices stay valid, until Compact runs at
// the start of the next step.
void CPhysicsParticles::Delete(int32_t index) {
  if (index >= 0 && index < Count()) m_doomed[size_t(index)] = 1;
}

// Replaces the whole flag word. Setting the zombie bit this way also removes the particle at the
// next Compact.
void CPhysicsParticles::SetFlags(int32_t index, uint32_t f) {
  if (index >= 0 && index < Count()) flags[size_t(index)] = f;
}

// Tests the particle's centre alone, so one that merely touches the shape with its radius
// survives.
void CPhysicsParticles::DeleteInShape(const b2Shape& shape, const b2Transform& xf) {
  for (int32_t i = 0; i < Count(); ++i)
    if (shape.TestPoint(xf, position[size_t(i)])) m_doomed[size_t(i)] = 1;
}

// Null stands for both a slot out of range and a freed one.
CPhysicsParticleGroup* CPhysicsParticles::Group(int32_t slot) const {
  return slot >= 0 && slot < int32_t(groups.size()) ? groups[size_t(slot)] : nullptr;
}

// Turns the pending definition into a group and returns its slot. Without a usable shape the group
// still gets a slot, holding no particles.
int32_t CPhysicsParticles::EndGroup() {
  b2CircleShape circle;
  b2PolygonShape polygon;
  const b2Shape* shape = nullptr;
  if (def.shapeKind == 0) {
    circle.m_radius = def.radius;
    shape = &circle;
  } else if (def.shapeKind == 2 && PhysicsCheck_Polygon(def.vertices.data(), int32_t(def.vertices.size()))) {
    polygon.Set(def.vertices.data(), int32_t(def.vertices.size()));
    shape = &polygon;
  }
  auto group = std::make_unique<CPhysicsParticleGroup>();
  // Create appends at the end, so the particles made below form one unbroken range from here.
  group->first = Count();
  group->groupFlags = def.groupFlags;
  group->position = def.position;
  group->angle = def.angle;
  group->strength = def.strength;
  if (shape) {
    const b2Transform xf(def.position, b2Rot(def.angle));
    b2AABB box;
    shape->ComputeAABB(&box, xf, 0);
    const float stride = Stride();
    // Rows and columns start at multiples of the stride in world space, so groups made with the
    // same stride share one lattice wherever their boxes begin.
    for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
      for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
        const b2Vec2 p(x, y);
        if (!shape->TestPoint(xf, p)) continue;
        // The angular part turns the particles about def.position, not about their centre of mass.
        const b2Vec2 v = def.linearVelocity + b2Cross(def.angularVelocity, p - def.position);
        // A shape whose particles cannot all be had (the allocator has
        // reported it) keeps none of them.
        try {
          if (Create(def.flags, p, v, def.colour, def.category) < 0) break;
        } catch (...) {
          for (int32_t i = group->first; i < Count(); ++i) m_doomed[size_t(i)] = 1;
          throw;
        }
      }
  }
  group->count = Count() - group->first;
  // Freed slots are reused before the list grows, and live groups keep their slot numbers.
  for (size_t i = 0; i < groups.size(); ++i)
    if (!groups[i]) {
      groups[i] = group.release();
      return int32_t(i);
    }
  const size_t slot = groups.size();
  // Grows by about half, with at least one new slot: 0 becomes 1, then 3, 6 and 10. The unique_ptr
  // still owns the group if this throws.
  groups.resize((groups.size() * 3 + 3) / 2, nullptr);
  groups[slot] = group.release();
  return int32_t(slot);
}

void CPhysicsParticles::DeleteGroup(int32_t slot) {
  CPhysicsParticleGroup* g = Group(slot);
  if (!g) return;
  // The particles are only marked here, while the record and its slot go at once.
  for (int32_t i = g->first; i < g->first + g->count; ++i) m_doomed[size_t(i)] = 1;
  delete g;
  groups[size_t(slot)] = nullptr;
}

// The particles of `from` move to just after those of `to`, so every group
// stays one range.
void CPhysicsParticles::JoinGroups(int32_t to, int32_t fromSlot) {
  CPhysicsParticleGroup* a = Group(to);
  CPhysicsParticleGroup* b = Group(fromSlot);
  if (!a || !b || a == b) return;
  std::vector<int32_t> order;
  order.reserve(size_t(Count()));
  // With a at indices 0 to 1, a loose particle at 2 and b at 3 to 4, insertAt is 2 and order
  // becomes 0, 1, 3, 4, 2.
  const int32_t insertAt = a->first + a->count;
  auto pushFrom = [&] {
    for (int32_t j = b->first; j < b->first + b->count; ++j) order.push_back(j);
  };
  for (int32_t i = 0; i < Count(); ++i) {
    if (i == insertAt) pushFrom();
    if (i >= b->first && i < b->first + b->count) continue;
    order.push_back(i);
  }
  // The loop never reaches an insertAt at the very end, so b is added here instead.
  if (insertAt >= Count()) pushFrom();
  auto permute = [&](auto& v) {
    auto copy = v;
    for (size_t i = 0; i < order.size(); ++i) v[i] = copy[size_t(order[i])];
  };
  std::vector<int32_t> newIndex(static_cast<size_t>(Count()));
  // Inverts order, from new-to-old into old-to-new, which is what the groups' start indices need.
  for (size_t i = 0; i < order.size(); ++i) newIndex[size_t(order[i])] = int32_t(i);
  permute(flags);
  permute(position);
  permute(velocity);
  permute(colour);
  permute(category);
  // The marks must travel with their particles, or the next Compact would remove the wrong ones.
  permute(m_doomed);
  const int32_t fromFirst = b->count > 0 ? newIndex[size_t(b->first)] : a->first;
  // Empty groups are passed over because their start may lie one past the last particle, where
  // newIndex has no entry.
  for (CPhysicsParticleGroup* g : groups)
    if (g && g != b && g->count > 0) g->first = newIndex[size_t(g->first)];
  if (a->count == 0) a->first = fromFirst;
  a->count += b->count;
  delete b;
  groups[size_t(fromSlot)] = nullptr;
}

float CPhysicsParticles::GroupMass(const CPhysicsParticleGroup& g) const {
  // Each particle stands for a square of side Stride() at the given density.
  return float(g.count) * density * Stride() * Stride();
}

b2Vec2 CPhysicsParticles::GroupCentre(const CPhysicsParticleGroup& g) const {
  b2Vec2 sum(0, 0);
  for (int32_t i = g.first; i < g.first + g.count; ++i) sum += position[size_t(i)];
  // An empty group yields the zero vector instead of a division by zero.
  return g.count ? (1.0f / float(g.count)) * sum : sum;
}

b2Vec2 CPhysicsParticles::GroupVelocity(const CPhysicsParticleGroup& g) const {
  b2Vec2 sum(0, 0);
  for (int32_t i = g.first; i < g.first + g.count; ++i) sum += velocity[size_t(i)];
  return g.count ? (1.0f / float(g.count)) * sum : sum;
}

float CPhysicsParticles::GroupInertia(const CPhysicsParticleGroup& g) const {
  const b2Vec2 c = GroupCentre(g);
  const float m = density * Stride() * Stride();
  float sum = 0;
  for (int32_t i = g.first; i < g.first + g.count; ++i) sum += m * b2DistanceSquared(position[size_t(i)], c);
  return sum;
}

// Angular momentum about the centre divided by the summed squared distances; equal masses cancel.
// Particles at (-1, 0) and (1, 0) with velocities (0, -2) and (0, 2) give 4 / 2 = 2.
float CPhysicsParticles::GroupAngularVelocity(const CPhysicsParticleGroup& g) const {
  const b2Vec2 c = GroupCentre(g), v = GroupVelocity(g);
  float l = 0, i2 = 0;
  for (int32_t i = g.first; i < g.first + g.count; ++i) {
    const b2Vec2 r = position[size_t(i)] - c;
    l += b2Cross(r, velocity[size_t(i)] - v);
    i2 += b2Dot(r, r);
  }
  return i2 > 0 ? l / i2 : 0;
}

// Removed particles leave; later ones move down and groups shrink, and a
// group left empty frees its slot.
void CPhysicsParticles::Compact() {
  for (int32_t i = 0; i < Count(); ++i)
    if (flags[size_t(i)] & PHYSICS_PARTICLE_ZOMBIE) m_doomed[size_t(i)] = 1;
  if (std::find(m_doomed.begin(), m_doomed.end(), 1) == m_doomed.end()) return;
  std::vector<int32_t> before(size_t(Count()) + 1, 0);
  // before[i] counts the doomed particles below i. Marks 0, 1, 1, 0, 0 give 0, 0, 1, 2, 2, 2, so a
  // group with first 1 and count 3 loses 2 and ends with first 1, count 1.
  for (int32_t i = 0; i < Count(); ++i) before[size_t(i) + 1] = before[size_t(i)] + m_doomed[size_t(i)];
  for (size_t s = 0; s < groups.size(); ++s) {
    CPhysicsParticleGroup* g = groups[s];
    if (!g) continue;
    const int32_t gone = before[size_t(g->first + g->count)] - before[size_t(g->first)];
    g->first -= before[size_t(g->first)];
    g->count -= gone;
    // A group that was already empty lost nothing here and keeps its slot.
    if (g->count <= 0 && gone > 0) {
      delete g;
      groups[s] = nullptr;
    }
  }
  // w never passes i, so the arrays can be packed in place without overwriting an unread entry.
  size_t w = 0;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (m_doomed[i]) continue;
    flags[w] = flags[i];
    position[w] = position[i];
    velocity[w] = velocity[i];
    colour[w] = colour[i];
    category[w] = category[i];
    m_doomed[w] = 0;
    ++w;
  }
  for (auto* v : {&flags, &colour}) v->resize(w);
  position.resize(w);
  velocity.resize(w);
  category.resize(w);
  m_doomed.resize(w);
}

void CPhysicsParticles::Pressure(float dt) {
  const float d = 2 * radius;
  if (!(d > 0)) return;
  const size_t n = flags.size();
  // Particles sorted by grid cell of one diameter: neighbours lie in the
  // same or an adjacent cell.
  std::vector<std::pair<int64_t, int32_t>> cells(n);
  auto key = [](int32_t cx, int32_t cy) { return (int64_t(cy) << 32) | uint32_t(cx); };
  for (size_t i = 0; i < n; ++i)
    cells[i] = {key(int32_t(std::floor(position[i].x / d)), int32_t(std::floor(position[i].y / d))), int32_t(i)};
  std::sort(cells.begin(), cells.end());
  // Velocity changes are collected apart, so each pair is judged on the velocities from before
  // this pass.
  std::vector<b2Vec2> dv(n, b2Vec2(0, 0));
  for (size_t i = 0; i < n; ++i) {
    const int32_t cx = int32_t(std::floor(position[i].x / d)), cy = int32_t(std::floor(position[i].y / d));
    for (int32_t oy = 0; oy <= 1; ++oy)
      for (int32_t ox = -1; ox <= 1; ++ox) {
        // Together with the j <= i test below, this visits half the neighbouring cells, so each
        // pair is handled once.
        if (oy == 0 && ox < 0) continue;
        const int64_t k = key(cx + ox, cy + oy);
        // Particle indices start at 0, so searching with -1 lands on the first entry of the cell.
        auto it = std::lower_bound(cells.begin(), cells.end(), std::make_pair(k, int32_t(-1)));
        for (; it != cells.end() && it->first == k; ++it) {
          const size_t j = size_t(it->second);
          if (oy == 0 && ox == 0 && j <= i) continue;
          b2Vec2 delta = position[j] - position[i];
          const float dist = delta.Length();
          if (dist >= d) continue;
          const b2Vec2 nrm = dist > b2_epsilon ? (1.0f / dist) * delta : b2Vec2(0, 1);
          const float w = 1 - dist / d;
          const uint32_t both = flags[i] | flags[j];
          // w * d is the overlap. With d = 0.2 and dist = 0.15 it is 0.05, and push * dt is
          // 0.0025, a twentieth of it; powder doubles that.
          float push = kPressure * w * d / dt * ((both & PHYSICS_PARTICLE_POWDER) ? 2.0f : 1.0f);
          const float approach = b2Dot(velocity[j] - velocity[i], nrm);
          // approach is negative when the pair is closing, so this adds to the push.
          if (approach < 0) push -= damping * approach;
          if ((flags[i] & flags[j] & PHYSICS_PARTICLE_TENSILE) && w < 0.5f) push -= kTensile * w * d / dt;
          // Each side takes half, with opposite signs, so the pair's relative speed changes by the
          // full push.
          b2Vec2 impulse = 0.5f * push * nrm;
          if ((flags[i] & flags[j]) & PHYSICS_PARTICLE_VISCOUS) impulse -= 0.5f * kViscous * w * (velocity[j] - velocity[i]);
          dv[i] -= impulse;
          dv[j] += impulse;
          if ((flags[i] & flags[j]) & PHYSICS_PARTICLE_COLOURMIXING) {
            // Averages the four 8-bit channels separately, so none carries into the next: 255 and
            // 0 give 127. Colours change at once, so later pairs see the mixed value.
            const uint32_t ci = colour[i], cj = colour[j];
            uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8)
              mixed |= ((((ci >> shift) & 0xFF) + ((cj >> shift) & 0xFF)) / 2) << shift;
            colour[i] = colour[j] = mixed;
          }
        }
      }
  }
  for (size_t i = 0; i < n; ++i)
    if (!Fixed(flags[i])) velocity[i] += dv[i];
}

void CPhysicsParticles::RigidGroups() {
  for (CPhysicsParticleGroup* g : groups) {
    if (!g || g->count == 0) continue;
    const bool rigid = (g->groupFlags & PHYSICS_GROUP_RIGID) != 0;
    // The group's motion is taken before any member changes, so they all aim at the same rigid
    // movement.
    const b2Vec2 c = GroupCentre(*g), v = GroupVelocity(*g);
    const float w = GroupAngularVelocity(*g);
    // Strength 1 closes half the gap to rigid motion per step, and 2 or more closes it fully. NaN
    // is tested first because clamp would let it through.
    const float cohesion = std::isnan(g->strength) ? 0.0f : std::clamp(0.5f * g->strength, 0.0f, 1.0f);
    for (int32_t i = g->first; i < g->first + g->count; ++i) {
      const uint32_t f = flags[size_t(i)];
      const float share = rigid ? 1.0f : ((f & (PHYSICS_PARTICLE_SPRING | PHYSICS_PARTICLE_ELASTIC)) ? cohesion : 0.0f);
      if (share == 0 || Fixed(f)) continue;
      const b2Vec2 target = v + b2Cross(w, position[size_t(i)] - c);
      velocity[size_t(i)] += share * (target - velocity[size_t(i)]);
    }
  }
}

void CPhysicsParticles::SolveFixtures(b2World* world, float dt) {
  const float mass = density * Stride() * Stride();
  ParticleQuery query;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (Fixed(flags[i])) continue;
    const b2Vec2 next = position[i] + dt * velocity[i];
    b2AABB box;
    // The box covers the particle at both ends of its move, so fixtures along the way are found as
    // well.
    box.lowerBound = b2Vec2(std::min(position[i].x, next.x) - radius, std::min(position[i].y, next.y) - radius);
    box.upperBound = b2Vec2(std::max(position[i].x, next.x) + radius, std::max(position[i].y, next.y) + radius);
    query.found.clear();
    world->QueryAABB(&query, box);
    for (b2Fixture* f : query.found) {
      b2Body* body = f->GetBody();
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        float dist = 0;
        b2Vec2 n;
        // Recomputed for each child, so a correction made by one shape is seen by the next.
        const b2Vec2 at = position[i] + dt * velocity[i];
        if (!Separation(f->GetShape(), child, body->GetTransform(), at, &dist, &n) || dist >= radius) continue;
        // Out of the shape by the end of the step, and no speed into it.
        const b2Vec2 bodyV = body->GetLinearVelocityFromWorldPoint(at);
        const float into = b2Dot(velocity[i] - bodyV, n);
        // With radius 0.1, dist 0.04 and dt 0.02 this adds a speed of 3 along the normal, which
        // carries the particle 0.06 out within the step.
        b2Vec2 change = ((radius - dist) / dt) * n;
        if (into < 0) change -= into * n;
        velocity[i] += change;
        // The body receives the opposite momentum at the same point, so particles can push and
        // turn it.
        if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-mass * change, at, true);
      }
    }
  }
}

// Compact comes first so that doomed particles take no part. SolveFixtures comes last of the
// velocity passes, so its corrections are what the final move uses.
void CPhysicsParticles::Step(b2World* world, float dt) {
  Compact();
  if (flags.empty() || !(dt > 0)) return;
  const b2Vec2 g = gravityScale * world->GetGravity();
  for (size_t i = 0; i < flags.size(); ++i) {
    if (Fixed(flags[i]))
      velocity[i].SetZero();
    else
      velocity[i] += dt * g;
  }
  Pressure(dt);
  RigidGroups();
  SolveFixtures(world, dt);
  for (CPhysicsParticleGroup* grp : groups)
    if (grp && grp->count > 0) {
      // The group's pose is advanced before the particles move, so its velocities are measured at
      // the positions they were solved for.
      grp->position += dt * GroupVelocity(*grp);
      grp->angle += dt * GroupAngularVelocity(*grp);
    }
  for (size_t i = 0; i < flags.size(); ++i)
    if (!Fixed(flags[i])) position[i] += dt * velocity[i];
}
