// The texture table: every image the runner draws is held by a device
// texture, and the rest of the runner names it by a small integer, its
// texture id, an index into this table. A freed id keeps its record (not in
// use) and the lowest free id is reused first. Texture pages of the game
// data file, bitmaps (raw pixels or encoded images), empty textures and
// render targets, font pages and wrapped device textures all get ids here.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextureD3D;
class CBitmap32;

struct TextureEntry {
  TextureD3D* texture;
  int16_t width;
  int16_t height;
  float texelWidth;   // 1 / the device texture's width (padded or not)
  float texelHeight;  // 1 / its height
  uint8_t inUse;
};

int32_t GR_Texture_AllocEntry();
// A page image ("RAW " or PNG) that stays where it is and is never freed
// by the texture (the game data file's); -1 (and a line on the debug
// console) for data of neither form.
int32_t GR_Texture_CreateFromFile(const void* data, size_t size, int32_t ignored, bool scaled);
// size == width x height x 4: raw pixels, copied into a power-of-two
// texture. Otherwise an encoded image, which the texture then owns (it is
// freed with the texture unless it lies in the game data file or the
// embedded-image blob). -1 when nothing could be made.
int32_t GR_Texture_CreateFromBitmap(int32_t width, int32_t height, const void* data, int32_t size);
int32_t GR_Texture_CreateFromCBitmap(const CBitmap32* bitmap);
// An empty texture; a render target (exact size, with a depth buffer while
// surface depth buffers are on) when isTarget is set.
int32_t GR_Texture_CreateEmpty(int32_t width, int32_t height, bool isTarget, int32_t extra, int32_t format);
int32_t GR_Texture_CreateFromDevice(TextureD3D* texture, int32_t width, int32_t height);
// A font page from an 8-bit coverage image (white, coverage as alpha).
int32_t Font_CreateTexture(int32_t width, int32_t height, const uint8_t* coverage);
int32_t Font_CreateGlyphTexture(const void* data, size_t size);

bool GR_Texture_Exists(int32_t id);
TextureEntry* GR_Texture_GetEntry(int32_t id);
TextureD3D* GR_Texture_Get(int32_t id);
// width x texel width and height x texel height; 1 for an invalid id.
float GR_Texture_GetUVWidth(int32_t id);
float GR_Texture_GetUVHeight(int32_t id);
void GR_Texture_Free(int32_t id);
void GR_Texture_Preload(int32_t id);
void GR_Texture_SetPriority(int32_t id, int32_t priority);
int32_t GR_Texture_Count();
// Releases the device objects of every texture; keeps the frame target
// unless forced.
void GR_Texture_FlushAll(bool force);
// Frees the records and the array, leaving device textures alone.
void GR_Texture_ClearTable();
// At game end: frees every texture, the table and the surface table.
void GR_Texture_FreeAll();

