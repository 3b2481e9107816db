// The room state other modules read and the room switch fills in: the
// current room, the room order, queued room changes and the background
// table. First form: nothing here loads or runs rooms.
#pragma once

#include <cstdint>

#include "Files/Room/Room_Main.h"

void Common_SetCurrentRoom(CRoomDef* room);

// The index of the room being run (-1 before the first).
extern int32_t g_RoomIndex;
// The first and last room of the room order (-1 without rooms).
int32_t Room_GetFirstInOrder();
int32_t Room_GetLastInOrder();
void Room_SetOrder(int32_t first, int32_t last);

// Replaces the slot's owned text with a copy trimmed of bytes <= 32 at both
// ends (the empty text for an all-blank one); null empties the slot.
void String_SetTrimmed(char** slot, const char* text);

// The background table: Background_Get gives the asset or null.
class CBackground;
bool Background_Exists(int32_t index);
CBackground* Background_Get(int32_t index);
// Fills the table (the loader; not owned here). Null empties it.
void Background_SetTable(CBackground** backgrounds, int32_t count);
