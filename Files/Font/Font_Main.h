// The font table: the fonts scripts address by index, filled from the FONT
// chunk and grown by the fonts added while the game runs. A font's index
// is its slot and never changes; a deleted slot stays empty and is never
// reused. Each slot's name is the asset name (a font of the chunk) or
// "__newfont<index>" (one added at run time). Main thread only.
//
// FONT: u32 count N, then N u32 file offsets of the entries (0 for an empty
// slot). An entry: asset name, face name, size (an integer below format
// version 17, else a float whose absolute value counts), bold, italic, the
// range word (first character in bits 0-15, character set 16-23,
// anti-aliasing level plus one 24-31), last character, the file offset of
// the texture-page entry, x scale, y scale, from version 17 the ascender
// offset, then the glyph count G and G u32 file offsets of glyph records
// (FontGlyph, in ascending character order, each followed by its pairs).
#pragma once

#include <cstddef>
#include <cstdint>

class CFontCV;

// Starts FreeType (once; a failure is logged) and empties the table.
void Font_Init();
// The chunk reader. A table or an entry that does not lie inside the file
// refuses the file (GameFile_Refuse) and leaves the table empty.
bool Font_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// At game end: every font's texture, then the fonts, names and table.
void Font_Shutdown();

// Null for an index outside the table or an empty slot.
CFontCV* Font_Get(int32_t index);
bool Font_Exists(int32_t index);
// "<undefined>" for an index outside the table or an empty slot.
const char* Font_GetName(int32_t index);
// Slots, filled or not.
int32_t Font_GetCount();
int32_t Font_CountLoaded();
// The lowest filled slot of exactly that name, or -1.
int32_t Font_Find(const char* name);

// A font from a font file of the save area or the read location (size in
// points at 96 dots per inch; first and last bound the kerning pairs kept,
// to 0..255): its index, or -1 when it could not be made.
int32_t Font_Add(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last);
// A font from a sprite's frames: frame k is character first + k, or the
// k-th character of the UTF-8 map. Its index, or -1.
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* characterMap, bool proportional, int32_t separation);
// Puts a sprite font in place of the font at the index (an empty slot
// inside the table is filled); false outside the table or when the font
// could not be made.
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characterMap, bool proportional,
                           int32_t separation);
// False outside the table or for an empty slot.
bool Font_Delete(int32_t index);

// Whether fonts added from now on render grey-level glyphs (on at start).
void Font_SetAddAntiAlias(bool on);
bool Font_GetAddAntiAlias();
