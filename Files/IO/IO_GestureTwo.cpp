// The two-finger recognisers: a pinch reports its scale against the start
// and the last step, a rotation its angle step by step and in total; both
// end (with their end event) when a finger lifts or its record goes.
#include <cmath>

#include "Files/DS/DS_Map.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/IO/IO_GestureClasses.h"

namespace {

constexpr int32_t kPinchStart = 6, kPinchIn = 7, kPinchOut = 8, kPinchEnd = 9;
constexpr int32_t kRotateStart = 10, kRotating = 11, kRotateEnd = 12;

// The order is fixed by MakeEventMap: room, raw, then GUI, each x before y. kPivotKeys must follow
// it too.
constexpr const char* kMidpointKeys[6] = {"midpointX", "midpointY", "rawmidpointX",
                                          "rawmidpointY", "guimidpointX", "guimidpointY"};
constexpr const char* kPivotKeys[6] = {"pivotX", "pivotY", "rawpivotX", "rawpivotY", "guipivotX", "guipivotY"};

// Whether a finger's latest position differs from its sample before.
bool Moved(const TouchRecord* r, const TouchSample* latest) {
  // A finger with a single sample has nothing before it and counts as not moved.
  const TouchSample* before = latest ? r->Before(latest) : nullptr;
  return before && (before->rawX != latest->rawX || before->rawY != latest->rawY);
}

}  // namespace

// Touches are held by id and looked up each time, so a record that is gone simply matches no
// device.
bool CTwoFingerGesture::UsesDevice(int32_t device) const {
  const TouchRecord *r1 = Gesture_FindTouch(touch1), *r2 = Gesture_FindTouch(touch2);
  return (r1 && r1->device == device) || (r2 && r2->device == device);
}

// Takes one picture of both fingers for the step. A released record gets no new sample, so its
// last held position is still there for the end event; a finger without a sample leaves its raw
// position at 0.
CTwoFingerGesture::CFingers CTwoFingerGesture::Fingers() const {
  CFingers f{};
  f.r1 = Gesture_FindTouch(touch1);
  f.r2 = Gesture_FindTouch(touch2);
  f.s1 = f.r1 ? f.r1->Latest() : nullptr;
  f.s2 = f.r2 ? f.r2->Latest() : nullptr;
  // The null tests come first, so released is read only from records that exist. Past the ended
  // test, callers may use r1 and r2 freely.
  f.ended = !f.r1 || !f.r2 || f.r1->released || f.r2->released;
  if (f.s1) {
    f.rawX1 = f.s1->rawX;
    f.rawY1 = f.s1->rawY;
  }
  if (f.s2) {
    f.rawX2 = f.s2->rawX;
    f.rawY2 = f.s2->rawY;
  }
  return f;
}

// Builds the map both two-finger gestures send; they differ only in the centre's keys and the two
// measures. The centre is given in raw window coordinates and converted here like the fingers.
int32_t CTwoFingerGesture::MakeEventMap(const CFingers& f, const char* const centreKeys[6], float cx, float cy,
                                        const char* measure1, double value1, const char* measure2,
                                        double value2) const {
  float room[3][2], gui[3][2];
  // Rows 0 and 1 are the fingers, row 2 the centre; room and gui use the same rows.
  const float raw[3][2] = {{float(f.rawX1), float(f.rawY1)}, {float(f.rawX2), float(f.rawY2)}, {cx, cy}};
  for (int i = 0; i < 3; ++i)
    Gesture_WindowToRoomAndGui(raw[i][0], raw[i][1], view, &room[i][0], &room[i][1], &gui[i][0], &gui[i][1]);
  const DSMapPair pairs[] = {
      {"gesture", double(id), nullptr},
      {"touch1", double(f.r1 ? f.r1->device : -1), nullptr},
      {"touch2", double(f.r2 ? f.r2->device : -1), nullptr},
      {"posX1", room[0][0], nullptr},
      {"posY1", room[0][1], nullptr},
      {"rawposX1", raw[0][0], nullptr},
      {"rawposY1", raw[0][1], nullptr},
      {"guiposX1", gui[0][0], nullptr},
      {"guiposY1", gui[0][1], nullptr},
      {"posX2", room[1][0], nullptr},
      {"posY2", room[1][1], nullptr},
      {"rawposX2", raw[1][0], nullptr},
      {"rawposY2", raw[1][1], nullptr},
      {"guiposX2", gui[1][0], nullptr},
      {"guiposY2", gui[1][1], nullptr},
      {centreKeys[0], room[2][0], nullptr},
      {centreKeys[1], room[2][1], nullptr},
      {centreKeys[2], raw[2][0], nullptr},
      {centreKeys[3], raw[2][1], nullptr},
      {centreKeys[4], gui[2][0], nullptr},
      {centreKeys[5], gui[2][1], nullptr},
      {measure1, value1, nullptr},
      {measure2, value2, nullptr},
  };
  return DSMap_CreateFromPairs(static_cast<int32_t>(std::size(pairs)), pairs);
}

// The midpoint sent is the one from the gesture's first step, not the present middle of the
// fingers.
void CGesturePinch::QueueScales(int32_t subtype, const CFingers& f, double relative, double absolute) {
  Gesture_Queue(subtype, MakeEventMap(f, kMidpointKeys, midX, midY, "relativescale", relative, "absolutescale", absolute),
                instances);
}

// The first step fixes the midpoint, the instances, the view and the reference distance; later
// steps compare against them until a finger ends.
void CGesturePinch::Process(int64_t) {
  const CFingers f = Fingers();
  const float distance = Gesture_DistanceInches(f.rawX2 - f.rawX1, f.rawY2 - f.rawY1);
  // Tested before ended, so the start event is sent first even if a finger has already lifted; the
  // end event follows on the next step.
  if (state == GESTURE_STARTED) {
    midX = (f.rawX1 + f.rawX2) * 0.5f;
    midY = (f.rawY1 + f.rawY2) * 0.5f;
    Gesture_CollectInstances(kPinchIn, midX, midY, &instances, false);
    for (int32_t subtype : {kPinchOut, kPinchStart, kPinchEnd}) Gesture_CollectInstances(subtype, midX, midY, &instances, true);
    startDistance = previousDistance = distance;
    // Must be set before the start event is queued, because MakeEventMap converts positions
    // through this view.
    view = Window_ViewIndexAt(static_cast<int32_t>(midX), static_cast<int32_t>(midY));
    QueueScales(kPinchStart, f, 1.0, 1.0);
    state = GESTURE_RUNNING;
  } else if (f.ended) {
    // The end event carries 1 for both scales; a script that needs the final scale has to keep it
    // from the last pinch in or out.
    QueueScales(kPinchEnd, f, 1.0, 1.0);
    state = GESTURE_FINISHED;
  } else if (Moved(f.r1, f.s1) || Moved(f.r2, f.s2)) {
    const float absolute = startDistance > 0.0f ? distance / startDistance : 1.0f;
    if (previousDistance <= 0.0f) return;
    // Started 2 inches apart, 2.5 at the last change and 3 now: the absolute scale is 1.5 and the
    // relative one 1.2, so a pinch out is sent.
    const float relative = distance / previousDistance;
    previousDistance = distance;
    // A relative scale of exactly 1 sends nothing, as when both fingers slide along together.
    if (relative > 1.0f) QueueScales(kPinchOut, f, relative, absolute);
    if (relative < 1.0f) QueueScales(kPinchIn, f, relative, absolute);
  }
}

void CGestureRotate::QueueAngles(int32_t subtype, const CFingers& f, double relative, double absolute) {
  Gesture_Queue(subtype,
                MakeEventMap(f, kPivotKeys, pivotX, pivotY, "relativeangle", relative, "absoluteangle", absolute),
                instances);
}

// Follows the direction of the line from the first finger to the second. Angles are kept in
// radians and turned into degrees only for the events.
void CGestureRotate::Process(int64_t) {
  const CFingers f = Fingers();
  // Uses the positions in inches, as the detection does, so that unequal pixel densities do not
  // bend the angle.
  const float vx = (f.s1 && f.s2) ? f.s2->x - f.s1->x : 0.0f, vy = (f.s1 && f.s2) ? f.s2->y - f.s1->y : 0.0f;
  // Fingers on the same spot have no direction. Such a step is passed over and previousAngle
  // stays, so the turn is measured again from the last known direction.
  const bool vector = vx != 0.0f || vy != 0.0f;
  if (state == GESTURE_STARTED) {
    pivotX = (f.rawX1 + f.rawX2) * 0.5f;
    pivotY = (f.rawY1 + f.rawY2) * 0.5f;
    Gesture_CollectInstances(kRotating, pivotX, pivotY, &instances, false);
    for (int32_t subtype : {kRotateStart, kRotateEnd}) Gesture_CollectInstances(subtype, pivotX, pivotY, &instances, true);
    if (vector) startAngle = previousAngle = Gesture_Angle(vx, vy);
    view = Window_ViewIndexAt(static_cast<int32_t>(pivotX), static_cast<int32_t>(pivotY));
    QueueAngles(kRotateStart, f, 0.0, 0.0);
    state = GESTURE_RUNNING;
  } else if (f.ended) {
    // No turn belongs to the end itself, so the relative angle is 0, while the total is sent once
    // more.
    QueueAngles(kRotateEnd, f, 0.0, totalAngle * GESTURE_DEGREES);
    state = GESTURE_FINISHED;
  } else if (vector) {
    const float angle = Gesture_Angle(vx, vy);
    if (angle == previousAngle) return;
    // The step is wrapped but the sum is not: crossing from 350 to 10 degrees adds 20, and two
    // full turns add up to 720. Turning from +y towards +x counts as positive.
    const float delta = Gesture_Wrap(angle - previousAngle);
    totalAngle += delta;
    previousAngle = angle;
    QueueAngles(kRotating, f, delta * GESTURE_DEGREES, totalAngle * GESTURE_DEGREES);
  }
}
