/*
 * Holds the values that tell which event is running, and sends one event to all active instances.
 * CCurrentEventScope sets and restores the type, number and object around each event, with -1 for
 * none. An installed routine replaces the whole walk, including its room checks.
 */
#include "Files/Event/Event_State.h"

#include "Files/Event/Event_Perform.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_Error.h"

static_assert(ERROR_EVENT_ROOM_CREATION == EV_OBJECT_ROOM_CREATION, "room creation code reports as its event object");

int32_t g_CurrentEventType = -1;
int32_t g_CurrentEventNumber = -1;
int32_t g_CurrentEventObject = -1;
int32_t g_CurrentEventAction = -1;
int32_t g_EventDataMap = -1;

namespace {
PerformEventAllFunction s_performAll = nullptr;
}

// The next instance is taken before each event, so an event may destroy
// its instance or others without breaking the walk.
void PerformEvent_All(int32_t type, int32_t number) {
  if (s_performAll) return s_performAll(type, number);
  if (g_PendingRoom != ROOM_PENDING_NONE || !g_CurrentRoom) return;
  Room_ForEachFromHead(g_CurrentRoom->active, [&](CInstance* at) {
    // An earlier event in the walk may have deactivated this instance, so it is checked just
    // before its turn.
    if (at->IsActive()) PerformEvent(at, at, at->object_index, type, number);
  });
}

void Event_ResetState() {
  g_CurrentEventType = g_CurrentEventNumber = g_CurrentEventObject = g_CurrentEventAction = -1;
  g_AsyncLoadMapId = g_EventDataMap = -1;
  // Reset only between events: a CEventLevel still in scope would later take the depth from 0 to
  // -1.
  g_EventDepth = 0;
}

PerformEventAllFunction PerformEvent_SetAllFunction(PerformEventAllFunction function) {
  PerformEventAllFunction previous = s_performAll;
  s_performAll = function;
  return previous;
}
