// The checks made before values reach the physics library, whose own
// checks end the process: degenerate polygons and chains, non-finite
// numbers. A refused value goes to the check hook, which reports it as the
// run-time error "%ls %s" while debugging is on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Files/Code/RuntimeError.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Platform/Globals/Globals.h"

namespace {
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull without collinear points, after welding points closer
// than the library does: what its polygon setter would keep.
std::vector<b2Vec2> Hull(const b2Vec2* points, int32_t count) {
  std::vector<b2Vec2> unique;
  for (int32_t i = 0; i < count; ++i) {
    bool close = false;
    for (const b2Vec2& u : unique)
      if (b2DistanceSquared(points[i], u) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) close = true;
    if (!close) unique.push_back(points[i]);
  }
  std::sort(unique.begin(), unique.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const size_t n = unique.size();
  if (n < 3) return unique;
  std::vector<b2Vec2> hull(2 * n);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
    hull[k++] = unique[i];
  }
  for (size_t i = n - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], unique[i - 1]) <= 0) --k;
    hull[k++] = unique[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}
}  // namespace

namespace {
void IgnoreCheck(bool, const wchar_t*) {}
std::string s_checkContext;
}  // namespace

PhysicsCheckHook g_PhysicsCheckHook = &IgnoreCheck;

void ErrorHook_Install() {
  g_PhysicsCheckHook = &ErrorHook_Report;
  s_checkContext.clear();
}

// Debugging switched on makes refused physics values run-time errors; the
// command line lies below physics, so physics installs this.
void PhysicsChecks_InstallHooks() {
  CommandLine_SetDebugSwitchHook(&ErrorHook_Install);
}

void ErrorHook_SetContext(const char* text) { s_checkContext = text ? text : ""; }

void ErrorHook_Report(bool condition, const wchar_t* check) {
  if (condition) return;
  char text[1024];
  std::snprintf(text, sizeof text, "%ls %s", check, s_checkContext.c_str());
  RuntimeError_ShowText(text);
}

void PhysicsCheck_Report(const wchar_t* check) { g_PhysicsCheckHook(false, check); }

bool PhysicsCheck_Finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) {
      PhysicsCheck_Report(L"b2IsValid(value)");
      return false;
    }
  return true;
}

bool PhysicsCheck_Polygon(const b2Vec2* points, int32_t count) {
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  const std::vector<b2Vec2> hull = Hull(points, count);
  if (hull.size() < 3) return false;
  // The library's centroid needs an area above its epsilon, measured from
  // the first vertex as it does.
  float area = 0;
  for (size_t i = 1; i + 1 < hull.size(); ++i) area += 0.5f * Cross(hull[0], hull[i], hull[i + 1]);
  return area > 4 * b2_epsilon;
}

bool PhysicsCheck_Chain(const b2Vec2* points, int32_t count, bool loop) {
  if (count < (loop ? 3 : 2)) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
    const int32_t next = i + 1 < count ? i + 1 : (loop ? 0 : -1);
    if (next >= 0 && b2DistanceSquared(points[i], points[next]) <= b2_linearSlop * b2_linearSlop) return false;
  }
  return true;
}

bool PhysicsCheck_Shape(const b2Shape* shape) {
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(shape);
      if (std::isfinite(c->m_radius) && c->m_radius >= 0 && std::isfinite(c->m_p.x) && std::isfinite(c->m_p.y))
        return true;
      PhysicsCheck_Report(L"m_radius >= 0.0f");
      return false;
    }
    case b2Shape::e_edge: {
      const auto* e = static_cast<const b2EdgeShape*>(shape);
      if (std::isfinite(e->m_vertex1.x) && std::isfinite(e->m_vertex1.y) && std::isfinite(e->m_vertex2.x) &&
          std::isfinite(e->m_vertex2.y))
        return true;
      PhysicsCheck_Report(L"b2IsValid(vertex)");
      return false;
    }
    case b2Shape::e_polygon: {
      const auto* p = static_cast<const b2PolygonShape*>(shape);
      if (PhysicsCheck_Polygon(p->m_vertices, p->m_count)) return true;
      PhysicsCheck_Report(L"area > b2_epsilon");
      return false;
    }
    default:
      return true;
  }
}
