// Recording contacts during a world's sub-steps: one entry per fixture pair,
// grown ten entries at a time and kept between frames.
#include "Files/Physics/PhysicsContactStack.h"

#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"

// Keeps one entry per unordered fixture pair in a flat array, with a hash map from each pair to
// its array position, so Push can add a manifold to an existing entry without a scan. Pop only
// lowers the count and leaves the entry in place, and Forget blanks a fixture while its entry
// stays in line. Array and map must change together.
PhysicsContactStack::~PhysicsContactStack() { delete[] m_entries; }

void PhysicsContactStack::Push(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  if (auto it = m_index.find(Key(a, b)); it != m_index.end()) {
    CPhysicsContact& e = m_entries[it->second];
    if (e.manifoldCount >= kPhysicsMaxManifolds) {
      g_DebugConsole->Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    e.manifolds[e.manifoldCount] = *contact->GetManifold();
    e.worldManifolds[e.manifoldCount] = world;
    ++e.manifoldCount;
    return;
  }
  if (m_count == m_capacity) {
    auto* grown = new CPhysicsContact[m_capacity + 10];
    for (int32_t i = 0; i < m_count; ++i) grown[i] = m_entries[i];
    delete[] m_entries;
    m_entries = grown;
    m_capacity += 10;
  }
  m_index[Key(a, b)] = m_count;
  CPhysicsContact& e = m_entries[m_count++];
  e.manifoldCount = 1;
  e.fixtureA = a;
  e.fixtureB = b;
  e.manifolds[0] = *contact->GetManifold();
  e.worldManifolds[0] = world;
}

CPhysicsContact* PhysicsContactStack::Pop() {
  if (m_count == 0) return nullptr;
  CPhysicsContact* e = &m_entries[--m_count];
  // A null side means Forget has already taken the pair out of the map, and no key could be
  // rebuilt from it.
  if (e->fixtureA && e->fixtureB) m_index.erase(Key(e->fixtureA, e->fixtureB));
  return e;
}

void PhysicsContactStack::Forget(const b2Fixture* fixture) {
  for (int32_t i = 0; i < m_count; ++i) {
    CPhysicsContact& e = m_entries[i];
    // The key needs both pointers, so it is erased before either is set to null below.
    if ((e.fixtureA == fixture || e.fixtureB == fixture) && e.fixtureA && e.fixtureB)
      m_index.erase(Key(e.fixtureA, e.fixtureB));
    if (m_entries[i].fixtureA == fixture) m_entries[i].fixtureA = nullptr;
    if (m_entries[i].fixtureB == fixture) m_entries[i].fixtureB = nullptr;
  }
}
