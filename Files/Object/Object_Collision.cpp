// The objects and object pairs of collision events.
#include "Files/Object/Object_Collision.h"

#include <set>
#include <utility>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/Object_Main.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Support/Timing.h"

namespace {

// Bit 57 of the 64-bit function mask.
constexpr uint64_t kPhysicsFunctionFlag = 0x2000000ull << 32;

std::set<std::pair<int32_t, int32_t>> s_pairs;

// The mask bit settles it at once; failing that, one object that uses physics is enough.
bool PhysicsInUse() {
  if (g_GeneralInfo.functionMask & kPhysicsFunctionFlag) return true;
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it))
    if (def->usesPhysics) return true;
  return false;
}

// Both (7,3) and (3,7) become (3,7), so a pair is stored once whichever object has the event.
std::pair<int32_t, int32_t> Ordered(int32_t a, int32_t b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

}  // namespace

void CreateColPairs() {
  const int64_t start = Timing_GetMicroseconds();
  const bool physics = PhysicsInUse();
  s_pairs.clear();
  int32_t withCollisions = 0;
  const int32_t count = Object_GetCount();
  for (int32_t i = 0; i < count; ++i) {
    CObjectDef* def = Object_Get(i);
    if (!def) continue;
    bool has = false;
    int32_t at = 0;
    int64_t key = 0;
    while (def->events.NextEntry(&at, &key)) {
      // Type 4 is a collision event, and its subtype is the index of the other object.
      if (Event_KeyType(key) != 4) continue;
      const int32_t j = Event_KeySubtype(key);
      // The flags are set with or without physics; only the pair set depends on it. The other
      // object is marked even when it has no collision event of its own.
      def->flags |= OBJECTDEF_COLLISION_A;
      if (CObjectDef* other = Object_Get(j)) other->flags |= OBJECTDEF_COLLISION_A;
      if (physics) s_pairs.insert(Ordered(i, j));
      has = true;
    }
    // Counts objects, not pairs: one with three collision events adds 1.
    if (has && physics) ++withCollisions;
  }
  const int64_t micros = Timing_GetMicroseconds() - start;
  // The seconds are cut to whole milliseconds, so 12345 microseconds prints as 0.012. The
  // obj_col_numb and resizes figures are fixed zeros.
  g_OutputConsole->Output(
      "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final size "
      "%d\n",
      static_cast<double>(micros / 1000) / 1000.0, static_cast<long long>(micros), count, 0, withCollisions, 0,
      static_cast<int32_t>(s_pairs.size()));
}

void CollisionPairs_Free() { s_pairs.clear(); }

// Without physics the set stays empty, so this is false for every pair.
bool CollisionPairs_Has(int32_t a, int32_t b) { return s_pairs.count(Ordered(a, b)) != 0; }

int32_t CollisionPairs_GetCount() { return static_cast<int32_t>(s_pairs.size()); }


void CollisionPairs_ForEach(const std::function<void(int32_t, int32_t)>& visit) {
  for (const auto& [a, b] : s_pairs) visit(a, b);
}
