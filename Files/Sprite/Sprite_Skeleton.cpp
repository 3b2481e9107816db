/*
 * Keeps a table from sprite index to the texture ids of its atlas pages; registering replaces a
 * sprite's list, and the getters look up with find, so asking about an unknown sprite adds no
 * entry.
 */
#include "Files/Sprite/Sprite_Skeleton.h"

#include <cstddef>
#include <map>
#include <vector>

namespace {
std::map<int32_t, std::vector<int32_t>> s_pages;
}

int32_t Sprite_GetSkeletonAtlasPageCount(int32_t sprite) {
  auto found = s_pages.find(sprite);
  return found == s_pages.end() ? 0 : static_cast<int32_t>(found->second.size());
}

int32_t Sprite_GetSkeletonAtlasPageTexture(int32_t sprite, int32_t page) {
  auto found = s_pages.find(sprite);
  if (found == s_pages.end() || page < 0 || static_cast<std::size_t>(page) >= found->second.size()) return -1;
  return found->second[static_cast<std::size_t>(page)];
}

void Sprite_SetSkeletonAtlasPages(int32_t sprite, const int32_t* textures, int32_t count) {
  if (!textures || count <= 0) {
    s_pages.erase(sprite);
    return;
  }
  // The ids are copied, so the caller keeps its array.
  s_pages[sprite].assign(textures, textures + count);
}
