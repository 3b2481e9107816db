// Paths as instances follow them: a length and a point with its speed at
// a fraction of the way. A first form: straight segments between the
// points, registered by index; smooth and closed paths come with the path
// module itself.
#pragma once

#include <cstdint>
#include <vector>

struct CPathPoint {
  float x, y;
  float speed;  // percent
};

struct CPath {
  std::vector<CPathPoint> points;
};

// The path with that index, or null.
CPath* Path_Get(int32_t index);
// Enters (or with null removes) a path under the index.
void Path_Register(int32_t index, CPath* path);
float Path_GetLength(const CPath* path);
// The point and point speed at fraction t (clamped to 0..1); an empty path
// gives (0, 0) at speed 100.
void Path_GetPosition(const CPath* path, float t, float* x, float* y, float* speed);
