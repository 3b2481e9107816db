// The room state other modules read and the room switch fills in: the
// current room (the room order is the room table's, Room_Main.h).
#pragma once

#include <cstdint>

#include "Files/Room/Room_Main.h"

void Common_SetCurrentRoom(CRoomDef* room);

// The index of the room being run (-1 before the first).
extern int32_t g_RoomIndex;

// Replaces the slot's owned text with a copy trimmed of bytes <= 32 at both
// ends (the empty text for an all-blank one); null empties the slot.
void String_SetTrimmed(char** slot, const char* text);
