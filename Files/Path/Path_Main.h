// The path table: every path of the game by index, those of the path chunk
// (PATH) and those scripts make while the game runs. Indices are never
// reused: new paths always go at the end, and a deleted path leaves its
// slot empty. Main thread only.
//
// PATH: u32 count, then that many u32 file offsets of path records (0 for
// an empty slot). A record: u32 name offset (0: no name), u32 kind (1
// smooth, anything else straight), u32 closed, u32 precision, u32 point
// count, then {f32 x, f32 y, f32 speed} per point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Path/Path_Class.h"

// At start-up: an empty table.
void Path_Init();
// The chunk reader: the table becomes the chunk's slots. A table or record
// that does not lie inside the file refuses the file (GameFile_Refuse) and
// leaves the table empty.
bool Path_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Frees every path and the table (before the chunks are read, and with the
// game data).
void Path_FreeAll();

// Null for an empty slot or an index out of range.
CMotionPath* Path_Get(int32_t index);
bool Path_Exists(int32_t index);
// "<undefined>" for an empty slot or an index out of range; "" for a path
// without a name.
const char* Path_GetName(int32_t index);
// The lowest filled slot of exactly that name (byte-wise), or -1; slots
// without a name are passed over.
int32_t Path_Find(const char* name);
// Slots, empty ones included; and the slots that hold a path.
int32_t Path_Count();
int32_t Path_CountUsed();

// A new empty path at the end, named "__newpath<index>"; its index.
int32_t Path_Add();
// A copy of path i at the end, named likewise; -1 when path i does not exist.
int32_t Path_Duplicate(int32_t index);
// Makes the target (a slot in range, filled or not) a copy of the source
// path, keeping the target's name. False when either index is out of range
// or the source is empty; the same index reports "ERROR: Can not assign a
// path to itself!" first.
bool Path_Assign(int32_t target, int32_t source);
// Frees the path and its name, leaving the slot empty; false when there
// was no path.
bool Path_Delete(int32_t index);
