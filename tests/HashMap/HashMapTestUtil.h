// Helpers shared by the hash map tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/HashMap/CHashMap.h"

// Robin Hood order: an entry displaced by d sits right after an entry
// displaced by at least d - 1. Returns a description of the first break.
template <typename Map>
std::string HashMapTest_CheckProbeOrder(const Map& map) {
  int32_t filled = 0;
  for (int32_t i = 0; i < map.Size(); ++i) {
    if (!map.Entries()[i].IsFilled()) continue;
    ++filled;
    if (map.Entries()[i].hash & 0x80000000u) return "bit 31 set at " + std::to_string(i);
    int32_t d = map.ProbeDistance(i);
    if (d == 0) continue;
    int32_t prev = (i - 1) & map.Mask();
    if (!map.Entries()[prev].IsFilled() || map.ProbeDistance(prev) < d - 1)
      return "entry " + std::to_string(i) + " cut off from its home";
  }
  if (filled != map.Used()) return "used " + std::to_string(map.Used()) + " but " + std::to_string(filled) + " filled";
  return "";
}

// Int keys whose home bucket in a map of the given mask is `home`.
inline std::vector<int32_t> HashMapTest_KeysWithHome(int32_t home, int32_t mask, int count) {
  std::vector<int32_t> keys;
  for (int32_t k = 0; static_cast<int>(keys.size()) < count; ++k)
    if (static_cast<int32_t>(CIntHashMap<int>::StoredHash(k) & static_cast<uint32_t>(mask)) == home) keys.push_back(k);
  return keys;
}

// An int key whose hash is exactly 0 (so its stored hash needs the stand-in).
inline int32_t HashMapTest_ZeroHashKey() {
  uint32_t m = 0x9E3779B1u, inverse = m;  // Newton steps: inverse of m mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - m * inverse;
  return static_cast<int32_t>(0u - inverse);  // key * m == -1
}
