// Sprites made while the game runs: from a file or an address, replacing
// one, a copy with frames of its own, and the textures of every sprite. They
// make textures (the drawing layer's); their table is Table/Sprite_Main.h.
#pragma once

#include <cstdint>

// sprite_add of a local file: a new slot, or -1 (the slot given back) when
// the file is missing or does not load. Names starting "http://" or
// "https://" are not fetched yet: -1.
int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin);
// sprite_replace of a local file: true when it loaded.
bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin);
// A new slot holding a copy of the sprite, with frames of its own when
// they can be read back from its pages; -1 for an empty source.
int32_t Sprite_Duplicate(int32_t index);
// Once the graphics device exists: textures and entries for every sprite
// that has frame bitmaps.
void Sprite_InitTextures();
// Copies the source into the destination (made when empty); false unless
// both are in range and the source is filled.
bool Sprite_Assign(int32_t destination, int32_t source);
