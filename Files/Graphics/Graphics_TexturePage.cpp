/*
 * Gives page entries stable indexes and builds and resolves handles on top of them. A list leads
 * from index to entry and a map from address to index, and registering, forgetting and clearing
 * change both together. An index is a list position, so it stays valid only while no position is
 * moved or reused.
 */
#include "Files/Graphics/Graphics_TexturePage.h"

#include <unordered_map>
#include <vector>

#include "Files/Graphics/Graphics_Texture.h"

namespace {
std::vector<TPageEntry*> s_pageEntries;
std::unordered_map<const TPageEntry*, int32_t> s_indices;
}  // namespace

int32_t TPage_Register(TPageEntry* entry) {
  if (!entry) return -1;
  auto found = s_indices.find(entry);
  if (found != s_indices.end()) return found->second;
  int32_t index = static_cast<int32_t>(s_pageEntries.size());
  s_pageEntries.push_back(entry);
  s_indices.emplace(entry, index);
  return index;
}

TPageEntry* TPage_Get(int32_t index) {
  const size_t at = static_cast<size_t>(index);
  return index >= 0 && at < s_pageEntries.size() ? s_pageEntries[at] : nullptr;
}

int32_t TPage_IndexOf(const TPageEntry* entry) {
  auto found = s_indices.find(entry);
  return found == s_indices.end() ? -1 : found->second;
}

void TPage_Forget(const TPageEntry* entry) {
  auto found = s_indices.find(entry);
  if (found == s_indices.end()) return;
  // The slot is nulled, not erased, since erasing would shift later indexes. With A, B and C at 0,
  // 1 and 2, forgetting B leaves 1 empty and the next entry gets 3.
  s_pageEntries[static_cast<size_t>(found->second)] = nullptr;
  s_indices.erase(found);
}

// Forgotten slots count too, so a loop up to this number must expect null from TPage_Get.
int32_t TPage_Count() { return static_cast<int32_t>(s_pageEntries.size()); }

void TPage_Clear() {
  s_pageEntries.clear();
  s_indices.clear();
}

int64_t TextureHandle_FromTexture(int32_t textureId) { return textureId; }

int64_t TextureHandle_FromEntry(TPageEntry* entry) {
  int32_t index = TPage_Register(entry);
  return index < 0 ? -1 : TEXTURE_HANDLE_PAGE + index;
}

TextureHandleTarget TextureHandle_Resolve(int64_t handle) {
  if (handle == -1) return {TEXTURE_HANDLE_NONE, -1, nullptr};
  if (handle >= TEXTURE_HANDLE_PAGE && handle < TEXTURE_HANDLE_PAGE * 2) {
    TPageEntry* entry = TPage_Get(static_cast<int32_t>(handle - TEXTURE_HANDLE_PAGE));
    if (entry && GR_Texture_Exists(entry->texturePage)) return {TEXTURE_HANDLE_ENTRY, entry->texturePage, entry};
    return {TEXTURE_HANDLE_INVALID, -1, entry};
  }
  // Tested in 64 bits before narrowing, so a large handle cannot wrap onto an id in use.
  if (handle < 0 || handle >= GR_Texture_Count()) return {TEXTURE_HANDLE_INVALID, -1, nullptr};
  const int32_t id = static_cast<int32_t>(handle);
  if (GR_Texture_Exists(id)) return {TEXTURE_HANDLE_TEXTURE, id, nullptr};
  return {TEXTURE_HANDLE_FREE, -1, nullptr};
}
