// The event being performed and the performing of an event on every
// instance of the room. First form: the event dispatcher installs the
// routine that walks the room's instances.
#pragma once

#include <cstdint>

inline constexpr int32_t EV_OTHER = 7;
inline constexpr int32_t EV_NO_MORE_LIVES = 6;
inline constexpr int32_t EV_NO_MORE_HEALTH = 9;

extern int32_t g_CurrentEventType;
extern int32_t g_CurrentEventNumber;
extern int32_t g_CurrentEventObject;
extern int32_t g_CurrentEventAction;
// The ds_map id that async_load reads during an asynchronous event; -1 when none.
extern int32_t g_AsyncLoadMapId;

// Performs the event on every active instance of the current room.
void PerformEvent_All(int32_t type, int32_t number);

using PerformEventAllFunction = void (*)(int32_t type, int32_t number);
// Installs the dispatcher's routine (null: nothing is performed); returns
// the previous one.
PerformEventAllFunction PerformEvent_SetAllFunction(PerformEventAllFunction function);
