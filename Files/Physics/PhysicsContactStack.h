// The contacts a world's update records (post-solve, and begin-contact of
// sensors) and hands to the instances as collision events at its end: one
// entry per fixture pair, up to 8 manifolds each.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>

inline constexpr int32_t kPhysicsMaxManifolds = 8;

struct CPhysicsContact {
  int32_t manifoldCount = 0;
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  b2Manifold manifolds[kPhysicsMaxManifolds];
  b2WorldManifold worldManifolds[kPhysicsMaxManifolds];
};

class PhysicsContactStack {
 public:
  PhysicsContactStack() = default;
  ~PhysicsContactStack();
  PhysicsContactStack(const PhysicsContactStack&) = delete;
  PhysicsContactStack& operator=(const PhysicsContactStack&) = delete;

  void Push(b2Contact* contact);
  // The last recorded entry, or null when empty; valid until the next Push.
  CPhysicsContact* Pop();
  // Clears the fixture in every entry that holds it.
  void Forget(const b2Fixture* fixture);
  int32_t Count() const { return m_count; }
  int32_t Capacity() const { return m_capacity; }
  CPhysicsContact* At(int32_t i) { return &m_entries[i]; }

 private:
  struct PairHash {
    size_t operator()(const std::pair<const b2Fixture*, const b2Fixture*>& p) const {
      return std::hash<const void*>()(p.first) * 31 ^ std::hash<const void*>()(p.second);
    }
  };
  using Pair = std::pair<const b2Fixture*, const b2Fixture*>;
  static Pair Key(const b2Fixture* a, const b2Fixture* b) { return a < b ? Pair(a, b) : Pair(b, a); }
  // The entry of each recorded pair, so that recording stays constant-time.
  std::unordered_map<Pair, int32_t, PairHash> m_index;
  CPhysicsContact* m_entries = nullptr;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
};
