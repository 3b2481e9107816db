// The background table, filled from the background chunk (BGND): one slot
// per entry of the chunk, each a background and its name, or empty. Slots
// keep their numbers for the run; nothing is added or removed while the
// game runs.
//
// BGND: u32 count, then that many u32 file offsets of the entries (0 for
// an empty slot). An entry starts with the file offset of its name (0 for
// none), then the fields CBackground::LoadFromChunk reads.
#pragma once

#include <cstddef>
#include <cstdint>

class CBackground;

// The chunk reader. A table or entry that does not lie inside the file
// refuses the file (GameFile_Refuse) and leaves the table empty.
bool Background_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

// Null for an empty slot or an index out of range.
CBackground* Background_Get(int32_t index);
bool Background_Exists(int32_t index);
// "<undefined>" for an empty slot or an index out of range.
const char* Background_GetName(int32_t index);
// The first filled slot of exactly that name, or -1.
int32_t Background_FindIndexByName(const char* name);
int32_t Background_Count();

// Gives backgrounds that hold a bitmap their texture and entry; once the
// graphics device exists.
void Background_InitTextures();
// Deletes every background and empties the table (the load's reset).
void Background_Clear();
// At shutdown: every name, then every background's texture and the
// background itself.
void Background_FreeAll();
