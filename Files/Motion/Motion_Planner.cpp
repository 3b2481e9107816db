// The linear and potential planners, in single precision as the instance's
// position and direction are.
#include "Files/Motion/Motion_Planner.h"

#include <algorithm>
#include <cmath>

#include "Files/Object/CInstance.h"
#include "Files/Path/Path_Class.h"
#include "Files/Support/Support_Constants.h"

MPPotentialSettings g_MPPotentialSettings;

namespace {

constexpr int kMostStalls = 100;
constexpr int32_t kAllObjects = -3;

float DistanceTo(const CInstance* i, float xg, float yg) {
  const float dy = i->y - yg, dx = i->x - xg;
  return float(std::sqrt(double(dy * dy + dx * dx)));
}

bool AtGoal(const CInstance* i, float xg, float yg) { return i->x == xg && i->y == yg; }

void TurnAndMove(CInstance* i, float x, float y) {
  i->SetDirection(MP_PointDirection(i->x, i->y, x, y));
  i->SetPosition(x, y);
}

// Where the instance was, put back position first, then direction.
class CStartPlace {
 public:
  explicit CStartPlace(CInstance* i) : m_instance(i), m_x(i->x), m_y(i->y), m_direction(i->direction) {}
  void Restore() const {
    m_instance->SetPosition(m_x, m_y);
    m_instance->SetDirection(m_direction);
  }

 private:
  CInstance* m_instance;
  float m_x, m_y, m_direction;
};

// A new straight open path that starts at the instance.
void StartPath(CMotionPath* path, const CInstance* i) {
  path->ClearPoints();
  path->SetKind(PATH_KIND_STRAIGHT);
  path->SetClosed(false);
  path->AddPoint(i->x, i->y, PATH_PLANNED_POINT_SPEED);
}

// One linear step; true when it was the step onto the goal.
bool LinearStep(const CQueryCaller& caller, float xg, float yg, float step, int32_t object, bool checkAll) {
  CInstance* i = caller.self;
  const float d = DistanceTo(i, xg, yg);
  const bool last = step >= d;
  const float tx = last ? xg : i->x + (xg - i->x) * step / d;
  const float ty = last ? yg : i->y + (yg - i->y) * step / d;
  if (MP_IsFree(caller, tx, ty, object, checkAll)) TurnAndMove(i, tx, ty);
  return last;
}

// Moves a step in the direction when the turn to it is allowed and both
// the look-ahead point and the step point are free.
bool TryDirection(const CQueryCaller& caller, float angle, float step, int32_t object, bool checkAll) {
  CInstance* i = caller.self;
  float f = angle, g = i->direction;
  while (f <= 0) f += 360;
  while (f >= 360) f -= 360;
  while (g < 0) g += 360;
  while (g >= 360) g -= 360;
  float turn = std::fabs(g - f);
  if (turn > 180) turn = 360 - turn;
  if (turn > g_MPPotentialSettings.maximumRotation) return false;
  const float r = angle * kPiF / 180.0f;
  const float c = float(std::cos(double(r))), s = float(std::sin(double(r)));
  const float reach = step * g_MPPotentialSettings.ahead;
  if (!MP_IsFree(caller, i->x + c * reach, i->y - s * reach, object, checkAll)) return false;
  const float x = i->x + c * step, y = i->y - s * step;
  if (!MP_IsFree(caller, x, y, object, checkAll)) return false;
  i->SetDirection(angle);
  i->SetPosition(x, y);
  return true;
}

// Directions from the goal direction outwards, both sides by turns; when
// none works the instance may turn on the spot.
void FanOut(const CQueryCaller& caller, float xg, float yg, float step, int32_t object, bool checkAll) {
  CInstance* i = caller.self;
  const float a = MP_PointDirection(i->x, i->y, xg, yg);
  for (float s = 0; s < 180; s += g_MPPotentialSettings.rotationStep) {
    if (TryDirection(caller, a - s, step, object, checkAll) || TryDirection(caller, a + s, step, object, checkAll))
      return;
  }
  if (g_MPPotentialSettings.rotateOnTheSpot) i->SetDirection(i->direction + g_MPPotentialSettings.maximumRotation);
}

// Whether a walk can get anywhere: a positive step, and the instance and
// the goal at finite points. A step or point that is not a number, or an
// infinite one, makes every target not a number: the walk would neither
// stall nor arrive.
bool WalkCanEnd(const CInstance* i, float xg, float yg, float step) {
  return step > 0 && std::isfinite(xg) && std::isfinite(yg) && std::isfinite(i->x) && std::isfinite(i->y);
}

void FinalStep(const CQueryCaller& caller, float xg, float yg, int32_t object, bool checkAll) {
  if (MP_IsFree(caller, xg, yg, object, checkAll)) TurnAndMove(caller.self, xg, yg);
}

}  // namespace

float MP_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) return dy > 0 ? 270.0f : dy < 0 ? 90.0f : 0.0f;
  const float a = float(std::atan2(double(dy), double(dx))) * 180 / kPiF;
  return a <= 0 ? 0.0f - a : 360 - a;
}

bool MP_IsFree(const CQueryCaller& caller, float x, float y, int32_t object, bool checkAll) {
  if (object != kAllObjects) return !Command_PlaceMeeting(caller, object, x, y);
  if (checkAll) return Command_PlaceEmpty(caller, x, y, kAllObjects);
  return Command_PlaceFree(caller, x, y);
}

bool MPLinear_Step(const CQueryCaller& caller, float xg, float yg, float step, int32_t object, bool checkAll) {
  if (AtGoal(caller.self, xg, yg)) return true;
  return LinearStep(caller, xg, yg, step, object, checkAll);
}

bool MPLinear_Path(const CQueryCaller& caller, CMotionPath* path, float xg, float yg, float step, int32_t object,
                   bool checkAll) {
  if (!path || !WalkCanEnd(caller.self, xg, yg, step)) return false;
  CInstance* i = caller.self;
  const CStartPlace start(i);
  StartPath(path, i);
  while (!AtGoal(i, xg, yg)) {
    const float x = i->x, y = i->y;
    if (LinearStep(caller, xg, yg, step, object, checkAll)) break;
    if (i->x == x && i->y == y) {
      start.Restore();
      return false;
    }
    path->AddPoint(i->x, i->y, PATH_PLANNED_POINT_SPEED);
  }
  path->AddPoint(xg, yg, PATH_PLANNED_POINT_SPEED);
  start.Restore();
  return true;
}

bool MPPotential_Step(const CQueryCaller& caller, float xg, float yg, float step, int32_t object, bool checkAll) {
  CInstance* i = caller.self;
  if (AtGoal(i, xg, yg)) return true;
  if (step >= DistanceTo(i, xg, yg)) {
    FinalStep(caller, xg, yg, object, checkAll);
    return true;
  }
  FanOut(caller, xg, yg, step, object, checkAll);
  return false;
}

bool MPPotential_Path(const CQueryCaller& caller, CMotionPath* path, float xg, float yg, float step, float factor,
                      int32_t object, bool checkAll) {
  if (!path || factor < 1 || !WalkCanEnd(caller.self, xg, yg, step)) return false;
  CInstance* i = caller.self;
  const float limit = DistanceTo(i, xg, yg) * factor;
  const CStartPlace start(i);
  StartPath(path, i);
  float previous = 0;
  int stalls = 0;
  while (!AtGoal(i, xg, yg)) {
    if (step >= DistanceTo(i, xg, yg)) {
      FinalStep(caller, xg, yg, object, checkAll);
      break;
    }
    FanOut(caller, xg, yg, step, object, checkAll);
    path->AddPoint(i->x, i->y, PATH_PLANNED_POINT_SPEED);
    const float length = path->GetLength();
    if (length > limit || (length == previous && ++stalls > kMostStalls)) {
      start.Restore();
      return false;
    }
    if (length != previous) stalls = 0;
    previous = length;
  }
  path->AddPoint(xg, yg, PATH_PLANNED_POINT_SPEED);
  start.Restore();
  return true;
}

void MPPotential_Settings(float maximumRotation, float rotationStep, float ahead, bool rotateOnTheSpot) {
  g_MPPotentialSettings.maximumRotation = std::max(1.0f, maximumRotation);
  g_MPPotentialSettings.rotationStep = std::max(1.0f, rotationStep);
  g_MPPotentialSettings.ahead = std::max(1.0f, ahead);
  g_MPPotentialSettings.rotateOnTheSpot = rotateOnTheSpot;
}
