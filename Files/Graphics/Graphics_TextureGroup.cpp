/*
 * Builds a table of named asset lists from the loaded file image and answers lookups by index,
 * name or texture id. Loading needs the sprite table filled first, because it asks skeleton
 * sprites for their atlas pages. TextureGroup_ResolvePages then turns page numbers into texture
 * ids, which the lookup by texture and the log lines depend on. Names and asset lists stay
 * pointers into the image, so it must outlive the table, while the texture arrays are allocated
 * here and released by TextureGroup_FreeAll.
 */
#include "Files/Graphics/Graphics_TextureGroup.h"

#include <cstring>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The skeleton of a sprite of the table, or null; and its atlas pages.
const CSkeletonSprite* SkeletonOf(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s ? s->GetSkeleton() : nullptr;
}

// A sprite that is missing or has no skeleton counts as zero pages, so callers can sum and loop
// without testing for null.
int32_t AtlasPageCount(int32_t sprite) {
  const CSkeletonSprite* skeleton = SkeletonOf(sprite);
  return skeleton ? skeleton->GetAtlasPageCount() : 0;
}
constexpr uint32_t kRecordSize = 24;

TextureGroup* s_groups = nullptr;
int32_t s_groupCount = 0;
int32_t s_debugLevel = 0;

// A list at a file offset: its count and where its values start; false
// when it does not lie inside the file.
bool ReadList(const uint8_t* image, size_t imageSize, uint32_t offset, int32_t* count, const uint8_t** values) {
  CEntryList list;
  // The offset is tested first so that the subtraction cannot wrap around. The cap keeps four
  // times the count within an int32.
  if (offset > imageSize || !list.Open(image + offset, imageSize - offset) || list.count > INT32_MAX / 4) return false;
  *count = static_cast<int32_t>(list.count);
  *values = list.words;
  return true;
}
}  // namespace

bool TextureGroup_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  // The old table goes first, so each early return below leaves no groups.
  TextureGroup_FreeAll();
  if (!payload || length < 8) return GameFile_Refused("the texture-group chunk is too short");
  if (Bytes_ReadU32(payload) > 1) return false;  // a later version: not read
  // After the version word, the groups' list.
  if (Bytes_ReadU32(payload + 4) == 0) return true;
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload + 4, length - 4, "the texture-group table runs past its chunk")) return false;
  const uint32_t n = list.count;
  auto* groups = static_cast<TextureGroup*>(QZ_ALLOC(sizeof(TextureGroup) * n));
  bool ok = true;
  uint32_t made = 0;
  for (; made < n && ok; ++made) {
    TextureGroup& g = groups[made];
    const uint32_t at = list.At(made);
    // The offset comes from the file, so the whole record must fit before any of its six words is
    // read.
    if (!Bytes_Fit(imageSize, at, kRecordSize)) {
      ok = false;
      break;
    }
    const uint8_t* record = image + at;
    g.name = Bytes_TextAt(image, imageSize, Bytes_ReadU32(record));
    const uint8_t* pages = nullptr;
    ok = g.name && ReadList(image, imageSize, Bytes_ReadU32(record + 4), &g.pageCount, &pages) &&
         ReadList(image, imageSize, Bytes_ReadU32(record + 8), &g.spriteCount, &g.sprites) &&
         ReadList(image, imageSize, Bytes_ReadU32(record + 12), &g.skeletonCount, &g.skeletons) &&
         ReadList(image, imageSize, Bytes_ReadU32(record + 16), &g.fontCount, &g.fonts) &&
         ReadList(image, imageSize, Bytes_ReadU32(record + 20), &g.tilesetCount, &g.tilesets);
    // Leaving here skips the increment, so made counts only groups whose texture array exists, and
    // the clean-up after the loop frees no unset pointer.
    if (!ok) break;
    // Summed in 64 bits, so that the sum cannot overflow before the limit is tested. With 3 pages
    // and skeletons of 2 and 1 atlas pages the total is 6: slots 0 to 2 take the page numbers, 3
    // and 4 the first skeleton, 5 the second.
    int64_t total = g.pageCount;
    for (int32_t i = 0; i < g.skeletonCount; ++i) total += AtlasPageCount(TextureGroup_ListValue(g.skeletons, i));
    if (total > INT32_MAX / 4) {
      ok = false;
      break;
    }
    g.textureCount = static_cast<int32_t>(total);
    // At least one element is requested, so a group without textures does not ask for a zero-sized
    // block.
    g.textures = static_cast<int32_t*>(QZ_ALLOC(sizeof(int32_t) * static_cast<size_t>(total > 0 ? total : 1)));
    for (int32_t i = 0; i < g.pageCount; ++i) g.textures[i] = TextureGroup_ListValue(pages, i);
    int32_t next = g.pageCount;
    for (int32_t i = 0; i < g.skeletonCount; ++i) {
      const CSkeletonSprite* skeleton = SkeletonOf(TextureGroup_ListValue(g.skeletons, i));
      for (int32_t page = 0, count = AtlasPageCount(TextureGroup_ListValue(g.skeletons, i)); page < count; ++page) {
        g.textures[next++] = skeleton->GetAtlasPageTexture(page);
      }
    }
  }
  s_groups = groups;
  s_groupCount = static_cast<int32_t>(made);
  if (!ok) {
    TextureGroup_FreeAll();
    return GameFile_Refused("a texture group does not lie inside the file");
  }
  return true;
}

// Runs once per load, since a second pass would take ids for page numbers. With ids {7, 9}, page 1
// becomes 9 and page 5 stays 5. The skeletons' slots are left alone.
void TextureGroup_ResolvePages(const int32_t* pageIds, int32_t pageCount) {
  for (int32_t g = 0; g < s_groupCount; ++g) {
    TextureGroup& group = s_groups[g];
    for (int32_t i = 0; i < group.pageCount; ++i) {
      int32_t page = group.textures[i];
      if (page >= 0 && page < pageCount && pageIds) group.textures[i] = pageIds[page];
    }
  }
}

int32_t TextureGroup_Count() { return s_groupCount; }

TextureGroup* TextureGroup_Get(int32_t index) {
  return index >= 0 && index < s_groupCount ? &s_groups[index] : nullptr;
}

TextureGroup* TextureGroup_FindByName(const char* name) {
  if (!name) return nullptr;
  for (int32_t i = 0; i < s_groupCount; ++i) {
    if (s_groups[i].name && std::strcmp(s_groups[i].name, name) == 0) return &s_groups[i];
  }
  return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int32_t textureId) {
  for (int32_t g = 0; g < s_groupCount; ++g) {
    for (int32_t i = 0; i < s_groups[g].textureCount; ++i) {
      if (s_groups[g].textures[i] == textureId) return &s_groups[g];
    }
  }
  return nullptr;
}

// Index 2 reads the word at byte 8. Callers keep the index below the list's count, which is not
// passed in; a null list or negative index gives -1.
int32_t TextureGroup_ListValue(const uint8_t* list, int32_t index) {
  return list && index >= 0 ? static_cast<int32_t>(Bytes_ReadU32(list + 4 * static_cast<size_t>(index))) : -1;
}

// The arrays go before the table that holds their pointers. The reset leaves lookups finding
// nothing until the next load.
void TextureGroup_FreeAll() {
  for (int32_t i = 0; i < s_groupCount; ++i) QZ_FREE(s_groups[i].textures);
  QZ_FREE(s_groups);
  s_groups = nullptr;
  s_groupCount = 0;
}

void TextureGroup_SetDebugLevel(int32_t level) { s_debugLevel = level; }
int32_t TextureGroup_GetDebugLevel() { return s_debugLevel; }

namespace {
// "Height" takes no colon in these lines.
void LogTexture(const TextureD3D* texture, const char* what) {
  // Level 0 returns before the group search, which walks the groups' textures one by one.
  if (s_debugLevel == 0 || !texture || texture->owningEntry == -1) return;
  const int32_t id = texture->owningEntry;
  if (const TextureGroup* group = TextureGroup_FindByTexture(id)) {
    g_OutputConsole->Output("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what,
                            group->name ? group->name : "", id, texture->width, texture->height);
  } else if (s_debugLevel >= 2) {
    g_OutputConsole->Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, id,
                            texture->width, texture->height);
  }
}
}  // namespace

void TextureGroup_LogFlush(const TextureD3D* texture) { LogTexture(texture, "flushed"); }
void TextureGroup_LogUnpack(const TextureD3D* texture) { LogTexture(texture, "unpacked"); }
