// What simulation and drawing share: degrees to radians in single
// precision, and the triangle wave of every wiggle.
#pragma once

#include <cstdint>

inline constexpr float PARTICLE_RADIANS = 0.017453292f;

// -1 up to 1 and back as r runs over 0 .. 4d - 1.
inline float Particle_Triangle(int32_t r, float d) {
  float u = static_cast<float>(r) / d;
  if (u > 2) u = 4 - u;
  return u - 1;
}
