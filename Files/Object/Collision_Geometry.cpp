// Axes are unit edge normals in single precision; projections are taken in
// double. A degenerate edge gives a NaN axis, which separates nothing.
#include "Files/Object/Collision_Geometry.h"

#include <algorithm>
#include <cmath>

namespace {
struct Axis {
  float x, y;
};
struct Interval {
  double min, max;
};

// Turns the edge by a quarter and divides by its length: the edge from (0,0) to (4,0) gives the
// axis (0,1).
Axis Normal(double x1, double y1, double x2, double y2) {
  float dx = float(x2 - x1), dy = float(y2 - y1);
  float length = std::sqrt(dx * dx + dy * dy);
  return {-dy / length, dx / length};
}

double Dot(Axis axis, double x, double y) { return double(axis.x) * x + double(axis.y) * y; }

Interval Project(const QuadPoint* q, Axis axis) {
  Interval r{Dot(axis, q[0].x, q[0].y), Dot(axis, q[0].x, q[0].y)};
  for (int i = 1; i < 4; ++i) {
    double d = Dot(axis, q[i].x, q[i].y);
    r.min = std::min(r.min, d);
    r.max = std::max(r.max, d);
  }
  return r;
}

// Two adjacent edges are enough because the opposite sides of an oriented box are parallel to
// them.
void QuadAxes(const QuadPoint* q, Axis* out) {
  out[0] = Normal(q[0].x, q[0].y, q[1].x, q[1].y);
  out[1] = Normal(q[1].x, q[1].y, q[2].x, q[2].y);
}
}  // namespace

bool Quad_OverlapsQuad(const QuadPoint* a, const QuadPoint* b) {
  Axis axes[4];
  QuadAxes(a, axes);
  QuadAxes(b, axes + 2);
  for (Axis axis : axes) {
    Interval pa = Project(a, axis), pb = Project(b, axis);
    // Touching does not count as overlap: the intervals 0..4 and 4..8 are apart.
    if (pa.max <= pb.min || pa.min >= pb.max) return false;
  }
  return true;
}

bool Quad_OverlapsSegment(const QuadPoint* a, double x1, double y1, double x2, double y2) {
  Axis axes[3];
  QuadAxes(a, axes);
  // Along its own normal the segment shrinks to nearly a single value, which separates a quad
  // lying wholly to one side of its line.
  axes[2] = Normal(x1, y1, x2, y2);
  for (Axis axis : axes) {
    Interval pa = Project(a, axis);
    double d1 = Dot(axis, x1, y1), d2 = Dot(axis, x2, y2);
    if (pa.max <= std::min(d1, d2) || std::max(d1, d2) <= pa.min) return false;
  }
  return true;
}

bool Quad_ContainsPoint(const QuadPoint* a, double px, double py) {
  Axis axes[2];
  QuadAxes(a, axes);
  for (Axis axis : axes) {
    Interval pa = Project(a, axis);
    double d = Dot(axis, px, py);
    // A point on an edge is outside. A NaN axis fails this test, so a quad with a zero-length edge
    // contains no point.
    if (!(pa.min < d && d < pa.max)) return false;
  }
  return true;
}

bool Quad_OverlapsEllipse(const QuadPoint* a, double cx, double cy, double rx, double ry) {
  // Squeeze x so the ellipse becomes a circle of radius |ry|.
  double k = std::fabs(ry / rx), r = std::fabs(ry);
  QuadPoint scaled[4];
  // With rx 10 and ry 5, k is 0.5, and a corner at x = 20 moves to 10.
  for (int i = 0; i < 4; ++i) scaled[i] = {a[i].x * k, a[i].y};
  Axis axes[2];
  QuadAxes(scaled, axes);
  for (Axis axis : axes) {
    Interval pa = Project(scaled, axis);
    // On a unit axis a circle covers its projected centre plus and minus the radius.
    double c = Dot(axis, cx * k, cy);
    if (pa.max <= c - r || pa.min >= c + r) return false;
  }
  return true;
}

bool Ellipse_ContainsPoint(int32_t left, int32_t top, int32_t right, int32_t bottom, int64_t px, int64_t py) {
  // Widened to 64 bits so that the sums cannot overflow. Halves are cut to whole numbers: 0 to 5
  // gives centre 2 and radius 2.
  int64_t cx = (int64_t(left) + right) / 2, rx = (int64_t(right) - left) / 2;
  int64_t cy = (int64_t(top) + bottom) / 2, ry = (int64_t(bottom) - top) / 2;
  // A side of 0 or 1 gives radius 0; the division is then infinite or NaN and the result is false.
  double u = double(px - cx) / double(rx), v = double(py - cy) / double(ry);
  return u * u + v * v <= 1.0;
}
