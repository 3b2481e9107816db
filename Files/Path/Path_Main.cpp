// The path table and straight-segment sampling, first form.
#include "Files/Path/Path_Main.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
std::unordered_map<int32_t, CPath*>& Table() {
  static std::unordered_map<int32_t, CPath*> table;
  return table;
}

float SegmentLength(const CPathPoint& a, const CPathPoint& b) {
  return float(std::hypot(double(b.x - a.x), double(b.y - a.y)));
}
}  // namespace

CPath* Path_Get(int32_t index) {
  auto it = Table().find(index);
  return it == Table().end() ? nullptr : it->second;
}

void Path_Register(int32_t index, CPath* path) {
  if (path)
    Table()[index] = path;
  else
    Table().erase(index);
}

float Path_GetLength(const CPath* path) {
  float length = 0;
  for (size_t i = 1; i < path->points.size(); ++i) length += SegmentLength(path->points[i - 1], path->points[i]);
  return length;
}

void Path_GetPosition(const CPath* path, float t, float* x, float* y, float* speed) {
  const auto& p = path->points;
  if (p.empty()) {
    *x = *y = 0;
    *speed = 100;
    return;
  }
  float remaining = std::clamp(t, 0.0f, 1.0f) * Path_GetLength(path);
  for (size_t i = 1; i < p.size(); ++i) {
    float segment = SegmentLength(p[i - 1], p[i]);
    if (remaining <= segment && segment > 0) {
      float f = remaining / segment;
      *x = p[i - 1].x + (p[i].x - p[i - 1].x) * f;
      *y = p[i - 1].y + (p[i].y - p[i - 1].y) * f;
      *speed = p[i - 1].speed + (p[i].speed - p[i - 1].speed) * f;
      return;
    }
    remaining -= segment;
  }
  *x = p.back().x;
  *y = p.back().y;
  *speed = p.back().speed;
}
