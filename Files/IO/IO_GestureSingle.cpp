// The one-finger recognisers. A press starts as unknown and becomes a drag
// (held long or moved far) or a tap (released); a tap counts further taps
// near it, or with counting off waits to tell a single tap from a double
// one; a drag reports its start, movement and end, and a flick when it was
// released fast.
#include "Files/Code/Code_Conversion.h"
#include "Files/DS/DS_Map.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/IO/IO_GestureClasses.h"
#include "Files/IO/IO_GestureSettings.h"
#include "Files/IO/IO_Mouse.h"
#include "Files/IO/IO_Query.h"

namespace {

// Local gesture subtypes.
constexpr int32_t kTap = 0, kDoubleTap = 1, kDragStart = 2, kDragging = 3, kDragEnd = 4, kFlick = 5;
// A double, so that a step shorter than a second does not become 0 when Release divides by it.
constexpr double kSecond = 1000000.0;

struct CPlace {
  float roomX, roomY, guiX, guiY;
};

// Turns one raw window position into room and GUI coordinates as seen through the given view.
CPlace PlaceOf(int32_t x, int32_t y, int32_t view) {
  CPlace p{};
  Gesture_WindowToRoomAndGui(static_cast<float>(x), static_cast<float>(y), view, &p.roomX, &p.roomY, &p.guiX,
                             &p.guiY);
  return p;
}

}  // namespace

// One counter serves gestures of every kind. A press that becomes a tap or a drag therefore
// changes its id on the way, because each stage is a new object.
CGesture::CGesture(int32_t kind) : kind(kind) {
  static int32_t s_gestureCounter = 0;
  id = s_gestureCounter++;
}

bool CSingleFingerGesture::Held() const { return IO_ButtonDown(IO_BUTTON_LEFT, device); }

// After the release nothing is updated, so the current and previous positions still describe the
// last step the finger was down. The tap, the drag's end and the flick speed rely on that.
void CSingleFingerGesture::UpdatePosition(int64_t) {
  if (!Held()) return;
  prevX = curX;
  prevY = curY;
  curX = IO_GetMouseRawX(device);
  curY = IO_GetMouseRawY(device);
  deltaX = curX - prevX;
  deltaY = curY - prevY;
  // The view is looked up until one is found and then kept, so a finger that crosses into another
  // view is still reported in the coordinates of the one where it was first found.
  if (view == -1) view = Window_ViewIndexAt(curX, curY);
}

// The first point is the one reported, the second the one the diff values are measured from;
// passing the same point twice gives zero diffs, as the drag's start does. All three places use
// the same view, so their differences are comparable.
int32_t CSingleFingerGesture::MakeEventMap(int32_t cx, int32_t cy, int32_t px, int32_t py, int64_t) {
  const CPlace now = PlaceOf(cx, cy, view), before = PlaceOf(px, py, view), start = PlaceOf(startX, startY, view);
  const DSMapPair pairs[] = {
      {"gesture", double(id), nullptr},
      {"touch", double(device), nullptr},
      {"posX", now.roomX, nullptr},
      {"posY", now.roomY, nullptr},
      {"rawposX", double(cx), nullptr},
      {"rawposY", double(cy), nullptr},
      {"guiposX", now.guiX, nullptr},
      {"guiposY", now.guiY, nullptr},
      {"diffX", double(now.roomX - before.roomX), nullptr},
      {"diffY", double(now.roomY - before.roomY), nullptr},
      {"rawdiffX", double(cx - px), nullptr},
      {"rawdiffY", double(cy - py), nullptr},
      {"guidiffX", double(now.guiX - before.guiX), nullptr},
      {"guidiffY", double(now.guiY - before.guiY), nullptr},
      {"rawstartposX", double(startX), nullptr},
      {"rawstartposY", double(startY), nullptr},
      {"guistartposX", start.guiX, nullptr},
      {"guistartposY", start.guiY, nullptr},
      {"viewstartposX", start.roomX, nullptr},
      {"viewstartposY", start.roomY, nullptr},
  };
  return DSMap_CreateFromPairs(static_cast<int32_t>(std::size(pairs)), pairs);
}

// Hands the finger on to a new gesture of type G with its own clock. The view, the previous
// position and the instances are not passed on; the new gesture finds its own. Callers that are
// done set their own state to finished.
template <typename G>
G* CSingleFingerGesture::Spawn(int64_t now, int32_t x, int32_t y, int32_t fromX, int32_t fromY) const {
  auto* g = new G;
  g->device = device;
  g->state = GESTURE_STARTED;
  g->startTime = g->lastProcessed = now;
  g->curX = x;
  g->curY = y;
  g->startX = fromX;
  g->startY = fromY;
  Gesture_Append(g);
  return g;
}

// Decides what a press is. While held it waits for the time or the movement limit and then becomes
// a drag; a release before that makes it a tap.
void CGestureUnknown::Process(int64_t now) {
  UpdatePosition(now);
  const CGestureSettings& s = g_GestureSettings;
  if (Held()) {
    if (now - startTime > s.dragTime || Gesture_DistanceInches(deltaX, deltaY) > s.dragDistance) {
      // Both points are the press's origin, so the drag is reported from where the finger went
      // down and not from where the limit was passed.
      Spawn<CGestureDrag>(now, startX, startY, startX, startY);
      state = GESTURE_FINISHED;
    }
    return;
  }
  // The tap is placed where the finger was last held but keeps the press's origin as its start,
  // from which the distance of the next press is measured.
  Spawn<CGestureTap>(now, curX, curY, startX, startY);
  state = GESTURE_FINISHED;
}

void CGestureTap::QueueTap(int64_t now, int32_t x, int32_t y, int32_t count) {
  const int32_t map = MakeEventMap(x, y, prevX, prevY, now);
  DSMap_TryAddReal(map, "tapcount", count);
  Gesture_CollectInstances(kTap, static_cast<float>(x), static_cast<float>(y), &instances, false);
  Gesture_Queue(kTap, map, instances);
}

void CGestureTap::Process(int64_t now) {
  UpdatePosition(now);
  if (g_GestureSettings.tapCounting) {
    ProcessCounting(now);
  } else {
    ProcessSingle(now);
  }
}

// Runs through three states: the first step reports tap 1, RUNNING waits for another press, and
// PRESSED_AGAIN waits for its release. With the default 100000 a press 60000 microseconds after
// the tap is accepted, and its release reports tapcount 2 and opens a new wait.
void CGestureTap::ProcessCounting(int64_t now) {
  const CGestureSettings& s = g_GestureSettings;
  const int64_t elapsed = now - startTime;
  if (state == GESTURE_STARTED) {
    tapCount = 1;
    QueueTap(now, curX, curY, tapCount);
    startTime = now;
    state = GESTURE_RUNNING;
  } else if (state == GESTURE_RUNNING) {
    if (elapsed > s.doubleTapTime) {
      state = GESTURE_FINISHED;
    } else if (Held()) {
      if (Gesture_DistanceInches(curX - startX, curY - startY) < s.doubleTapDistance) {
        // Restarts the clock at the second press, so that the dragTime test below measures this
        // press alone and not the pause before it.
        startTime = now;
        state = GESTURE_PRESSED_AGAIN;
        // Only the second press starts a double tap; a third or later one just raises the count,
        // so three quick taps give one double tap and a tapcount of 3.
        if (tapCount == 1) Spawn<CGestureDoubleTap>(now, curX, curY, curX, curY);
      } else {
        state = GESTURE_FINISHED;
      }
    }
  } else if (state == GESTURE_PRESSED_AGAIN) {
    if (Held()) {
      if (elapsed > s.dragTime || Gesture_DistanceInches(deltaX, deltaY) > s.dragDistance) {
        // The start still holds the first tap's press, so a drag out of a repeated tap is reported
        // from there.
        Spawn<CGestureDrag>(now, startX, startY, startX, startY);
        state = GESTURE_FINISHED;
      }
    } else {
      QueueTap(now, curX, curY, ++tapCount);
      startTime = now;
      state = GESTURE_RUNNING;
    }
  }
}

// Without counting a tap is told only once no second press can follow.
void CGestureTap::ProcessSingle(int64_t now) {
  const CGestureSettings& s = g_GestureSettings;
  if (now - startTime > s.doubleTapTime) {
    QueueTap(now, curX, curY, 1);
    state = GESTURE_FINISHED;
  } else if (Held()) {
    // A near second press turns both into a double tap and the single tap is not reported here; a
    // far one means the first was a single tap after all.
    if (Gesture_DistanceInches(curX - startX, curY - startY) < s.doubleTapDistance) {
      Spawn<CGestureDoubleTap>(now, curX, curY, curX, curY);
    } else {
      QueueTap(now, curX, curY, 1);
    }
    state = GESTURE_FINISHED;
  }
}

void CGestureDoubleTap::Process(int64_t now) {
  UpdatePosition(now);
  const CGestureSettings& s = g_GestureSettings;
  if (Held()) {
    // Within both limits the press can still end as a double tap, so nothing is decided yet.
    if (now - startTime <= s.dragTime && Gesture_DistanceInches(deltaX, deltaY) <= s.dragDistance) return;
    // With counting on, the CGestureTap has already reported the first tap and makes the drag
    // itself, so doing it here too would double both. With counting off that tap has finished
    // without a report, and this gesture must supply them.
    if (!s.tapCounting) {
      Spawn<CGestureDrag>(now, startX, startY, startX, startY);
      QueueTap(now, startX, startY, 1);
    }
    state = GESTURE_FINISHED;
    return;
  }
  const int32_t map = MakeEventMap(curX, curY, prevX, prevY, now);
  Gesture_CollectInstances(kDoubleTap, static_cast<float>(curX), static_cast<float>(curY), &instances, false);
  Gesture_Queue(kDoubleTap, map, instances);
  state = GESTURE_FINISHED;
}

// Instances are gathered at the drag's origin on the first step and kept, so later events go to
// the same ones even when the finger has left them.
void CGestureDrag::Process(int64_t now) {
  UpdatePosition(now);
  if (state == GESTURE_STARTED) {
    const float x = static_cast<float>(startX), y = static_cast<float>(startY);
    Gesture_CollectInstances(kDragStart, x, y, &instances, false);
    // Gathers for the later subtypes as well, since the one list also serves the movement, end and
    // flick events.
    for (int32_t subtype : {kDragging, kDragEnd, kFlick}) Gesture_CollectInstances(subtype, x, y, &instances, true);
    Gesture_Queue(kDragStart, MakeEventMap(startX, startY, startX, startY, now), instances);
    state = GESTURE_RUNNING;
  } else if (Held()) {
    if (curX != prevX || curY != prevY) Gesture_Queue(kDragging, MakeEventMap(curX, curY, prevX, prevY, now), instances);
  } else {
    Release(now);
  }
}

// The speed of the last movement decides whether the release is a flick.
void CGestureDrag::Release(int64_t now) {
  // lastProcessed must still hold the previous step's time here. If it were set to now before
  // Process, dt would be 0 and no release could be a flick.
  const double dt = static_cast<double>(now - lastProcessed) / kSecond;
  int32_t vx = 0, vy = 0;
  if (dt != 0.0) {
    // A last move of 30 pixels in 20000 microseconds is about 1500 pixels a second; at 100 pixels
    // an inch that is 15 inches a second, well over the default 2.
    vx = Real_TruncToInt32((curX - prevX) / dt);
    vy = Real_TruncToInt32((curY - prevY) / dt);
  }
  // Given pixels per second instead of pixels, the distance helper yields inches per second, the
  // unit of flickSpeed.
  const bool flick = Gesture_DistanceInches(vx, vy) > g_GestureSettings.flickSpeed;
  const int32_t map = MakeEventMap(curX, curY, prevX, prevY, now);
  DSMap_TryAddReal(map, "isflick", flick ? 1 : 0);
  Gesture_Queue(kDragEnd, map, instances);
  if (flick) {
    Gesture_CollectInstances(kFlick, static_cast<float>(curX), static_cast<float>(curY), &instances, true);
    Gesture_Queue(kFlick, MakeEventMap(curX, curY, prevX, prevY, now), instances);
  }
  state = GESTURE_FINISHED;
}
