/*
 * Keeps the table that maps small integer ids to device textures. Each creation routine gets a
 * device texture and hands it to Fill, which claims a record and stores the image's size beside
 * the reciprocal of the device texture's size. Keeping the two apart gives correct texture
 * coordinates for an image padded into a larger texture. Lookups check the id first, so one out of
 * range or not in use yields null or a default.
 */
#include "Files/Graphics/Graphics_Texture.h"

#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Each record is its own allocation: growing the array may move the array, but a TextureEntry
// pointer stays valid until GR_Texture_ClearTable.
TextureEntry** s_entries = nullptr;
int32_t s_count = 0;

float Inverse(int32_t side) { return side > 0 ? 1.0f / static_cast<float>(side) : 0.0f; }

int32_t Fill(TextureD3D* texture, int32_t width, int32_t height, float texelW, float texelH) {
  // The id is taken before s_entries is read, because this call may move the array. The record
  // counts as taken once inUse is set below; another allocation before that could return the same
  // id.
  int32_t id = GR_Texture_AllocEntry();
  texture->owningEntry = id;
  TextureEntry* e = s_entries[id];
  e->texture = texture;
  e->width = static_cast<int16_t>(width);
  e->height = static_cast<int16_t>(height);
  e->texelWidth = texelW;
  e->texelHeight = texelH;
  e->inUse = 1;
  return id;
}
}  // namespace

int32_t GR_Texture_AllocEntry() {
  for (int32_t i = 0; i < s_count; ++i) {
    if (!s_entries[i]->inUse) return i;
  }
  s_entries = static_cast<TextureEntry**>(
      QZ_REALLOC(s_entries, sizeof(TextureEntry*) * static_cast<size_t>(s_count + 1)));
  s_entries[s_count] = static_cast<TextureEntry*>(QZ_ALLOC(sizeof(TextureEntry)));
  return s_count++;
}

int32_t GR_Texture_CreateFromFile(const void* data, size_t size, int32_t, bool scaled) {
  uint32_t bytes = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
  TextureInfo info{};
  TextureD3D* texture = TextureD3D_CreateFromImage(data, bytes, &info, 0, scaled);
  if (!texture) {
    g_DebugConsole->Write("A texture page is neither a RAW image nor a PNG file\n");
    return -1;
  }
  // The page's bytes stay the file's, whenever the file is let go.
  texture->flags |= TEX_FLAG_SOURCE_KEPT;
  return Fill(texture, info.width, info.height, Inverse(info.width), Inverse(info.height));
}

int32_t GR_Texture_CreateFromBitmap(int32_t width, int32_t height, const void* data, int32_t size) {
  if (!data || width <= 0 || height <= 0) return -1;
  TextureInfo info{};
  // The product is taken in 64 bits: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits
  // and match a size of 0.
  if (static_cast<int64_t>(size) == static_cast<int64_t>(width) * height * 4) {
    TextureD3D* texture = TextureD3D_CreateFromPixels(data, width, height, &info);
    // The record keeps the image's size but the device texture's texels: 100 pixels in a texture
    // 128 wide give a texel width of 1/128 and a UV width of 0.78125.
    return Fill(texture, width, height, Inverse(info.width), Inverse(info.height));
  }
  if (size <= 0) return -1;
  TextureD3D* texture = TextureD3D_CreateFromImage(data, static_cast<uint32_t>(size), &info, 0, false);
  if (!texture) return -1;
  return Fill(texture, width, height, Inverse(info.width), Inverse(info.height));
}

int32_t GR_Texture_CreateFromCBitmap(const CBitmap32* bitmap) {
  if (!bitmap || !bitmap->IsValid()) return -1;
  return GR_Texture_CreateFromBitmap(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetPixels(),
                                     bitmap->GetWidth() * bitmap->GetHeight() * 4);
}

int32_t GR_Texture_CreateEmpty(int32_t width, int32_t height, bool isTarget, int32_t extra, int32_t) {
  uint32_t flags = 0;
  if (isTarget) {
    // extra is placed from bit 3 upwards and has no effect on a plain texture.
    flags = TEX_CREATE_EXACT | (GR_Surface_GetDepthEnabled() ? TEX_CREATE_DEPTH : 0u) |
            (static_cast<uint32_t>(extra) << 3);
  }
  TextureD3D* texture = TextureD3D_Create(width, height, 0, flags, TEX_KIND_RGBA8);
  if (!texture) return -1;
  return Fill(texture, width, height, Inverse(texture->width), Inverse(texture->height));
}

int32_t GR_Texture_CreateFromDevice(TextureD3D* texture, int32_t width, int32_t height) {
  if (!texture) return -1;
  return Fill(texture, width, height, Inverse(width), Inverse(height));
}

int32_t Font_CreateTexture(int32_t width, int32_t height, const uint8_t* coverage) {
  if (!coverage || width <= 0 || height <= 0 || width > 16384 || height > 16384) return -1;
  size_t count = static_cast<size_t>(width) * height;
  auto* pixels = static_cast<uint32_t*>(QZ_ALLOC_NOZERO(count * 4));
  // Coverage 128 becomes 0x80FFFFFF: the colour stays white at every coverage, so vertex colours
  // alone tint the glyphs.
  for (size_t i = 0; i < count; ++i) pixels[i] = 0x00FFFFFFu | static_cast<uint32_t>(coverage[i]) << 24;
  TextureD3D* texture = TextureD3D_Create(width, height, 0, 0, TEX_KIND_RGBA8);
  TextureD3D_FillPixels(texture, 0, width, height, pixels);
  QZ_FREE(pixels);
  return Fill(texture, width, height, Inverse(texture->width), Inverse(texture->height));
}

int32_t Font_CreateGlyphTexture(const void* data, size_t size) { return GR_Texture_CreateFromFile(data, size, 0, false); }

bool GR_Texture_Exists(int32_t id) { return id >= 0 && id < s_count && s_entries[id]->inUse; }

TextureEntry* GR_Texture_GetEntry(int32_t id) { return GR_Texture_Exists(id) ? s_entries[id] : nullptr; }

TextureD3D* GR_Texture_Get(int32_t id) { return GR_Texture_Exists(id) ? s_entries[id]->texture : nullptr; }

float GR_Texture_GetUVWidth(int32_t id) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  return e ? e->width * e->texelWidth : 1.0f;
}

float GR_Texture_GetUVHeight(int32_t id) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  return e ? e->height * e->texelHeight : 1.0f;
}

void GR_Texture_Free(int32_t id) {
  // Freeing an id twice does nothing the second time, unless the id has been reused in between.
  if (!GR_Texture_Exists(id)) return;
  TextureD3D_Free(s_entries[id]->texture);
  s_entries[id]->texture = nullptr;
  s_entries[id]->inUse = 0;
}

void GR_Texture_Preload(int32_t id) { TextureD3D_Preload(GR_Texture_Get(id)); }
void GR_Texture_SetPriority(int32_t id, int32_t priority) { TextureD3D_SetPriority(GR_Texture_Get(id), priority); }

// Freed records are counted too, so this bounds the ids rather than telling how many textures are
// live.
int32_t GR_Texture_Count() { return s_count; }

void GR_Texture_FlushAll(bool force) {
  // Walks the device's own list instead of the table, so a texture without an id is flushed as
  // well.
  for (TextureD3D* t = TextureD3D_GetList(); t; t = t->next) {
    if ((t->flags & TEX_FLAG_KEEP) && !force) continue;
    TextureD3D_Flush(t);
  }
}

void GR_Texture_ClearTable() {
  for (int32_t i = 0; i < s_count; ++i) QZ_FREE(s_entries[i]);
  QZ_FREE(s_entries);
  s_entries = nullptr;
  // With a null array and a count of 0 the table can be filled again, starting at id 0.
  s_count = 0;
}

void GR_Texture_FreeAll() {
  // The textures go first, since GR_Texture_ClearTable drops the records that point to them.
  for (int32_t i = 0; i < s_count; ++i) {
    if (s_entries[i]->inUse) {
      TextureD3D_Free(s_entries[i]->texture);
      s_entries[i]->inUse = 0;
    }
  }
  GR_Texture_ClearTable();
  GR_SurfaceTable_Clear(HASH_DELETE);
}
