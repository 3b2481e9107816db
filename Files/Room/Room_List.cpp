// A room's instance lists, linked through the instances' roomPrev / roomNext.
// Every change to them makes the collected arrays of active and deactivated
// instances stale, so that the next collection sees instances that arrived
// or left since the last one.
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"

namespace {
void MarkCollectionsStale() { g_ActiveListsDirty = g_InactiveListsDirty = true; }
}  // namespace

void Room_UnlinkInstance(CRoomInstanceList* list, CInstance* instance) {
  if (instance->roomPrev)
    instance->roomPrev->roomNext = instance->roomNext;
  else if (list->head == instance)
    list->head = instance->roomNext;
  else
    return;  // not in this list
  MarkCollectionsStale();
  if (instance->roomNext)
    instance->roomNext->roomPrev = instance->roomPrev;
  else
    list->tail = instance->roomPrev;
  instance->roomPrev = instance->roomNext = nullptr;
  --list->count;
}

void Room_InsertByDepth(CRoomInstanceList* list, CInstance* instance, float depth) {
  MarkCollectionsStale();
  CInstance* at = list->head;
  while (at && at->sortedDepth > depth) at = at->roomNext;
  instance->roomNext = at;
  instance->roomPrev = at ? at->roomPrev : list->tail;
  if (instance->roomPrev)
    instance->roomPrev->roomNext = instance;
  else
    list->head = instance;
  if (at)
    at->roomPrev = instance;
  else
    list->tail = instance;
  ++list->count;
}

void Room_AppendInstance(CRoomInstanceList* list, CInstance* instance) {
  MarkCollectionsStale();
  instance->roomNext = nullptr;
  instance->roomPrev = list->tail;
  if (list->tail)
    list->tail->roomNext = instance;
  else
    list->head = instance;
  list->tail = instance;
  ++list->count;
}

CInstance* Room_InstanceAt(const CRoomInstanceList* list, int32_t n) {
  if (n < 0 || n >= list->count) return nullptr;
  CInstance* at = list->head;
  for (int32_t i = 0; at && i < n; ++i) at = at->roomNext;
  return at;
}
