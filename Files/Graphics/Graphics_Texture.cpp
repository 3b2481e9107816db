#include "Files/Graphics/Graphics_Texture.h"

#include "Files/Graphics_API/Device/TexturesM.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
TextureEntry** s_entries = nullptr;
int32_t s_count = 0;

void Fill(int32_t id, TextureD3D* texture, int32_t width, int32_t height, float texelW, float texelH) {
  texture->owningEntry = id;
  TextureEntry* e = s_entries[id];
  e->texture = texture;
  e->width = static_cast<int16_t>(width);
  e->height = static_cast<int16_t>(height);
  e->texelWidth = texelW;
  e->texelHeight = texelH;
  e->inUse = 1;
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

int32_t GR_Texture_CreateFromBitmap(int32_t width, int32_t height, const void* data, int32_t size) {
  if (width <= 0 || height <= 0 || !data || static_cast<int64_t>(size) != static_cast<int64_t>(width) * height * 4) {
    return -1;
  }
  int32_t id = GR_Texture_AllocEntry();
  TextureInfo info{};
  TextureD3D* texture = TextureD3D_CreateFromPixels(data, width, height, &info);
  Fill(id, texture, width, height, 1.0f / static_cast<float>(info.width), 1.0f / static_cast<float>(info.height));
  return id;
}

int32_t GR_Texture_CreateFromDevice(TextureD3D* texture, int32_t width, int32_t height) {
  int32_t id = GR_Texture_AllocEntry();
  Fill(id, texture, width, height, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  return id;
}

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
  if (!GR_Texture_Exists(id)) return;
  TextureD3D_Free(s_entries[id]->texture);
  s_entries[id]->texture = nullptr;
  s_entries[id]->inUse = 0;
}

int32_t GR_Texture_Count() { return s_count; }

void GR_Texture_FlushAll(bool force) {
  for (TextureD3D* t = TextureD3D_GetList(); t; t = t->next) {
    if ((t->flags & TEX_FLAG_KEEP) && !force) continue;
    TextureD3D_Flush(t);
  }
}

void GR_Texture_ClearTable() {
  for (int32_t i = 0; i < s_count; ++i) QZ_FREE(s_entries[i]);
  QZ_FREE(s_entries);
  s_entries = nullptr;
  s_count = 0;
}

void GR_Texture_FreeAll() {
  for (int32_t i = 0; i < s_count; ++i) {
    if (s_entries[i]->inUse) {
      TextureD3D_Free(s_entries[i]->texture);
      s_entries[i]->inUse = 0;
    }
  }
  GR_Texture_ClearTable();
}
