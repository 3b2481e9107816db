// Pinches and rotations found among the held touches, a pair at a time
// (the earlier record first). A pair already followed by a gesture of the
// kind, or half-followed by any two-finger gesture, is skipped.
#include <cmath>

#include "Files/IO/IO_GestureClasses.h"
#include "Files/IO/IO_GestureSettings.h"

namespace {

constexpr float kStill = 0.001f;  // inches: below this a finger has not moved
constexpr float kRadiansPerDegree = 1.0f / GESTURE_DEGREES;

struct CVector {
  float x, y;
  float Length() const { return std::sqrt(x * x + y * y); }
  CVector Unit() const {
    const float l = Length();
    return l > 0.0f ? CVector{x / l, y / l} : CVector{0.0f, 0.0f};
  }
  float Dot(CVector o) const { return x * o.x + y * o.y; }
};

bool PairSkipped(const TouchRecord* r1, const TouchRecord* r2, int32_t kind) {
  for (const CGesture* g : Gesture_List()) {
    const bool uses1 = g->UsesTouch(r1->id), uses2 = g->UsesTouch(r2->id);
    if (g->kind == kind && uses1 && uses2) return true;
    if (g->TouchCount() >= 2 && uses1 != uses2) return true;
  }
  return false;
}

// The finger's movement since its first sample, in inches.
CVector Movement(const TouchRecord* r) {
  const TouchSample* latest = r->Latest();
  return latest ? CVector{latest->x - r->first.x, latest->y - r->first.y} : CVector{0.0f, 0.0f};
}

bool IsPinch(const TouchRecord* r1, const TouchRecord* r2) {
  const CGestureSettings& s = g_GestureSettings;
  const CVector m1 = Movement(r1), m2 = Movement(r2);
  const float l1 = m1.Length(), l2 = m2.Length();
  if (!(l1 > s.pinchDistance || l2 > s.pinchDistance)) return false;
  const TouchSample *s1 = r1->Latest(), *s2 = r2->Latest();
  const CVector u = CVector{s2->x - s1->x, s2->y - s1->y}.Unit();
  const float d1 = m1.Unit().Dot(u), d2 = -m2.Unit().Dot(u);
  const float towards = std::cos(s.pinchAngleTowards * kRadiansPerDegree);
  const float away = std::cos(s.pinchAngleAway * kRadiansPerDegree);
  const auto pinches = [&](float d) { return d > towards || d < -away; };
  if (l1 < kStill && l2 >= kStill) return pinches(d2);
  if (l2 < kStill) return pinches(d1);
  if (!(m1.Unit().Dot(m2.Unit()) < -std::cos(s.oppositeAngle * kRadiansPerDegree))) return false;
  return pinches(d1) || pinches(d2);
}

// Walks both histories back together from the latest samples, adding up
// the turns of the line joining them, until the window's start, a change of
// direction, or the end of a history.
bool IsRotation(const TouchRecord* r1, const TouchRecord* r2, int64_t now) {
  const CGestureSettings& s = g_GestureSettings;
  const int64_t cutoff = now - s.rotateTime;
  const TouchSample *s1 = r1->Latest(), *s2 = r2->Latest();
  int64_t oldest = now;
  bool first = true;
  float total = 0.0f, previous = 0.0f;
  while (s1 && s2) {
    oldest = std::min(s1->time, s2->time);
    if (s1->time < cutoff && s2->time < cutoff) break;
    const float vx = s2->x - s1->x, vy = s2->y - s1->y;
    if (vx != 0.0f || vy != 0.0f) {
      const float angle = Gesture_Angle(vx, vy);
      if (first) {
        first = false;
      } else {
        const float next = total + Gesture_Wrap(angle - previous);
        if ((next > 0.0f && total < 0.0f) || (next < 0.0f && total > 0.0f)) break;
        total = next;
      }
      previous = angle;
    }
    const int64_t t1 = s1->time, t2 = s2->time;
    if (t1 >= t2) s1 = r1->Before(s1);
    if (t2 >= t1) s2 = r2->Before(s2);
  }
  return oldest <= cutoff && std::fabs(total) > s.rotateAngle * kRadiansPerDegree;
}

template <typename Found>
void ForEachHeldPair(Found found) {
  const std::vector<TouchRecord*> touches = Gesture_Touches();
  for (size_t i = 0; i < touches.size(); ++i)
    for (size_t j = i + 1; j < touches.size(); ++j)
      if (!touches[i]->released && !touches[j]->released) found(touches[i], touches[j]);
}

template <typename G>
void StartTwoFinger(const TouchRecord* r1, const TouchRecord* r2, int64_t now) {
  auto* g = new G(r1->id, r2->id);
  g->state = GESTURE_STARTED;
  g->startTime = g->lastProcessed = now;
  Gesture_Append(g);
}

}  // namespace

void Gesture_DetectPinches(int64_t now) {
  ForEachHeldPair([&](const TouchRecord* r1, const TouchRecord* r2) {
    if (!PairSkipped(r1, r2, GESTURE_PINCH) && IsPinch(r1, r2)) StartTwoFinger<CGesturePinch>(r1, r2, now);
  });
}

void Gesture_DetectRotations(int64_t now) {
  ForEachHeldPair([&](const TouchRecord* r1, const TouchRecord* r2) {
    if (!PairSkipped(r1, r2, GESTURE_ROTATE) && IsRotation(r1, r2, now)) StartTwoFinger<CGestureRotate>(r1, r2, now);
  });
}
