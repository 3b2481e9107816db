// The per-event object lists and the dispatchers the game step calls: each
// walks the objects that have the event, in ascending index, and each
// object's instances in creation order, skipping destroyed and deactivated
// instances and those created during the same pass (the dispatch stamp).
#pragma once

#include <cstdint>

// Rebuilds every per-event object list from the object table, then the
// collision pairs.
void ObjectLists_Build();
// One type's lists, subtypes 0 to highest.
void ObjectLists_BuildForType(int32_t type, int32_t highestSubtype);
void ObjectLists_Free();
// The ascending object indices that have the event; count 0 for a list
// that is not built.
int32_t ObjectLists_GetCount(int32_t type, int32_t subtype);
const int32_t* ObjectLists_GetObjects(int32_t type, int32_t subtype);

void HandleAlarm();
// 0 step, 1 begin step, 2 end step.
void HandleStep(int32_t subtype);
// Outside-room, boundary, outside-view and view-boundary events.
void HandleOther();
// Drains finished asynchronous requests and dispatches their events.
void HandleAsyncEvents();
// One asynchronous event (other 60-64, 66-75) to the room's instances.
void PerformAsyncEvent(int32_t number);
// Called with each asynchronous event the pass dispatches and its map,
// before the instances get it (tools and tests watch the events through
// it); answers the previous observer.
using AsyncEventObserver = void (*)(int32_t number, int32_t map);
AsyncEventObserver Event_SetAsyncObserver(AsyncEventObserver observer);
