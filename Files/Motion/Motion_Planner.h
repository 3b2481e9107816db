// The step planners: move an instance toward a goal one step at a time,
// avoiding collisions. The linear planner walks straight at the goal and
// stops when blocked; the potential planner tries directions fanning out
// from the goal direction within a limited turn. Each comes as a step (the
// instance moves once) and as a path builder, which walks the instance
// itself through the motion, records each position into the path and puts
// the instance back where it started, facing as it did.
//
// The obstacles are (object, check all): object -3 means every object,
// and then check all selects any instance over solid ones only; otherwise
// an object index or instance id. The caller's self is the instance that
// moves. Main thread only.
#pragma once

#include <cstdint>

#include "Files/Object/World/Object_CollisionQuery.h"

class CMotionPath;

// The potential planner's settings, kept for the whole run.
struct MPPotentialSettings {
  float maximumRotation = 30;  // the largest turn in one step, degrees
  float rotationStep = 10;     // how the fan of tried directions widens, degrees
  float ahead = 3;             // look-ahead distance, in steps
  bool rotateOnTheSpot = true;  // when no direction works, turn by the maximum rotation
};
extern MPPotentialSettings g_MPPotentialSettings;

// Degrees from (x1, y1) to (x2, y2), 0 pointing right and 90 up.
float MP_PointDirection(float x1, float y1, float x2, float y2);
// Whether self placed at (x, y) meets none of the obstacles.
bool MP_IsFree(const CQueryCaller& caller, float x, float y, int32_t object, bool checkAll);

// True when the goal was within one step (even when the goal is taken and
// nothing moved).
bool MPLinear_Step(const CQueryCaller& caller, float xg, float yg, float step, int32_t object, bool checkAll);
// True when the goal was reached; false for a null path, a step <= 0 or
// not a number, an instance or goal not at a finite point (the path left
// alone), or a walk that got stuck (the points so far stay in the path).
bool MPLinear_Path(const CQueryCaller& caller, CMotionPath* path, float xg, float yg, float step, int32_t object,
                   bool checkAll);
bool MPPotential_Step(const CQueryCaller& caller, float xg, float yg, float step, int32_t object, bool checkAll);
// As the linear path; also false for a factor below 1, a path longer than
// factor times the straight distance, or one that stops growing.
bool MPPotential_Path(const CQueryCaller& caller, CMotionPath* path, float xg, float yg, float step, float factor,
                      int32_t object, bool checkAll);
// Each of the three numbers is stored as at least 1.
void MPPotential_Settings(float maximumRotation, float rotationStep, float ahead, bool rotateOnTheSpot);
