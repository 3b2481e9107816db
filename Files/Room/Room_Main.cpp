// The room's instance lists, first form.
#include "Files/Room/Room_Main.h"

#include "Files/Object/CInstance.h"


void Room_UnlinkInstance(CRoomInstanceList* list, CInstance* instance) {
  if (instance->roomPrev)
    instance->roomPrev->roomNext = instance->roomNext;
  else if (list->head == instance)
    list->head = instance->roomNext;
  else
    return;  // not in this list
  if (instance->roomNext)
    instance->roomNext->roomPrev = instance->roomPrev;
  else
    list->tail = instance->roomPrev;
  instance->roomPrev = instance->roomNext = nullptr;
  --list->count;
}

void Room_InsertByDepth(CRoomInstanceList* list, CInstance* instance, float depth) {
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

// First form of the room table: no rooms.
CRoomDef* Room_Get(int32_t) { return nullptr; }
bool Room_Exists(int32_t index) { return Room_Get(index) != nullptr; }
int32_t Room_Count() { return 0; }
const char* Room_GetName(int32_t) { return "<undefined>"; }
int32_t Room_GetNext(int32_t) { return -1; }
int32_t Room_GetPrevious(int32_t) { return -1; }
void Room_FreeAll() {}
