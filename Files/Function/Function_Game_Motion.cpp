// The motion builtins of self: random and snapped placement, moving up to
// or out of contact, bouncing, wrapping, setting and adding motion, and the
// distances from self's bounding box.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Files/Base/Random.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Game_Builtins.h"
#include "Files/Function/Function_Game_Common.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"
#include "Files/Support/Support_Constants.h"

namespace {

// Used when a script passes 0, a negative number or NaN as the maximum.
constexpr int32_t kDefaultSteps = 1000;
constexpr int kRandomTries = 100;
// With steps of 10 degrees the search on each side ends at an offset of 350 degrees.
constexpr int kBounceTries = 35;
// Also the upper limit of F_distance_to_object, since every gap found is compared with it.
constexpr double kNoObjectDistance = 1000000;

// Must run before the bbox_ fields are read, because a box marked dirty no longer matches the
// instance.
void RefreshBox(CInstance* i) {
  if (i->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(i, true);
}

// Where self may stand: no solid instance there, or (all) no instance at all.
class CFreeTest {
 public:
  CFreeTest(QZObjectBase* self, QZObjectBase* other, bool all) : m_caller(GameBuiltin_Caller(self, other)), m_all(all) {}
  bool operator()(double x, double y) const {
    // The position is narrowed to float for the test just as it is for SetPosition, so the spot
    // tested is the spot stored.
    return m_all ? Command_PlaceEmpty(m_caller, float(x), float(y), -3) : Command_PlaceFree(m_caller, float(x), float(y));
  }

 private:
  CQueryCaller m_caller;
  bool m_all;
};

// A maximum distance as a count of unit steps: 1000 for none given.
int32_t Steps(double maximum) {
  if (!(maximum > 0)) return kDefaultSteps;
  // The limit is checked before the cast, as converting a double too large for int32_t is
  // undefined. Rounding goes to the nearest whole step, so 2.6 gives 3 steps and 0.3 gives none.
  return maximum >= INT32_MAX ? INT32_MAX : int32_t(std::nearbyint(maximum));
}

struct CUnitStep {
  double dx, dy;
  // Takes degrees; y grows downward in the room, so the sine is negated and 90 degrees gives dy =
  // -1, which is up.
  explicit CUnitStep(double direction) : dx(std::cos(direction * kPi / 180)), dy(-std::sin(direction * kPi / 180)) {}
};

// Tests each step before taking it, so self ends on the last free position.
void MoveContact(QZObjectBase* self, QZObjectBase* other, const RValue* args, bool all) {
  const double direction = Arg_GetReal(args, 0), maximum = Arg_GetReal(args, 1);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  const CFreeTest free(self, other, all);
  // Self is not moved at all when its starting position is already blocked.
  if (!free(i->x, i->y)) return;
  const CUnitStep step(direction);
  for (int32_t k = Steps(maximum); k > 0; --k) {
    const double x = i->x + step.dx, y = i->y + step.dy;
    // Leaving before SetPosition is what keeps self out of the obstacle: going right with a
    // maximum of 10 and the fourth step blocked, self moves three steps.
    if (!free(x, y)) return;
    i->SetPosition(float(x), float(y));
  }
}

void MoveOutside(QZObjectBase* self, QZObjectBase* other, const RValue* args, bool all) {
  const double direction = Arg_GetReal(args, 0), maximum = Arg_GetReal(args, 1);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  const CFreeTest free(self, other, all);
  const CUnitStep step(direction);
  // Tests where self stands before each step, so a free start means no movement. When the steps
  // run out, self stays where it got to, even if that position is still blocked.
  for (int32_t k = Steps(maximum); k > 0 && !free(i->x, i->y); --k)
    i->SetPosition(float(i->x + step.dx), float(i->y + step.dy));
}

// Advanced: the first free directions below and above the direction
// (rounded to 10 degrees) at the current speed decide the new direction.
void BounceAdvanced(CInstance* i, const CFreeTest& free) {
  // A direction of 47 becomes 50; 45 becomes 40, because 4.5 rounds to the even 4.
  const double d0 = std::nearbyint(double(i->direction) / 10) * 10;
  auto freeAt = [&](double angle) {
    const CUnitStep step(angle);
    return free(i->x + i->speed * step.dx, i->y + i->speed * step.dy);
  };
  // Both count offsets of 10 degrees from d0, and a side with no free direction stops at
  // kBounceTries.
  int low = 1, high = 1;
  while (low < kBounceTries && !freeAt(d0 - 10.0 * low)) ++low;
  while (high < kBounceTries && !freeAt(d0 + 10.0 * high)) ++high;
  // The directions 10 degrees to either side are free, so nothing is treated as hit and the motion
  // stays.
  if (low == 1 && high == 1) return;
  // Comes to d0 + 180 + 10 * (high - low). Moving at 40 degrees into an upright wall, with -90
  // (low 13) and 90 (high 5) the first free directions, gives 140, the mirrored direction; equal
  // offsets send self straight back.
  i->SetDirection(float((d0 - 10.0 * low) + (d0 + 10.0 * high) + 180 - d0));
}

void BounceSimple(CInstance* i, const CFreeTest& free) {
  // All three tests are made before either speed is changed, since they depend on the speeds as
  // they were.
  const bool horizontal = !free(i->x + i->hspeed, i->y);
  const bool vertical = !free(i->x, i->y + i->vspeed);
  const bool diagonal = !free(i->x + i->hspeed, i->y + i->vspeed);
  // The diagonal result matters only when each axis is free by itself, as when self meets a corner
  // head on; then both speeds are reversed. Blocked on one axis alone, only that one is.
  const bool reverseH = horizontal || (!vertical && diagonal);
  const bool reverseV = vertical || (!horizontal && diagonal);
  if (reverseH) i->SetHSpeed(-i->hspeed);
  if (reverseV) i->SetVSpeed(-i->vspeed);
}

void Bounce(QZObjectBase* self, QZObjectBase* other, const RValue* args, bool all) {
  const bool advanced = Arg_GetBool(args, 0);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  const CFreeTest free(self, other, all);
  // Self may already overlap something, so it goes back to its previous position before the
  // directions are tried; otherwise every test would start from inside the obstacle.
  if (!free(i->x, i->y)) i->SetPosition(i->xprevious, i->yprevious);
  if (advanced)
    BounceAdvanced(i, free);
  else
    BounceSimple(i, free);
}

// The gap between two ranges, 0 when they overlap.
double Gap(double low1, double high1, double low2, double high2) { return std::max({0.0, low2 - high1, low1 - high2}); }

// Reads both boxes as they are, so the caller has to refresh them first. Gaps of 3 across and 4
// down give 5.
double BoxGap(const CInstance* a, const CInstance* b) {
  const double dx = Gap(a->bbox_left, a->bbox_right, b->bbox_left, b->bbox_right);
  const double dy = Gap(a->bbox_top, a->bbox_bottom, b->bbox_top, b->bbox_bottom);
  return std::sqrt(dx * dx + dy * dy);
}

// A coordinate snapped to the nearest multiple (ties to even).
float SnapTo(float v, double snap) { return snap > 0 ? float(std::nearbyint(v / snap) * snap) : v; }

}  // namespace

// Up to 100 random positions in the room, the box kept inside when self has
// a shape; the first free one is taken.
QZ_BUILTIN(F_move_random) {
  const double hsnap = Arg_GetReal(args, 0), vsnap = Arg_GetReal(args, 1);
  CInstance* i = GameBuiltin_Self(self);
  if (!i || !g_CurrentRoom) return;
  double left = 0, top = 0, right = g_CurrentRoom->width, bottom = g_CurrentRoom->height;
  if (Instance_HasShape(i)) {
    RefreshBox(i);
    // Limits the origin so that the box fits the room. At x = 100 with a box of 92 to 107 in a
    // room 640 wide, left becomes 8 and right 632, which puts the box's last pixel at 639.
    left = double(i->x) - i->bbox_left;
    top = double(i->y) - i->bbox_top;
    right -= double(i->bbox_right) + 1 - i->x;
    bottom -= double(i->bbox_bottom) + 1 - i->y;
  }
  // Only solid instances block a position here; others may be overlapped.
  const CFreeTest free(self, other, false);
  for (int k = 0; k < kRandomTries; ++k) {
    double x = left + Random_Real(right - left), y = top + Random_Real(bottom - top);
    if (hsnap > 0) x = std::floor(x / hsnap) * hsnap;
    if (vsnap > 0) y = std::floor(y / vsnap) * vsnap;
    // Tested after snapping, so that the position checked is the one taken. If all tries fail,
    // self stays where it was.
    if (!free(x, y)) continue;
    i->SetPosition(float(x), float(y));
    return;
  }
}

QZ_BUILTIN(F_move_snap) {
  const double hsnap = Arg_GetReal(args, 0), vsnap = Arg_GetReal(args, 1);
  CInstance* i = GameBuiltin_Self(self);
  // An axis whose snap is 0 or less keeps its coordinate.
  if (i) i->SetPosition(SnapTo(i->x, hsnap), SnapTo(i->y, vsnap));
}

QZ_BUILTIN(F_move_towards_point) {
  const auto [x, y, speed] = Arg_GetRun<3>(args, 0, GameBuiltin_Coordinate);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  // The offset to the point is set as the motion first, which fixes the direction. The speed has
  // to come last, or the distance to the point would remain as the speed.
  i->SetHSpeed(x - i->x);
  i->SetVSpeed(y - i->y);
  i->SetSpeed(speed);
}

QZ_BUILTIN(F_move_contact_solid) { MoveContact(self, other, args, false); }
QZ_BUILTIN(F_move_contact_all) { MoveContact(self, other, args, true); }
QZ_BUILTIN(F_move_outside_solid) { MoveOutside(self, other, args, false); }
QZ_BUILTIN(F_move_outside_all) { MoveOutside(self, other, args, true); }
QZ_BUILTIN(F_move_bounce_solid) { Bounce(self, other, args, false); }
QZ_BUILTIN(F_move_bounce_all) { Bounce(self, other, args, true); }

QZ_BUILTIN(F_move_wrap) {
  const bool horizontal = Arg_GetBool(args, 0), vertical = Arg_GetBool(args, 1);
  const double margin = Arg_GetReal(args, 2);
  CInstance* i = GameBuiltin_Self(self);
  if (!i || !g_CurrentRoom) return;
  // In a room 640 wide with a margin of 16, -20 becomes 652 and 660 becomes -12. A position
  // exactly on the margin stays, and one far outside moves by a single span only.
  auto wrap = [margin](double v, double size) {
    if (v < -margin) return v + size + 2 * margin;
    if (v > size + margin) return v - size - 2 * margin;
    return v;
  };
  const double x = horizontal ? wrap(i->x, g_CurrentRoom->width) : i->x;
  const double y = vertical ? wrap(i->y, g_CurrentRoom->height) : i->y;
  i->SetPosition(float(x), float(y));
}

QZ_BUILTIN(F_motion_set) {
  const auto [direction, speed] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  i->SetDirection(direction);
  i->SetSpeed(speed);
}

QZ_BUILTIN(F_motion_add) {
  const auto [direction, speed] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  if (CInstance* i = GameBuiltin_Self(self)) i->AddMotion(direction, speed);
}

QZ_BUILTIN(F_distance_to_point) {
  const double x = Arg_GetReal(args, 0), y = Arg_GetReal(args, 1);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  RefreshBox(i);
  // The point is treated as a range of no width, so a point within the box gives 0.
  const double dx = Gap(i->bbox_left, i->bbox_right, x, x), dy = Gap(i->bbox_top, i->bbox_bottom, y, y);
  RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy));
}

QZ_BUILTIN(F_distance_to_object) {
  const int32_t target = Arg_GetInt32(args, 0);
  CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  RefreshBox(i);
  double best = kNoObjectDistance;
  InstanceIterator it;
  it.Init(target, self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    it.Advance();
    CInstance* o = GameBuiltin_Instance(candidate);
    // Self is left out because its gap to itself is 0 and would win every time.
    if (!o || o == i || !o->IsActive()) continue;
    // Each candidate's box is brought up to date just before BoxGap reads it.
    RefreshBox(o);
    best = std::min(best, BoxGap(i, o));
  }
  RValue_SetReal(&result, best);
}
