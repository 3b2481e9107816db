// Running one event of one instance: the object definition's code for the
// event, guarded against runaway nesting, with the current event published
// while it runs. Every dispatcher, command and builtin that fires an event
// goes through one of these.
#pragma once

#include <cstdint>

#include "Files/Event/Event_State.h"

class CInstance;

// The nesting limit: a call that would make the depth 33 fails.
inline constexpr int32_t EVENT_MAX_DEPTH = 32;
// Calls of PerformEvent / PerformEvent_Direct in progress.
extern int32_t g_EventDepth;

// Runs the event (type, subtype) of the object definition with that index
// for self and other, with the gating of a room change in progress.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// PerformEvent on self's own object; a script exception leaving the event is
// reported (which ends the program). Nothing for a null self.
void PerformEvent_Catch(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// PerformEvent without the room, room-change and error gating.
void PerformEvent_Direct(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// Runs moment n of the time line for self and other, as event type 100000
// with the time line as the event object and the moment's step as the
// event number; the nesting depth does not change. Nothing while a room
// change is pending, or when the time line or the moment has no code.
void PerformEvent_TimelineMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment);
