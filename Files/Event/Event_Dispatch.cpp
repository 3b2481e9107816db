// The per-event object lists, and the alarm, step and asynchronous-event
// dispatchers.
#include "Files/Event/Event_Dispatch.h"

#include <vector>

#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Event/Event_Walk.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Support/Mutex.h"

namespace {

constexpr int32_t kSubtypeRoom = 256;

AsyncEventObserver s_asyncObserver = nullptr;

// lists[type][subtype]: the objects with that event, ascending.
std::vector<std::vector<int32_t>> s_lists[EV_TYPE_COUNT];

// Null covers an event type out of range, a negative subtype and a subtype beyond the lists built
// for that type; callers treat it as an empty list.
const std::vector<int32_t>* Find(int32_t type, int32_t subtype) {
  if (type < 0 || type >= EV_TYPE_COUNT || subtype < 0) return nullptr;
  const auto& lists = s_lists[type];
  return static_cast<size_t>(subtype) < lists.size() ? &lists[static_cast<size_t>(subtype)] : nullptr;
}

bool IsAsyncNumber(int32_t number) {
  return number >= EV_ASYNC_FIRST && number <= EV_ASYNC_LAST && number != EV_ASYNC_NONE;
}

// "async_load" for the length of one event, destroyed afterwards (also
// when a script exception leaves the event).
void PerformWithMap(int32_t map, int32_t number) {
  struct CAsyncLoad {
    int32_t map;
    ~CAsyncLoad() {
      AsyncEvent_DestroyMap(map);
      g_AsyncLoadMapId = -1;
    }
  } asyncLoad{map};
  // The guard above is already in place, so the map is destroyed and the id reset to -1 even when
  // the number turns out not to be an asynchronous event and nothing is performed.
  g_AsyncLoadMapId = map;
  if (!IsAsyncNumber(number)) return;
  if (s_asyncObserver) s_asyncObserver(number, map);
  PerformAsyncEvent(number);
}

void ReportProgress(HTTP_REQ_CONTEXT* r) {
  const DSMapPair pairs[] = {
      {"id", static_cast<double>(r->m_id), nullptr},
      {"status", 1, nullptr},
      {"url", 0, r->m_url ? r->m_url : ""},
      {"contentLength", static_cast<double>(r->m_contentLength), nullptr},
      {"sizeDownloaded", static_cast<double>(r->m_received), nullptr},
  };
  PerformWithMap(DSMap_CreateFromPairs(static_cast<int32_t>(sizeof pairs / sizeof pairs[0]), pairs), EV_WEB_ASYNC);
}

void Complete(HTTP_REQ_CONTEXT* r) {
  // Unlinked before the event runs, so code reached from the event no longer finds the finished
  // record in the list.
  Http_UnlinkRequest(r);
  struct CRecordGone {
    HTTP_REQ_CONTEXT* r;
    ~CRecordGone() {
      if (r->m_free) r->m_free(r);
      delete r;
    }
  } gone{r};
  g_AsyncLoadMapId = -1;
  int32_t map = -1;
  // The handler fills in the map and answers the event number. The record is deleted only when
  // this function is left, after the event has run and its map is gone.
  const int32_t number = r->m_process ? r->m_process(r, r->m_userData, &map) : 0;
  PerformWithMap(map, number);
}

// One walk of the list; a completed record restarts it from the head.
void DrainRequests() {
  for (HTTP_REQ_CONTEXT* r = Http_GetRequestList(); r;) {
    // Read before the step and the event below.
    HTTP_REQ_CONTEXT* next = r->m_next;
    if (!r->m_active) {
      r = next;
      continue;
    }
    if (r->m_step) r->m_step(r);
    // Tested after the step, which may itself have finished the request, so it can complete in the
    // same pass.
    if (r->m_state == HTTP_REQ_COMPLETE) {
      Complete(r);
      // The event may have changed the list, so the saved next pointer is not used. Requests still
      // in progress near the head are stepped again and may report progress a second time in one
      // drain; each restart follows the removal of a record.
      r = Http_GetRequestList();
      continue;
    }
    if (r->m_state == HTTP_REQ_IN_PROGRESS && r->m_process) ReportProgress(r);
    r = next;
  }
}

}  // namespace

void ObjectLists_BuildForType(int32_t type, int32_t highestSubtype) {
  if (type < 0 || type >= EV_TYPE_COUNT) return;
  if (highestSubtype >= kSubtypeRoom) highestSubtype = kSubtypeRoom - 1;
  auto& lists = s_lists[type];
  // The highest subtype is inclusive: 12 makes the thirteen lists 0 to 12. Replacing the old lists
  // allows a type to be built again without duplicates.
  lists.assign(static_cast<size_t>(highestSubtype + 1), {});
  const int32_t count = Object_GetCount();
  // Going through the objects by rising index is what keeps each list ascending.
  for (int32_t i = 0; i < count; ++i) {
    const CObjectDef* def = Object_Get(i);
    if (!def) continue;
    for (int32_t s = 0; s <= highestSubtype; ++s)
      if (ObjectDef_HasEvent(def, type, s)) lists[static_cast<size_t>(s)].push_back(i);
  }
}

void ObjectLists_Build() {
  // Types that are not built below stay empty after this, and a lookup on them finds no list.
  ObjectLists_Free();
  ObjectLists_BuildForType(EV_CREATE, 0);
  ObjectLists_BuildForType(EV_DESTROY, 0);
  ObjectLists_BuildForType(EV_PRE_CREATE, 0);
  ObjectLists_BuildForType(EV_ALARM, 12);
  ObjectLists_BuildForType(EV_STEP, 16);
  for (int32_t type : {EV_KEYBOARD, EV_MOUSE, EV_KEYPRESS, EV_KEYRELEASE}) ObjectLists_BuildForType(type, 255);
  for (int32_t type : {EV_OTHER, EV_GESTURE}) ObjectLists_BuildForType(type, 128);
  ObjectLists_BuildForType(EV_DRAW, EV_DRAW_POST);
  CreateColPairs();
}

void ObjectLists_Free() {
  // Swapping with an empty vector gives the memory back, which clear alone would not do.
  for (auto& lists : s_lists) std::vector<std::vector<int32_t>>().swap(lists);
  CollisionPairs_Free();
}

int32_t ObjectLists_GetCount(int32_t type, int32_t subtype) {
  const std::vector<int32_t>* list = Find(type, subtype);
  return list ? static_cast<int32_t>(list->size()) : 0;
}

// The pointer leads into the list itself and is good only until the lists are next built or freed;
// null or a count of 0 means no objects.
const int32_t* ObjectLists_GetObjects(int32_t type, int32_t subtype) {
  const std::vector<int32_t>* list = Find(type, subtype);
  return list ? list->data() : nullptr;
}

// An alarm counts down only where the object has that alarm's event; it
// fires on reaching 0, and one already at 0 becomes -1 without firing.
void HandleAlarm() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_HandleAlarm);
  const CDispatchPass pass;
  // Alarm 0 is handled for all its instances before alarm 1. An alarm event that sets a
  // higher-numbered alarm can therefore see it counted down once in this same call: set to 10, it
  // may end at 9.
  for (int32_t a = 0; a < kInstanceAlarmCount; ++a) {
    Dispatch_ForEach(pass, EV_ALARM, a, [a](CInstance* instance) {
      // A negative value means the alarm is not running, and it is left alone.
      if (instance->alarm[a] < 0) return;
      if (--instance->alarm[a] == 0) PerformEvent_Catch(instance, instance, EV_ALARM, a);
    });
  }
}

void HandleStep(int32_t subtype) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_HandleStep);
  const CDispatchPass pass;
  Dispatch_ForEach(pass, EV_STEP, subtype,
                   [subtype](CInstance* instance) { PerformEvent_Catch(instance, instance, EV_STEP, subtype); });
}

// The HTTP workers are reaped first (the script call queue will come with
// its module), before the locks are taken.
void HandleAsyncEvents() {
  Http_Poll();
  // The HTTP lock is taken before the data structure lock, and both are held while the events run;
  // code that needs both must take them in this order.
  MutexLock http(*Http_GetMutex());
  DSLockScope ds;
  DrainRequests();
}

// Answers the observer it replaces so that a caller can put it back; null turns observing off.
AsyncEventObserver Event_SetAsyncObserver(AsyncEventObserver observer) {
  const AsyncEventObserver previous = s_asyncObserver;
  s_asyncObserver = observer;
  return previous;
}

// The room's sequences get the event first.
void PerformAsyncEvent(int32_t number) {
  // Checked here as well because this function can be called directly, without the map wrapper.
  if (!IsAsyncNumber(number)) return;
  Sequence_PerformEventAll(g_CurrentRoom, EV_OTHER, number);
  const CDispatchPass pass;
  Dispatch_ForEach(pass, EV_OTHER, number, [number](CInstance* instance) {
    PerformEvent_Direct(instance, instance, instance->object_index, EV_OTHER, number);
  });
}
