// What the particle files share: degrees to radians in single precision,
// the triangle wave of every wiggle, and a depth as a layer depth.
#pragma once

#include <cstdint>

inline constexpr float PARTICLE_RADIANS = 0.017453292f;

// -1 up to 1 and back as r runs over 0 .. 4d - 1.
inline float Particle_Triangle(int32_t r, float d) {
  float u = static_cast<float>(r) / d;
  if (u > 2) u = 4 - u;
  return u - 1;
}

// A system's depth as a layer depth: truncated, held within 32 bits (a
// script may set any real; one that is no number is 0).
inline int32_t Particle_LayerDepth(float depth) {
  if (!(depth == depth)) return 0;
  if (depth >= 2147483648.0f) return INT32_MAX;
  if (depth <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(depth);
}
