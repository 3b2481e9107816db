// The sprite table: slots filled from the game data file's SPRT chunk and
// by scripts while the game runs, each a sprite and its name (an owned
// copy), and the name map from names to slots. Slots are never reused: a
// sprite added at run time takes a new slot at the end, and a deleted slot
// stays empty.
//
// SPRT: u32 count, then that many u32 file offsets of the entries (0 for an
// empty slot). An entry starts with the file offset of its name (0 for
// none), then the fields CSprite::LoadFromChunk reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Sprite/Table/Sprite_Class.h"

// The chunk reader. A table or entry that does not lie inside the file
// refuses the file (GameFile_Refuse) and leaves the table empty.
bool Sprite_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

// Null for an index out of range or an empty slot.
CSprite* Sprite_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// "<undefined>" for an index out of range or an empty slot.
const char* Sprite_GetName(int32_t index);
// The slot the name map gives the name (the later of two equal names), or -1.
int32_t Sprite_Find(const char* name);
int32_t Sprite_Count();
// The number of filled slots.
int32_t Sprite_CountUsed();

// Every instance of the current room, active then deactivated, that shows
// or collides as the sprite recomputes its box before its next use.
void Sprite_MarkInstancesBBoxDirty(int32_t index);
// Frees the sprite and empties its slot; false when already empty.
bool Sprite_Delete(int32_t index);
// A new slot named "__newsprite<index>" holding an empty sprite.
int32_t Sprite_CreateNew();
// The table's own steps for the sprites made while the game runs
// (Files/Sprite/Sprite_Add.h): a sprite into a new slot under the new-sprite
// name (its slot is answered), whether an index is a slot of the table, the
// sprite of a slot (a new empty one in an empty slot), and the sprite's
// learning its slot and name there (renew: the name finds this sprite).
int32_t Sprite_Append(CSprite* sprite);
bool Sprite_InRange(int32_t index);
CSprite* Sprite_MakeSlot(int32_t index);
void Sprite_Bind(int32_t index, bool renew);
void Sprite_ForEach(void (*each)(CSprite* sprite));

// What a native extension completes with image data.
struct CSpriteExtensionRecord {
  int32_t index;
  int32_t values[4];
};
// A new empty slot as Sprite_CreateNew makes, its index stored in *index,
// and a new record (the caller deletes it).
CSpriteExtensionRecord* Sprite_AddForExtension(int32_t* index, int32_t a, int32_t b, int32_t c, int32_t d);

// The load's reset: every sprite and name, the map emptied and made anew.
void Sprite_FreeAll();
// At shutdown: every name, every sprite's textures, then every sprite.
void SpriteTable_Free();

// For tests and tools that make sprites by hand: a sprite the caller keeps
// (null withdraws it) that Sprite_Get answers for the index in front of
// the table's slot. The table's count, names and resets leave it alone.
void Sprite_Register(int32_t index, CSprite* sprite);

// index mod count, made non-negative (count > 0).
int32_t Sprite_WrapFrame(int64_t index, int32_t count);
// a wrapped into [0, b) when b > 0; a unchanged otherwise.
float Sprite_FloatWrap(float a, float b);
