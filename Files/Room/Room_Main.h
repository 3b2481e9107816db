// The room table: the room definitions read from the game data, indexed by
// room index, with their names, and the room order. The room switch copies
// definitions from here into the room in play; room_add, room_duplicate and
// room_assign change the table while the game runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Room/Room_Class.h"

struct CGeneralInfo;

// The ROOM chunk's reader: one definition per entry (an entry offset of 0
// leaves no room at that index). False, with the file refused, when a
// count or offset runs outside the file.
bool Room_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// The room order of the general information.
bool Room_LoadOrder(const CGeneralInfo& info);

// The definition at that index (never the room in play), or null.
CRoomDef* Room_Get(int32_t index);
bool Room_Exists(int32_t index);
int32_t Room_Count();
// The room's name, or "<undefined>".
const char* Room_GetName(int32_t index);
// The first room whose name is exactly this (case counts), or -1.
int32_t Room_Find(const char* name);
// The first and last room of the room order (-1 when it is empty).
int32_t Room_GetFirstInOrder();
int32_t Room_GetLastInOrder();
// The room that follows / precedes the given one in the room order; -1 when
// there is none.
int32_t Room_GetNext(int32_t room);
int32_t Room_GetPrevious(int32_t room);
// Replaces the room order.
void Room_SetOrder(const int32_t* rooms, int32_t count);

// room_add: a new empty room named "__newroom<index>"; its index.
int32_t Room_Add();
// room_duplicate: a private copy of the room (without instances) at a new
// index; -1 when the room does not exist.
int32_t Room_Duplicate(int32_t index);
// room_assign: the room at index becomes a copy of the source; false when
// either does not exist.
bool Room_Assign(int32_t index, int32_t source);

// Start-up: the table, names and order emptied, the drawing globals reset.
void Room_InitGlobals();
// Shutdown: no current room, every definition and room in use deleted.
void Room_FreeAll();

// Rooms in play whose instance records are a view of the given records
// take the replacement's instead (a definition's table was rebuilt).
void Room_ReplaceSharedRecords(uint8_t** records, const CRoomRecordTable& replacement);
