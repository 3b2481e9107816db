// The path record's setters (the record is made by the first of them) and
// path following.
#include <algorithm>
#include <cmath>

#include "Files/Object/CInstance.h"
#include "Files/Path/Path_Main.h"
#include "Files/Support/Support_Constants.h"

namespace {
// StartPath checks a path and fills the instance's record; AdvancePath then moves the position, a
// fraction from 0 to 1, lets ApplyPathEnd act at the ends and places the instance. The place is
// startX/startY plus the offset from the path's first point, turned and scaled. The setters go
// through Path(), while AdvancePath and ApplyPathEnd read pathRec directly, so ApplyPathEnd relies
// on the null check in AdvancePath.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void CInstance::SetPathIndex(int32_t value) { Path()->pathIndex = value; }
void CInstance::SetPathPosition(float value) { Path()->position = Clamp01(value); }
void CInstance::SetPathPositionPrevious(float value) { Path()->positionPrevious = Clamp01(value); }
void CInstance::SetPathSpeed(float value) { Path()->speed = value; }
void CInstance::SetPathScale(float value) { Path()->scale = value; }
void CInstance::SetPathOrientation(float value) { Path()->orientation = value; }
void CInstance::SetPathEndAction(int32_t value) { Path()->endAction = value; }
void CInstance::SetPathStartX(float value) { Path()->startX = value; }
void CInstance::SetPathStartY(float value) { Path()->startY = value; }

namespace {
// The path's point at t relative to its first point.
void Offset(const CMotionPath* path, float t, float* dx, float* dy) {
  float x0, y0, s, x, y;
  Path_GetPosition(path, 0, &x0, &y0, &s);
  Path_GetPosition(path, t, &x, &y, &s);
  *dx = x - x0;
  *dy = y - y0;
}

// Rotates a path offset by the orientation and scales it.
void Place(const InstancePath* p, float c, float s, float dx, float dy, float* ox, float* oy) {
  *ox = p->scale * (c * dx + s * dy);
  *oy = p->scale * (c * dy - s * dx);
}
}  // namespace

void CInstance::StartPath(int32_t index, float pathSpeed, float scale, float orientation, bool startHere,
                          int32_t endAction) {
  InstancePath* p = Path();
  p->pathIndex = index;
  // A negative index ends path following and leaves the rest of the record as it was.
  if (index < 0) return;
  CMotionPath* path = Path_Get(index);
  if (!path || Path_GetLength(path) <= 0) {
    p->pathIndex = -1;
    return;
  }
  p->speed = pathSpeed;
  p->position = pathSpeed >= 0 ? 0.0f : 1.0f;
  // Both positions start equal, so a collision that moves the instance back lands on this path's
  // start, not on a place left by a former path.
  p->positionPrevious = p->position;
  p->scale = scale;
  if (scale < 0) {
    p->pathIndex = -1;
    return;
  }
  p->orientation = orientation;
  p->endAction = endAction;
  float px, py, ps;
  if (startHere) {
    p->startX = x;
    p->startY = y;
    return;
  }
  Path_GetPosition(path, p->position, &px, &py, &ps);
  SetPosition(px, py);
  // The instance stands at the end it starts from, but the origin is the point at 0 even when
  // running backwards, because Offset measures from there.
  Path_GetPosition(path, 0, &p->startX, &p->startY, &ps);
}

// Applies the end action at an end; answers whether one was reached.
bool CInstance::ApplyPathEnd(const CMotionPath* path, float c, float s) {
  InstancePath* p = pathRec;
  bool atStart = p->position <= 0, atEnd = p->position >= 1;
  if (!atStart && !atEnd) return false;
  // An end counts only when the speed points out of it: standing at 0 with a positive speed is a
  // start, not a lap.
  bool back = atStart && p->speed < 0, forward = atEnd && p->speed > 0;
  switch (p->endAction) {
    case 0:
      if (back || forward) p->pathIndex = -1;
      break;
    case 1:
    case 2:
      if (back) p->position += 1;
      if (forward) p->position -= 1;
      // The origin moves by the whole path's offset, so the next lap continues where this one
      // stopped. With first and last point 100 apart in x, scale 1 and no rotation, a forward lap
      // adds 100 to startX.
      if (p->endAction == 2 && (back || forward)) {
        float dx, dy, ox, oy;
        Offset(path, 1, &dx, &dy);
        Place(p, c, s, dx, dy, &ox, &oy);
        float sign = forward ? 1.0f : -1.0f;
        p->startX += sign * ox;
        p->startY += sign * oy;
      }
      break;
    case 3:
      if (back) {
        p->position = -p->position;
        p->speed = std::fabs(p->speed);
      } else if (forward) {
        p->position = 2 - p->position;
        p->speed = -std::fabs(p->speed);
      }
      break;
    default:
      p->position = 1;
      p->pathIndex = -1;
      break;
  }
  return p->speed != 0;
}

bool CInstance::AdvancePath() {
  InstancePath* p = pathRec;
  if (!p) return false;
  CMotionPath* path = Path_Get(p->pathIndex);
  if (!path) return false;
  float length = Path_GetLength(path);
  if (length <= 0) return false;
  // Degrees to radians. At 90, c is 0 and s is 1, so Place turns an offset of (10, 0) into (0,
  // -10).
  double o = p->orientation * kPiF / 180.0f;
  float c = float(std::cos(o)), s = float(std::sin(o));
  float px, py, ps;
  Path_GetPosition(path, p->position, &px, &py, &ps);
  // With ps 100, scale 1, speed 4 and length 200 the step is 0.02; at scale 2 it is 0.01, since
  // the scaled path is twice as long.
  SetPathPosition(p->position + (ps / (p->scale * 100)) * p->speed / length);
  // An end action may clear pathIndex, yet the local path pointer still serves below, so the
  // instance is placed on its last point.
  bool reached = ApplyPathEnd(path, c, s);
  float dx, dy, ox, oy;
  Offset(path, p->position, &dx, &dy);
  Place(p, c, s, dx, dy, &ox, &oy);
  float nx = p->startX + ox, ny = p->startY + oy;
  // The displacement needs the old x and y, so it is taken before SetPosition.
  SetHSpeed(nx - x);
  SetVSpeed(ny - y);
  SetSpeed(0);
  SetPosition(nx, ny);
  return reached;
}
