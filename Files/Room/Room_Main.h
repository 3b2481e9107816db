// The room table: the room definitions read from the game data, indexed by
// room index, with their names, and the room order. The room switch copies
// definitions from here into the room in play.
#pragma once

#include <cstdint>

#include "Files/Room/Room_Class.h"

// The definition at that index (never the room in play), or null.
CRoomDef* Room_Get(int32_t index);
bool Room_Exists(int32_t index);
int32_t Room_Count();
// The room's name, or "<undefined>".
const char* Room_GetName(int32_t index);
// The room that follows / precedes the given one in the room order; -1 when
// there is none.
int32_t Room_GetNext(int32_t room);
int32_t Room_GetPrevious(int32_t room);
// Shutdown: no current room, every definition and room in use deleted.
void Room_FreeAll();
