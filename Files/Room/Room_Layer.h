// The room's layers as instances and the room switch use them. First form:
// one layer per depth, found by id or by name.
#pragma once

#include <cstdint>

class CInstance;
struct CRoomDef;

struct CRoomLayer {
  int32_t id = -1;
  char* name = nullptr;  // owned, may be null
  int32_t depth = 0;
};

// The room's layer with that id, or null.
CRoomLayer* Layer_GetById(CRoomDef* room, int32_t id);
// The room's layer of that name, ignoring case, or null.
CRoomLayer* Layer_GetByName(CRoomDef* room, const char* name);
