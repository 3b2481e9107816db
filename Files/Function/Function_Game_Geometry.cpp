// The geometry builtins: points and rectangles against rectangles,
// triangles and circles, computed in single precision.
#include <algorithm>
#include <array>
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Game_Builtins.h"

namespace {

struct Point {
  float x, y;
};

// Narrows every argument before any comparison, so that both sides of a test carry the same float
// rounding.
float Value(const RValue* args, int i) { return float(Arg_GetReal(args, i)); }

// Corners ordered, minimum first.
struct Box {
  float left, top, right, bottom;
  // Callers may pass any two opposite corners; the tests that use a Box rely on left <= right and
  // top <= bottom.
  static Box Ordered(float x1, float y1, float x2, float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  std::array<Point, 4> Corners() const { return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}; }
};

// Reads 2 * N consecutive arguments as x, y pairs: Points<3>(args, 4) takes arguments 4 to 9.
template <size_t N>
std::array<Point, N> Points(const RValue* args, int first) {
  const auto values = Arg_GetRun<2 * N>(args, first, Value);
  std::array<Point, N> points;
  for (size_t k = 0; k < N; ++k) points[k] = {values[2 * k], values[2 * k + 1]};
  return points;
}

// The point's barycentric coordinates u, v satisfy u >= 0, v >= 0, u + v < 1.
bool InTriangle(Point p, const std::array<Point, 3>& t) {
  // All vectors start at the first corner: v0 runs to the third corner, v1 to the second and v2 to
  // the point, so u weighs the third corner and v the second.
  const float v0x = t[2].x - t[0].x, v0y = t[2].y - t[0].y;
  const float v1x = t[1].x - t[0].x, v1y = t[1].y - t[0].y;
  const float v2x = p.x - t[0].x, v2y = p.y - t[0].y;
  const float dot00 = v0x * v0x + v0y * v0y, dot01 = v0x * v1x + v0y * v1y, dot02 = v0x * v2x + v0y * v2y;
  const float dot11 = v1x * v1x + v1y * v1y, dot12 = v1x * v2x + v1y * v2y;
  // If all three corners coincide this divides by 0, u and v become NaN, and the comparisons below
  // answer outside.
  const float inverse = 1.0f / (dot00 * dot11 - dot01 * dot01);
  const float u = (dot11 * dot02 - dot01 * dot12) * inverse;
  const float v = (dot00 * dot12 - dot01 * dot02) * inverse;
  // For corners 0,0 10,0 0,10 the point 2,3 gives u = 0.3 and v = 0.2, so it is inside. The strict
  // sum leaves out the edge between the second and third corners, while the two edges at the first
  // corner count as inside.
  return u >= 0 && v >= 0 && u + v < 1;
}

// The projections of both shapes on the axis do not overlap.
template <size_t N, size_t M>
bool Separates(Point axis, const std::array<Point, N>& a, const std::array<Point, M>& b) {
  // The axis need not have unit length, since both shapes are scaled alike and only compared with
  // each other.
  auto range = [&](const auto& points, float* low, float* high) {
    *low = *high = points[0].x * axis.x + points[0].y * axis.y;
    for (const Point& p : points) {
      const float d = p.x * axis.x + p.y * axis.y;
      *low = std::min(*low, d);
      *high = std::max(*high, d);
    }
  };
  float lowA, highA, lowB, highB;
  range(a, &lowA, &highA);
  range(b, &lowB, &highB);
  // Strict comparisons mean that shapes which merely touch are not separated and so count as
  // overlapping.
  return highA < lowB || highB < lowA;
}

float Distance(Point a, Point b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

}  // namespace

QZ_BUILTIN(F_point_in_rectangle) {
  const auto v = Arg_GetRun<6>(args, 0, Value);
  // The edges count as inside. The corners are not reordered here, so they must come minimum
  // first: with x1 = 10 and x2 = 0 no x can pass.
  const bool inside = v[2] <= v[0] && v[0] <= v[4] && v[3] <= v[1] && v[1] <= v[5];
  RValue_SetReal(&result, inside ? 1 : 0);
}

QZ_BUILTIN(F_point_in_triangle) {
  const auto p = Points<4>(args, 0);
  RValue_SetReal(&result, InTriangle(p[0], {p[1], p[2], p[3]}) ? 1 : 0);
}

QZ_BUILTIN(F_point_in_circle) {
  const auto v = Arg_GetRun<5>(args, 0, Value);
  // A point exactly on the circle is inside; a negative radius never matches, as a distance is at
  // least 0.
  RValue_SetReal(&result, Distance({v[0], v[1]}, {v[2], v[3]}) <= v[4] ? 1 : 0);
}

// 1: the source lies inside the destination; 2: they overlap; 0: apart.
QZ_BUILTIN(F_rectangle_in_rectangle) {
  const auto v = Arg_GetRun<8>(args, 0, Value);
  const Box s = Box::Ordered(v[0], v[1], v[2], v[3]), d = Box::Ordered(v[4], v[5], v[6], v[7]);
  int answer = 0;
  // Containment is tested first because it also satisfies the overlap test. Against 0 to 10 on
  // both axes, a source of 2 to 4 gives 1 and one of 8 to 12 gives 2; a source that surrounds the
  // destination also gives 2.
  if (s.left >= d.left && s.right <= d.right && s.top >= d.top && s.bottom <= d.bottom)
    answer = 1;
  else if (s.left <= d.right && s.right >= d.left && s.top <= d.bottom && s.bottom >= d.top)
    answer = 2;
  RValue_SetReal(&result, answer);
}

// 1: every corner inside the triangle; 0: one of five axes (the
// rectangle's two and the edge normals) separates them; else 2.
QZ_BUILTIN(F_rectangle_in_triangle) {
  const auto r = Points<2>(args, 0);
  const auto t = Points<3>(args, 4);
  const auto corners = Box::Ordered(r[0].x, r[0].y, r[1].x, r[1].y).Corners();
  int inside = 0;
  for (const Point& c : corners) inside += InTriangle(c, t) ? 1 : 0;
  // A triangle is convex, so four corners inside mean that the whole rectangle is.
  if (inside == 4) return RValue_SetReal(&result, 1);
  if (inside > 0) return RValue_SetReal(&result, 2);
  // With no corner inside, the shapes can still cross, as when a triangle's tip pokes through one
  // side or the triangle lies within the rectangle, so the axes decide.
  bool apart = Separates({1, 0}, corners, t) || Separates({0, 1}, corners, t);
  for (size_t k = 0; k < 3 && !apart; ++k) {
    const Point a = t[k], b = t[(k + 1) % 3];
    // The vector is perpendicular to the edge: 0,0 to 10,0 gives 0,10. An edge of zero length
    // gives a zero axis, which separates nothing.
    apart = Separates({a.y - b.y, b.x - a.x}, corners, t);
  }
  RValue_SetReal(&result, apart ? 0 : 2);
}

// 0: the rectangle's point nearest the centre is beyond the radius; 1:
// every corner within it; else 2.
QZ_BUILTIN(F_rectangle_in_circle) {
  const auto v = Arg_GetRun<7>(args, 0, Value);
  const Box box = Box::Ordered(v[0], v[1], v[2], v[3]);
  const Point centre{v[4], v[5]};
  const float radius = v[6];
  // Clamping the centre to the box finds its nearest point: for a box of 0 to 10 and a centre of
  // 14,5 that is 10,5, at distance 4. A centre inside the box is its own nearest point, at
  // distance 0.
  const Point nearest{std::clamp(centre.x, box.left, box.right), std::clamp(centre.y, box.top, box.bottom)};
  if (Distance(nearest, centre) > radius) return RValue_SetReal(&result, 0);
  bool all = true;
  // A circle lying wholly within a larger rectangle ends as 2, because the corners are beyond its
  // radius.
  for (const Point& c : box.Corners()) all = all && Distance(c, centre) <= radius;
  RValue_SetReal(&result, all ? 1 : 2);
}
