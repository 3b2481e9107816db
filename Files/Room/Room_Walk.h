// Walks of a room's instance list that the visit may change: the neighbour
// is taken before the instance is visited, so the visit may unlink, move or
// destroy it (not its neighbour).
#pragma once

#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"

template <typename F>
void Room_ForEachFromHead(const CRoomInstanceList& list, F&& visit) {
  for (CInstance* at = list.head; at;) {
    CInstance* next = at->roomNext;
    visit(at);
    at = next;
  }
}

template <typename F>
void Room_ForEachFromTail(const CRoomInstanceList& list, F&& visit) {
  for (CInstance* at = list.tail; at;) {
    CInstance* previous = at->roomPrev;
    visit(at);
    at = previous;
  }
}
