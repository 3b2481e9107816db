/*
 * Packs texture ids and page-entry indexes into one number range and sorts a handle back into its
 * kind, consulting the tables on each call, so the answer changes once a texture is released.
 */
#include "Files/Graphics/Graphics_TextureHandle.h"

#include "Files/Graphics/Graphics_Texture.h"

int64_t TextureHandle_FromTexture(int32_t textureId) { return textureId; }

int64_t TextureHandle_FromEntry(TPageEntry* entry) {
  int32_t index = TPage_Register(entry);
  return index < 0 ? -1 : TEXTURE_HANDLE_PAGE + index;
}

TextureHandleTarget TextureHandle_Resolve(int64_t handle) {
  if (handle == -1) return {TEXTURE_HANDLE_NONE, -1, nullptr};
  // Handle 0x40000005 names entry 5; the upper bound keeps the difference inside an int32.
  if (handle >= TEXTURE_HANDLE_PAGE && handle < TEXTURE_HANDLE_PAGE * 2) {
    TPageEntry* entry = TPage_Get(static_cast<int32_t>(handle - TEXTURE_HANDLE_PAGE));
    if (entry && GR_Texture_Exists(entry->texturePage)) return {TEXTURE_HANDLE_ENTRY, entry->texturePage, entry};
    return {TEXTURE_HANDLE_INVALID, -1, entry};
  }
  if (handle < 0 || handle >= GR_Texture_Count()) return {TEXTURE_HANDLE_INVALID, -1, nullptr};
  const int32_t id = static_cast<int32_t>(handle);
  if (GR_Texture_Exists(id)) return {TEXTURE_HANDLE_TEXTURE, id, nullptr};
  return {TEXTURE_HANDLE_FREE, -1, nullptr};
}
