// The collision builtins: the shape queries with their _list forms, and
// the place and position tests of self.
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Game_Builtins.h"
#include "Files/Function/Function_Game_Common.h"
#include "Files/Object/CInstance.h"

namespace {

// Each shape fixes how many coordinates lead the argument list: 2 for the point, 3 for the circle,
// 4 for the rest. A new shape has to be handled in CoordinateCount, Run and Reference together.
enum Shape { SHAPE_POINT, SHAPE_RECTANGLE, SHAPE_CIRCLE, SHAPE_ELLIPSE, SHAPE_LINE };

// A shape query's arguments: its coordinates, then target, precise, not me.
struct CShapeQuery {
  Shape shape;
  // A point fills x, y; a circle x, y, radius; the others two corners or end points. Slots a shape
  // does not use stay 0.
  float c[4] = {0, 0, 0, 0};
  int32_t target = -4;
  bool precise = false, notMe = false;

  static int CoordinateCount(Shape shape) {
    return shape == SHAPE_POINT ? 2 : shape == SHAPE_CIRCLE ? 3 : 4;
  }
  // The argument after not me.
  int Next() const { return CoordinateCount(shape) + 3; }

  // Target and the two flags follow straight after the coordinates, so their indexes shift with
  // the shape: a circle has target at 3, precise at 4 and not me at 5, a line has them at 4, 5 and
  // 6.
  static CShapeQuery Read(Shape shape, const RValue* args) {
    CShapeQuery q{shape};
    const int n = CoordinateCount(shape);
    for (int k = 0; k < n; ++k) q.c[k] = GameBuiltin_Coordinate(args, k);
    q.target = Arg_GetInt32(args, n);
    q.precise = Arg_GetBool(args, n + 1);
    q.notMe = Arg_GetBool(args, n + 2);
    return q;
  }

  // FirstHit passes null for hits and uses the returned instance; AllHits passes a list and reads
  // that instead of the return value.
  CInstance* Run(const CQueryCaller& caller, CCollisionHits* hits) const {
    switch (shape) {
      case SHAPE_POINT: return Command_CollisionPoint(caller, c[0], c[1], target, precise, notMe, hits);
      case SHAPE_RECTANGLE:
        return Command_CollisionRectangle(caller, c[0], c[1], c[2], c[3], target, precise, notMe, hits);
      case SHAPE_CIRCLE:
        // Centre and radius become the corners of the enclosing box: 100, 50 with radius 10 gives
        // 90, 40 to 110, 60. An ellipse arrives as corners already, so both shapes share one
        // command.
        return Command_CollisionCircle(caller, c[0] - c[2], c[1] - c[2], c[0] + c[2], c[1] + c[2], target, precise,
                                       notMe, hits);
      case SHAPE_ELLIPSE:
        return Command_CollisionCircle(caller, c[0], c[1], c[2], c[3], target, precise, notMe, hits);
      case SHAPE_LINE: return Command_CollisionLine(caller, c[0], c[1], c[2], c[3], target, precise, notMe, hits);
    }
    // Reached only by a value that none of the cases names.
    return nullptr;
  }

  // What the ordered list sorts by distance from: the point, the centre of
  // the rectangle, circle or ellipse, the line's start.
  void Reference(double* x, double* y) const {
    // A rectangle from 10, 20 to 30, 60 sorts around 20, 40. The other shapes use their first two
    // coordinates as they stand, which for a circle are the centre.
    const bool boxed = shape == SHAPE_RECTANGLE || shape == SHAPE_ELLIPSE;
    *x = boxed ? (double(c[0]) + c[2]) / 2 : c[0];
    *y = boxed ? (double(c[1]) + c[3]) / 2 : c[1];
  }
};

// Self and other may be something other than instances here: the caller then carries null for
// them, and no error is raised.
void FirstHit(RValue& result, Shape shape, QZObjectBase* self, QZObjectBase* other, const RValue* args) {
  const CShapeQuery query = CShapeQuery::Read(shape, args);
  GameBuiltin_SetId(result, query.Run(GameBuiltin_Caller(self, other), nullptr));
}

// The list argument stands at Next(), which is 5 for a point, 6 for a circle and 7 otherwise, with
// the ordered flag right after it.
void AllHits(RValue& result, Shape shape, QZObjectBase* self, QZObjectBase* other, const RValue* args) {
  const CShapeQuery query = CShapeQuery::Read(shape, args);
  CDS_List* list = GameBuiltin_List(args, query.Next());
  const bool ordered = Arg_GetBool(args, query.Next() + 1);
  // An unknown list ends the call before any query runs, and the result is left as it came in.
  if (!list) return;
  CCollisionHits hits;
  // Hits are gathered in a local list first, so that they can be sorted as a whole before any id
  // reaches the script's list.
  query.Run(GameBuiltin_Caller(self, other), &hits);
  double x, y;
  query.Reference(&x, &y);
  GameBuiltin_ListResult(result, list, &hits, ordered, x, y);
}

// Within 0.001 of the nearest multiple of the snap (ties to even); any
// coordinate passes a snap of 0 or less.
bool Snapped(float v, float snap) {
  // Written as a negated test so that a NaN snap passes as well.
  if (!(snap > 0)) return true;
  const double nearest = std::nearbyint(double(v) / snap) * snap;
  // The tolerance is absolute and does not grow with the snap. With a snap of 16, 48.0004 lies
  // 0.0004 from 48 and passes, while 40 is compared with 32 (2.5 rounds to the even 2) and fails.
  return std::fabs(double(v) - nearest) < 0.001;
}

}  // namespace

QZ_BUILTIN(F_collision_point) { FirstHit(result, SHAPE_POINT, self, other, args); }
QZ_BUILTIN(F_collision_point_list) { AllHits(result, SHAPE_POINT, self, other, args); }
QZ_BUILTIN(F_collision_rectangle) { FirstHit(result, SHAPE_RECTANGLE, self, other, args); }
QZ_BUILTIN(F_collision_rectangle_list) { AllHits(result, SHAPE_RECTANGLE, self, other, args); }
QZ_BUILTIN(F_collision_circle) { FirstHit(result, SHAPE_CIRCLE, self, other, args); }
QZ_BUILTIN(F_collision_circle_list) { AllHits(result, SHAPE_CIRCLE, self, other, args); }
QZ_BUILTIN(F_collision_ellipse) { FirstHit(result, SHAPE_ELLIPSE, self, other, args); }
QZ_BUILTIN(F_collision_ellipse_list) { AllHits(result, SHAPE_ELLIPSE, self, other, args); }
QZ_BUILTIN(F_collision_line) { FirstHit(result, SHAPE_LINE, self, other, args); }
QZ_BUILTIN(F_collision_line_list) { AllHits(result, SHAPE_LINE, self, other, args); }

// When self is not an instance, the error is raised by GameBuiltin_Self and the result stays
// untouched; the other place tests do the same.
QZ_BUILTIN(F_place_free) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  if (!GameBuiltin_Self(self)) return;
  RValue_SetBool(&result, Command_PlaceFree(GameBuiltin_Caller(self, other), x, y));
}

// (x, y[, object]): every instance when no object is passed.
QZ_BUILTIN(F_place_empty) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_OptInt32(argc, args, 2, -3);
  if (!GameBuiltin_Self(self)) return;
  RValue_SetBool(&result, Command_PlaceEmpty(GameBuiltin_Caller(self, other), x, y, target));
}

QZ_BUILTIN(F_place_meeting) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_GetInt32(args, 2);
  if (!GameBuiltin_Self(self)) return;
  // This command takes the target before the coordinates, unlike Command_PlaceEmpty and
  // Command_PositionMeeting. Numbers convert silently between int and float, so a swapped order
  // would still compile.
  RValue_SetBool(&result, Command_PlaceMeeting(GameBuiltin_Caller(self, other), target, x, y));
}

QZ_BUILTIN(F_place_snapped) {
  const auto [hsnap, vsnap] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const CInstance* i = GameBuiltin_Self(self);
  if (!i) return;
  // Both axes must pass, and a snap of 0 takes its axis out of the test.
  RValue_SetBool(&result, Snapped(i->x, hsnap) && Snapped(i->y, vsnap));
}

QZ_BUILTIN(F_position_empty) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  // Asks for a single hit among all instances, with no hit list, so the null return is the whole
  // answer.
  RValue_SetBool(&result, Command_InstancePosition(GameBuiltin_Caller(self, other), x, y, -3, nullptr) == nullptr);
}

// Works without an instance as self, because the test concerns the point and not self's position.
QZ_BUILTIN(F_position_meeting) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_GetInt32(args, 2);
  RValue_SetBool(&result, Command_PositionMeeting(GameBuiltin_Caller(self, other), x, y, target));
}
