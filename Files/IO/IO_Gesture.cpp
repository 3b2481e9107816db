/*
 * Turns held pointer devices into gestures and the gestures into script events, once per
 * Gesture_Step. A step destroys the previous step's event maps, refreshes the touch records, then
 * advances the gestures, which queue events through Gesture_Queue. Those events are dispatched
 * before finished gestures are deleted. Only then do held devices that no gesture follows get a
 * new one, and pinches and rotations are looked for. The lists of gestures, events and touches
 * live here, are shared with the recognisers, and are emptied by Gesture_FreeAll.
 */
#include "Files/IO/IO_Gesture.h"

#include <algorithm>
#include <cmath>

#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Event/Event_Walk.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_GestureClasses.h"
#include "Files/IO/IO_Mouse.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Tables.h"
#include "Files/Networking/Async_Event.h"
#include "Files/OS/OS_Queries.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

// Owns its map until ClearEvents destroys it. Receivers are kept as ids, not pointers, because an
// instance may be gone by the time the event is performed.
struct GestureEvent {
  int32_t subtype;
  int32_t map;
  std::vector<int32_t> instances;
};

// Local subtypes run from 0 to 12 and their global forms from 64 to 76.
constexpr int32_t kLocalSubtypes = 13, kGlobalSubtypeBase = 64;

std::vector<CGesture*> s_gestures;
std::vector<GestureEvent> s_events;
std::vector<TouchRecord*> s_touches;
int32_t s_listeners = -1;  // not counted yet

// Local and global listeners are summed once and the total is kept until Gesture_FreeAll sets it
// back to -1.
int32_t ListenerCount() {
  if (s_listeners < 0) {
    s_listeners = 0;
    for (int32_t s = 0; s < kLocalSubtypes; ++s)
      s_listeners += ObjectLists_GetCount(EV_GESTURE, s) + ObjectLists_GetCount(EV_GESTURE, kGlobalSubtypeBase + s);
  }
  return s_listeners;
}

void ClearEvents() {
  for (const GestureEvent& e : s_events) AsyncEvent_DestroyMap(e.map);
  s_events.clear();
}

// The binary search relies on the object list being in ascending order of index.
bool HasEvent(const CInstance* instance, int32_t subtype) {
  const int32_t* first = ObjectLists_GetObjects(EV_GESTURE, subtype);
  const int32_t* last = first + ObjectLists_GetCount(EV_GESTURE, subtype);
  return std::binary_search(first, last, instance->object_index);
}

void ProcessGestures(int64_t now) {
  std::vector<CGesture*> finished;
  // Walked by index against the live size, because Process may append a gesture and so reallocate
  // the vector, which would invalidate iterators.
  for (size_t i = 0; i < s_gestures.size(); ++i) {
    CGesture* g = s_gestures[i];
    g->Process(now);
    g->lastProcessed = now;
    if (g->state == GESTURE_FINISHED) finished.push_back(g);
  }
  Gesture_DispatchEvents();
  for (CGesture* g : finished) {
    // Searched by pointer, since every erase shifts the positions of the gestures behind it.
    s_gestures.erase(std::find(s_gestures.begin(), s_gestures.end(), g));
    delete g;
  }
}

bool DeviceFollowed(int32_t device) {
  for (const CGesture* g : s_gestures)
    if (g->UsesDevice(device)) return true;
  return false;
}

void StartUnknownGestures(int64_t now) {
  for (int32_t d = 0; d < IO_DEVICES; ++d) {
    // Finished gestures are already gone here, so a device still held after its gesture ended gets
    // a new one in the same step. Its first Process call comes in the next step.
    if (!IO_ButtonDown(IO_BUTTON_LEFT, d) || DeviceFollowed(d)) continue;
    auto* g = new CGestureUnknown;
    g->device = d;
    g->state = GESTURE_STARTED;
    g->startTime = g->lastProcessed = now;
    g->startX = g->curX = IO_GetMouseRawX(d);
    g->startY = g->curY = IO_GetMouseRawY(d);
    s_gestures.push_back(g);
  }
}

}  // namespace

std::vector<CGesture*>& Gesture_List() { return s_gestures; }
std::vector<TouchRecord*>& Gesture_Touches() { return s_touches; }

TouchRecord* Gesture_FindTouch(int32_t id) {
  for (TouchRecord* r : s_touches)
    if (r->id == id) return r;
  return nullptr;
}

// The list takes ownership: the gesture is deleted when it finishes or in Gesture_FreeAll.
void Gesture_Append(CGesture* gesture) { s_gestures.push_back(gesture); }

// The map passes to the queue, so the caller must not destroy it.
void Gesture_Queue(int32_t subtype, int32_t map, const std::vector<int32_t>& instances) {
  s_events.push_back({subtype, map, instances});
}

void Gesture_Step() {
  // The version is tested first, so older game data never triggers the listener count.
  if (!g_DataVersion2 || ListenerCount() <= 0) return;
  ClearEvents();
  // Read once, so that everything in the step works with the same time.
  const int64_t now = Run_Now();
  Gesture_UpdateTouches(now);
  ProcessGestures(now);
  StartUnknownGestures(now);
  Gesture_DetectPinches(now);
  Gesture_DetectRotations(now);
}

void Gesture_FreeAll() {
  ClearEvents();
  for (CGesture* g : s_gestures) delete g;
  s_gestures.clear();
  for (TouchRecord* r : s_touches) delete r;
  s_touches.clear();
  s_listeners = -1;
}

void Gesture_WindowToRoomAndGui(float x, float y, int32_t view, float* roomX, float* roomY, float* guiX,
                                float* guiY) {
  // Only the room position uses whole pixels. At x = 10.7 the room lookup gets 10, while the GUI
  // transform gets 10.7.
  const auto wx = static_cast<int32_t>(x), wy = static_cast<int32_t>(y);
  int32_t rx = wx, ry = wy;
  if (view == -1) {
    Window_MouseToRoom(wx, wy, &rx, &ry);
  } else {
    Window_RoomToView(view, wx, wy, &rx, &ry);
  }
  *roomX = static_cast<float>(rx);
  *roomY = static_cast<float>(ry);
  Display_TransformPoint(x, y, guiX, guiY);
}

float Gesture_DistanceInches(int32_t dx, int32_t dy) {
  // Each axis is divided by its own DPI before the length is taken, as the two can differ. At 96
  // DPI both ways, 288 by 384 pixels is 3 by 4 inches, so 5.
  const double x = dx / OS_GetDPIX(), y = dy / OS_GetDPIY();
  return static_cast<float>(std::sqrt(x * x + y * y));
}

void Gesture_CollectInstances(int32_t subtype, float x, float y, std::vector<int32_t>* list, bool append) {
  int32_t rx = 0, ry = 0;
  Window_MouseToRoom(static_cast<int32_t>(x), static_cast<int32_t>(y), &rx, &ry);
  const CDispatchPass pass;
  if (!append) list->clear();
  Dispatch_ForEach(pass, EV_GESTURE, subtype, [&](CInstance* i) {
    if (!i->CollisionPoint(static_cast<float>(rx), static_cast<float>(ry), 1)) return;
    // Without appending this search is skipped, as the list started out empty.
    if (append && std::find(list->begin(), list->end(), i->id) != list->end()) return;
    list->push_back(i->id);
  });
}

// Each event's map is event_data's while it runs: first at the instances
// collected for it, then at every listener of its global form.
void Gesture_DispatchEvents() {
  for (size_t e = 0; e < s_events.size(); ++e) {
    const int32_t subtype = s_events[e].subtype;
    // Copied because a handler that leads to another queued event could reallocate s_events and
    // leave a reference dangling; the index loop then also reaches the new event.
    const std::vector<int32_t> instances = s_events[e].instances;
    const CDispatchPass pass;
    g_EventDataMap = s_events[e].map;
    for (int32_t id : instances) {
      CInstance* i = Instance_Find(id);
      // Checked again at this point, since an earlier handler may have destroyed the instance or
      // changed its object.
      if (i && pass.Eligible(i) && HasEvent(i, subtype)) PerformEvent_Catch(i, i, EV_GESTURE, subtype);
    }
    const int32_t global = kGlobalSubtypeBase + subtype;
    Dispatch_ForEach(pass, EV_GESTURE, global, [&](CInstance* i) { PerformEvent_Catch(i, i, EV_GESTURE, global); });
    // Reset after each event, so that no later code takes this map for its own.
    g_EventDataMap = -1;
  }
}
