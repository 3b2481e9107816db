// The texture table: every image the runner draws is held by a device
// texture, and the rest of the runner names it by a small integer, its
// texture id, an index into this table. A freed id keeps its record (not in
// use) and the lowest free id is reused first. First form: the table, raw
// 32-bit bitmaps, wrapping a device texture, and the queries; texture pages,
// groups and encoded images come with the image loader.
#pragma once

#include <cstdint>

struct TextureD3D;

struct TextureEntry {
  TextureD3D* texture;
  int16_t width;
  int16_t height;
  float texelWidth;
  float texelHeight;
  uint8_t inUse;
};

int32_t GR_Texture_AllocEntry();
// Raw pixels (size = width x height x 4) make a power-of-two device texture;
// other data is refused (-1) until encoded images are read.
int32_t GR_Texture_CreateFromBitmap(int32_t width, int32_t height, const void* data, int32_t size);
int32_t GR_Texture_CreateFromDevice(TextureD3D* texture, int32_t width, int32_t height);
bool GR_Texture_Exists(int32_t id);
TextureEntry* GR_Texture_GetEntry(int32_t id);
TextureD3D* GR_Texture_Get(int32_t id);
float GR_Texture_GetUVWidth(int32_t id);
float GR_Texture_GetUVHeight(int32_t id);
void GR_Texture_Free(int32_t id);
int32_t GR_Texture_Count();
// Releases the device objects of every texture; keeps the frame target
// unless forced.
void GR_Texture_FlushAll(bool force);
// Frees the records and the array, leaving device textures alone.
void GR_Texture_ClearTable();
void GR_Texture_FreeAll();
