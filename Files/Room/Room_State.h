// The room state other modules read and the room switch fills in: the
// current room, queued room changes and the background table (the room
// order is the room table's, Room_Main.h).
#pragma once

#include <cstdint>

#include "Files/Room/Room_Main.h"

void Common_SetCurrentRoom(CRoomDef* room);

// The index of the room being run (-1 before the first).
extern int32_t g_RoomIndex;

// Queues the change to a room. First form: records the request, which the
// room switch takes with Room_TakeGotoRequest.
void Command_RoomGoto(int32_t room, int32_t transitionKind);
// The last queued room (-1 when none), clearing the request.
int32_t Room_TakeGotoRequest();

// Replaces the slot's owned text with a copy trimmed of bytes <= 32 at both
// ends (the empty text for an all-blank one); null empties the slot.
void String_SetTrimmed(char** slot, const char* text);

// The background table: Background_Get gives the asset or null.
class CBackground;
bool Background_Exists(int32_t index);
CBackground* Background_Get(int32_t index);
// Fills the table (the loader; not owned here). Null empties it.
void Background_SetTable(CBackground** backgrounds, int32_t count);
