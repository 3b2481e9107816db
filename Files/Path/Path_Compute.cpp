// The computed points of a path: straight or smoothed by quadratic curves
// through the midpoints of the control points, with running lengths, and
// the position at a fraction of the way. Arithmetic is single precision
// except for the square roots, as the points are followed.
#include <algorithm>
#include <cmath>

#include "Files/Path/Path_Class.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Room for this many more points whenever the computed array is full.
constexpr int32_t kComputedGrowth = 10;
// A curve piece is split while its control point lies farther than 4
// pixels from the piece's end.
constexpr float kSplitDistanceSquared = 16;

CPathPoint Mid(const CPathPoint& a, const CPathPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

// The midpoint of the quadratic curve from s to e with control point b.
CPathPoint CurveMid(const CPathPoint& s, const CPathPoint& b, const CPathPoint& e) {
  return {(s.x + 2 * b.x + e.x) / 4, (s.y + 2 * b.y + e.y) / 4, (s.speed + 2 * b.speed + e.speed) / 4};
}

float DistanceSquared(const CPathPoint& a, const CPathPoint& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

void CMotionPath::AddComputed(const CPathPoint& point) const {
  if (m_computedCount >= m_computedCapacity) {
    m_computedCapacity = m_computedCount + 1 + kComputedGrowth;
    m_computed = static_cast<CPathComputedPoint*>(
        QZ_REALLOC(m_computed, sizeof(CPathComputedPoint) * size_t(m_computedCapacity)));
  }
  m_computed[m_computedCount++] = {point.x, point.y, point.speed, 0};
}

void CMotionPath::Compute() const {
  m_stale = false;
  m_computedCount = 0;
  if (m_kind == PATH_KIND_SMOOTH)
    ComputeSmooth();
  else
    ComputeStraight();
  ComputeLengths();
}

void CMotionPath::ComputeStraight() const {
  for (int32_t i = 0; i < m_controlCount; ++i) AddComputed(m_control[i]);
  if (m_closed && m_controlCount > 0) AddComputed(m_control[0]);
}

void CMotionPath::Subdivide(int32_t depth, const CPathPoint& start, const CPathPoint& control,
                            const CPathPoint& end) const {
  if (depth <= 0) return;
  const CPathPoint mid = CurveMid(start, control, end);
  if (DistanceSquared(control, start) > kSplitDistanceSquared) Subdivide(depth - 1, start, Mid(start, control), mid);
  AddComputed(mid);
  if (DistanceSquared(control, end) > kSplitDistanceSquared) Subdivide(depth - 1, mid, Mid(control, end), end);
}

// Each corner Ci+1 is rounded by the curve from the midpoint of (Ci, Ci+1)
// to that of (Ci+1, Ci+2); an open path runs straight from C0 to the first
// curve and from the last one to Cn-1.
void CMotionPath::ComputeSmooth() const {
  const int32_t n = m_controlCount;
  if (n == 0) return;
  if (!m_closed) AddComputed(m_control[0]);
  const int32_t corners = m_closed ? n : n - 2;
  // A record's precision is kept as stored; its splitting depth is bounded
  // (a negative precision splits nothing but still rounds each corner).
  const int32_t depth = std::clamp(m_precision, 0, PATH_MAX_SUBDIVISION) - 1;
  for (int32_t i = 0; i < corners && m_precision != 0; ++i) {
    const CPathPoint& p0 = m_control[i % n];
    const CPathPoint& p1 = m_control[(i + 1) % n];
    const CPathPoint& p2 = m_control[(i + 2) % n];
    const CPathPoint a = Mid(p0, p1), c = Mid(p1, p2), q = CurveMid(a, p1, c);
    if (DistanceSquared(p1, a) > kSplitDistanceSquared) Subdivide(depth, a, Mid(a, p1), q);
    AddComputed(q);
    if (DistanceSquared(p1, c) > kSplitDistanceSquared) Subdivide(depth, q, Mid(p1, c), c);
  }
  if (!m_closed) {
    AddComputed(m_control[n - 1]);
  } else if (m_computedCount > 0) {
    // Without corner points (precision 0) a closed curve has nothing to close.
    const CPathComputedPoint first = m_computed[0];
    AddComputed({first.x, first.y, first.speed});
  }
}

void CMotionPath::ComputeLengths() const {
  m_length = 0;
  if (m_computedCount == 0) return;
  m_computed[0].length = 0;
  for (int32_t i = 1; i < m_computedCount; ++i) {
    const float dx = m_computed[i].x - m_computed[i - 1].x, dy = m_computed[i].y - m_computed[i - 1].y;
    const float squared = dx * dx + dy * dy;
    m_computed[i].length = float(double(m_computed[i - 1].length) + std::sqrt(double(squared)));
  }
  m_length = m_computed[m_computedCount - 1].length;
}

float CMotionPath::GetLength() const {
  Fresh();
  return m_length;
}

int32_t CMotionPath::GetComputedCount() const {
  Fresh();
  return m_computedCount;
}

const CPathComputedPoint* CMotionPath::GetComputedPoints() const {
  Fresh();
  return m_computed;
}

void CMotionPath::GetPosition(float t, float* x, float* y, float* speed) const {
  Fresh();
  *x = 0;
  *y = 0;
  *speed = 100;
  const int32_t m = m_computedCount;
  if (m < 1) return;
  t = std::clamp(t, 0.0f, 1.0f);
  const CPathComputedPoint* p = m_computed;
  if (m == 1 || m_length == 0 || t == 0) {
    *x = p[0].x, *y = p[0].y, *speed = p[0].speed;
    return;
  }
  if (t == 1) {
    *x = p[m - 1].x, *y = p[m - 1].y, *speed = p[m - 1].speed;
    return;
  }
  const float d = m_length * t;
  // The last point i <= m - 2 whose next point does not lie beyond d (the
  // running lengths never fall).
  const CPathComputedPoint* next =
      std::upper_bound(p + 1, p + m - 1, d, [](float value, const CPathComputedPoint& q) { return value < q.length; });
  const CPathComputedPoint& a = next[-1];
  const CPathComputedPoint& b = next[0];
  *x = a.x, *y = a.y, *speed = a.speed;
  if (b.length == a.length) return;
  const float along = d - a.length, span = b.length - a.length;
  *x += (b.x - a.x) * along / span;
  *y += (b.y - a.y) * along / span;
  *speed += (b.speed - a.speed) * along / span;
}

float CMotionPath::GetSpeedAt(float t) const {
  float x, y, speed;
  GetPosition(t, &x, &y, &speed);
  return speed;
}

float Path_GetLength(const CMotionPath* path) { return path->GetLength(); }

void Path_GetPosition(const CMotionPath* path, float t, float* x, float* y, float* speed) {
  path->GetPosition(t, x, y, speed);
}

float Path_GetX(const CMotionPath* path, float t) {
  float x, y, speed;
  path->GetPosition(t, &x, &y, &speed);
  return x;
}

float Path_GetY(const CMotionPath* path, float t) {
  float x, y, speed;
  path->GetPosition(t, &x, &y, &speed);
  return y;
}
