// The event being performed, the event numbering, and the performing of an
// event on every active instance of the current room.
#pragma once

#include <cstdint>

#include "Files/DS/DS_Registry.h"  // g_AsyncLoadMapId

// Event types.
inline constexpr int32_t EV_CREATE = 0;
inline constexpr int32_t EV_DESTROY = 1;
inline constexpr int32_t EV_ALARM = 2;
inline constexpr int32_t EV_STEP = 3;
inline constexpr int32_t EV_COLLISION = 4;
inline constexpr int32_t EV_KEYBOARD = 5;
inline constexpr int32_t EV_MOUSE = 6;
inline constexpr int32_t EV_OTHER = 7;
inline constexpr int32_t EV_DRAW = 8;
inline constexpr int32_t EV_KEYPRESS = 9;
inline constexpr int32_t EV_KEYRELEASE = 10;
inline constexpr int32_t EV_TRIGGER = 11;
inline constexpr int32_t EV_CLEAN_UP = 12;
inline constexpr int32_t EV_GESTURE = 13;
inline constexpr int32_t EV_PRE_CREATE = 14;
// Object definitions list their events by type, 0 to EV_TYPE_COUNT - 1.
inline constexpr int32_t EV_TYPE_COUNT = 15;
inline constexpr int32_t EV_TIMELINE_MOMENT = 100000;

// Step subtypes.
inline constexpr int32_t EV_STEP_NORMAL = 0;
inline constexpr int32_t EV_STEP_BEGIN = 1;
inline constexpr int32_t EV_STEP_END = 2;

// Subtypes of EV_OTHER.
inline constexpr int32_t EV_OUTSIDE = 0;
inline constexpr int32_t EV_BOUNDARY = 1;
inline constexpr int32_t EV_GAME_START = 2;
inline constexpr int32_t EV_GAME_END = 3;
inline constexpr int32_t EV_ROOM_START = 4;
inline constexpr int32_t EV_ROOM_END = 5;
inline constexpr int32_t EV_NO_MORE_LIVES = 6;
inline constexpr int32_t EV_ANIMATION_END = 7;
inline constexpr int32_t EV_END_OF_PATH = 8;
inline constexpr int32_t EV_NO_MORE_HEALTH = 9;
inline constexpr int32_t EV_USER0 = 10;  // user events 0-15: 10-25
inline constexpr int32_t EV_OUTSIDE_VIEW0 = 40;   // outside view 0-7: 40-47
inline constexpr int32_t EV_BOUNDARY_VIEW0 = 50;  // boundary of view 0-7: 50-57
// Asynchronous events: image loaded 60 ... broadcast message 76. Those
// from EV_ASYNC_FIRST to EV_ASYNC_LAST are dispatched, except the number
// no asynchronous event has (EV_ASYNC_NONE).
inline constexpr int32_t EV_WEB_IMAGE_LOAD = 60;
inline constexpr int32_t EV_WEB_ASYNC = 62;
inline constexpr int32_t EV_DIALOG_ASYNC = 63;
inline constexpr int32_t EV_ASYNC_SAVE_LOAD = 72;
inline constexpr int32_t EV_SYSTEM_EVENT = 75;
inline constexpr int32_t EV_BROADCAST_MESSAGE = 76;
inline constexpr int32_t EV_ASYNC_FIRST = EV_WEB_IMAGE_LOAD;
inline constexpr int32_t EV_ASYNC_LAST = EV_SYSTEM_EVENT;
inline constexpr int32_t EV_ASYNC_NONE = 65;

// Subtypes of EV_DRAW.
inline constexpr int32_t EV_DRAW_NORMAL = 0;
inline constexpr int32_t EV_DRAW_GUI = 64;
inline constexpr int32_t EV_DRAW_RESIZE = 65;
inline constexpr int32_t EV_DRAW_BEGIN = 72;
inline constexpr int32_t EV_DRAW_END = 73;
inline constexpr int32_t EV_DRAW_GUI_BEGIN = 74;
inline constexpr int32_t EV_DRAW_GUI_END = 75;
inline constexpr int32_t EV_DRAW_PRE = 76;
inline constexpr int32_t EV_DRAW_POST = 77;  // the highest draw subtype

// The current event object while a room's creation code runs.
inline constexpr int32_t EV_OBJECT_ROOM_CREATION = -2;

extern int32_t g_CurrentEventType;
extern int32_t g_CurrentEventNumber;
extern int32_t g_CurrentEventObject;
extern int32_t g_CurrentEventAction;
// g_AsyncLoadMapId, the current asynchronous event's map: Files/DS/DS_Registry.h.
// The ds_map id that event_data reads during a gesture event; -1 when none.
extern int32_t g_EventDataMap;
// No event being performed: the current-event values, async_load's and
// event_data's maps -1, the nesting depth 0.
void Event_ResetState();

// The current event (type, number, object) for the length of a scope: saved
// on entry and put back on exit, also when a script exception leaves.
class CCurrentEventScope {
 public:
  // Keeps the current event as it is.
  CCurrentEventScope() = default;
  // Makes (type, number, object) the current event.
  CCurrentEventScope(int32_t type, int32_t number, int32_t object) {
    g_CurrentEventType = type;
    g_CurrentEventNumber = number;
    g_CurrentEventObject = object;
  }
  ~CCurrentEventScope() {
    g_CurrentEventType = m_type;
    g_CurrentEventNumber = m_number;
    g_CurrentEventObject = m_object;
  }
  CCurrentEventScope(const CCurrentEventScope&) = delete;
  CCurrentEventScope& operator=(const CCurrentEventScope&) = delete;

 private:
  int32_t m_type = g_CurrentEventType;
  int32_t m_number = g_CurrentEventNumber;
  int32_t m_object = g_CurrentEventObject;
};

// Performs the event on every active instance of the current room, from
// the head of its active list; nothing while a room change is pending.
void PerformEvent_All(int32_t type, int32_t number);

using PerformEventAllFunction = void (*)(int32_t type, int32_t number);
// Installs a routine that PerformEvent_All calls instead of its walk (null:
// the walk again); returns the previous one.
PerformEventAllFunction PerformEvent_SetAllFunction(PerformEventAllFunction function);
