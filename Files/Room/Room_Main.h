// The current room as instances use it: its active and deactivated
// instance lists, linked through the instances' roomPrev / roomNext. A
// first form; the room module proper adds the rest of the room.
#pragma once

#include <cstdint>

class CInstance;

struct CRoomInstanceList {
  CInstance* head = nullptr;  // largest sortedDepth
  CInstance* tail = nullptr;  // smallest
  int32_t count = 0;
};

struct CRoomDef {
  CRoomInstanceList active;
  CRoomInstanceList deactivated;
};

// The room being run, or null between rooms.
extern CRoomDef* g_RunRoom;

// Unlinks the instance from the list (it must be in it).
void Room_UnlinkInstance(CRoomInstanceList* list, CInstance* instance);
// Inserts before the first instance whose sortedDepth is <= the depth
// given (a newcomer goes ahead of equal depths), else at the tail.
void Room_InsertByDepth(CRoomInstanceList* list, CInstance* instance, float depth);
