/*
 * Keeps two linked tables, canonical tag texts and a list of those texts for each asset, in the
 * one CTagTables that Tables() hands out. Loading empties both, enters the chunk's tag names, then
 * builds each asset's list from them. Every later call first turns the caller's texts into
 * canonical pointers through TagManager_InternTags, so that the lists can be searched by address
 * alone. Tags read from the file are not copied and rest on the game data, while tags added at run
 * time are copies owned here. TagManager_Clear therefore has to run while the game data is still
 * loaded.
 */
#include "Files/Tags/TagManager.h"

#include <cstring>
#include <memory>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Platform/HashMap/CHashMap.h"

namespace {
using AssetNameFn = const char* (*)(int32_t index, int32_t type);
// Initialised at compile time, so a function installed by another file's static constructor is not
// overwritten later by this file's own start-up.
constinit AssetNameFn s_assetName = nullptr;

// The name of the asset a key stands for (index in the low 24 bits, kind
// above), through the names the resource builtins install.
const char* AssetName(uint32_t key) {
  // Key 0x05000012 splits into index 18 and kind 5. The key is unsigned, so the shift brings in
  // zeros even for kinds of 128 and more.
  return s_assetName ? s_assetName(static_cast<int32_t>(key & 0xFFFFFFu), static_cast<int32_t>(key >> 24)) : nullptr;
}

constexpr int32_t kFirstBuckets = 128;
// Room reserved up front for a query's results, not a limit on them.
constexpr size_t kFirstResultRoom = 256;

// Both maps are made anew when emptied, so they start at 128 buckets again.
struct CTagTables {
  std::unique_ptr<CStringHashMap<const char*>> tags = std::make_unique<CStringHashMap<const char*>>(kFirstBuckets);
  // The lists are bare pointers that the map does not free, so whoever drops or replaces an entry
  // must call FreeList first.
  std::unique_ptr<CIntHashMap<CTagList*>> assets = std::make_unique<CIntHashMap<CTagList*>>(kFirstBuckets);
  std::vector<char*> copies;  // tags added at run time
};

CTagTables& Tables() {
  static CTagTables tables;
  return tables;
}

// With capacity 0 there is no items block and items is null. TagManager_AddTags makes the block
// when the first tag arrives.
CTagList* NewList(int32_t capacity) {
  auto* list = static_cast<CTagList*>(QZ_ALLOC(sizeof(CTagList)));
  list->capacity = capacity;
  list->count = 0;
  list->items = capacity > 0 ? static_cast<const char**>(QZ_ALLOC(sizeof(const char*) * size_t(capacity))) : nullptr;
  return list;
}

void FreeList(CTagList* list) {
  if (!list) return;
  QZ_FREE(list->items);
  QZ_FREE(list);
}

// Null means the asset never got a list, which callers treat differently from a list with count 0.
CTagList* ListOf(int32_t index, int32_t type) {
  auto* entry = Tables().assets->Find(static_cast<int32_t>(Tag_AssetKey(index, type)));
  return entry ? entry->value : nullptr;
}

// Compares addresses, not texts, so the tag must come from TagManager_InternTags or FileTag. An
// equal text stored elsewhere would not be found.
bool Holds(const CTagList* list, const char* tag) {
  for (int32_t i = 0; i < list->count; ++i)
    if (list->items[i] == tag) return true;
  return false;
}

// The texts interned into a copy of their own.
std::vector<const char*> Interned(const char* const* texts, int32_t count, bool add) {
  // Works on a copy because interning overwrites the array it is given. A negative count is taken
  // as 0.
  std::vector<const char*> tags(texts, texts + (count > 0 ? count : 0));
  tags.resize(static_cast<size_t>(TagManager_InternTags(tags.data(), static_cast<int32_t>(tags.size()), add)));
  return tags;
}

bool HoldsAny(const CTagList* list, const std::vector<const char*>& tags) {
  for (const char* tag : tags)
    if (Holds(list, tag)) return true;
  return false;
}

// Every asset having any of the tags, in bucket order.
template <typename Visit>
void ForEachTagged(const char* const* texts, int32_t count, Visit visit) {
  // Interned without adding, so a query never enters new tags. If no text is known, no asset can
  // match and the walk is skipped.
  const std::vector<const char*> tags = Interned(texts, count, false);
  if (tags.empty()) return;
  int32_t at = 0;
  int32_t key = 0;
  // HoldsAny stops at the first match, so an asset with several of the tags is still visited once.
  while (auto* entry = Tables().assets->NextEntry(&at, &key))
    if (HoldsAny(entry->value, tags)) visit(static_cast<uint32_t>(key));
}

// The canonical tag of a text inside the file, entering the text itself
// when the tag table has none of that text.
const char* FileTag(const char* text) {
  // An asset entry may point at another copy of a name than the tag table does. If "enemy" was
  // entered from offset 100 and an entry names it at offset 200, the list gets the pointer for
  // 100, which the address comparison in Holds needs.
  CTagTables& t = Tables();
  if (auto* entry = t.tags->Find(text)) return entry->value;
  t.tags->Insert(text, text);
  return text;
}

// A list of file offsets of texts: the count at `at`, the offsets after it.
struct CTextList {
  uint32_t count = 0;
  uint64_t first = 0;
};

bool OpenTextList(const uint8_t* image, size_t imageSize, uint64_t at, CTextList* out) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  out->count = Bytes_ReadU32(image + at);
  out->first = at + 4;
  // The product is taken in 64 bits: a count of 0x40000000 needs 4 GiB and fails here, where 32
  // bits would wrap it to 0 and let it pass.
  return Bytes_Fit(imageSize, out->first, uint64_t(out->count) * 4);
}

// The list must have passed OpenTextList and i must be below its count, since the offset word is
// read without a further check. Only the text it points to is checked here, giving null when it
// does not fit.
const char* TextOf(const uint8_t* image, size_t imageSize, const CTextList& list, uint32_t i) {
  return Bytes_TextAt(image, imageSize, Bytes_ReadU32(image + list.first + 4 * uint64_t(i)));
}

bool ReadAsset(const uint8_t* image, size_t imageSize, uint32_t at) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t key = Bytes_ReadU32(image + at);
  CTextList names;
  if (!OpenTextList(image, imageSize, uint64_t(at) + 4, &names)) return false;
  CTagList* list = NewList(static_cast<int32_t>(names.count));
  for (uint32_t m = 0; m < names.count; ++m) {
    const char* text = TextOf(image, imageSize, names, m);
    if (!text) {
      // The list is not in the asset table yet, so TagManager_Clear could not reach it and it has
      // to be freed here.
      FreeList(list);
      return false;
    }
    list->items[list->count++] = FileTag(text);
  }
  CTagTables& t = Tables();
  // A list left by an earlier entry with the same key is freed before the new pointer goes in.
  if (auto* old = t.assets->Find(static_cast<int32_t>(key))) FreeList(old->value);
  t.assets->Insert(static_cast<int32_t>(key), list);
  return true;
}

// The tables from a chunk of the current version; false for anything that
// does not lie inside the file.
bool ReadChunk(const uint8_t* payload, uint8_t* image, size_t imageSize) {
  const uint64_t start = static_cast<uint64_t>(payload - image);
  CTextList names;
  // Skips the version word, which the caller has checked.
  if (!OpenTextList(image, imageSize, start + 4, &names)) return false;
  for (uint32_t i = 0; i < names.count; ++i) {
    const char* text = TextOf(image, imageSize, names, i);
    if (!text) return false;
    Tables().tags->Insert(text, text);
  }
  CTextList assets;
  // The asset list follows the last name offset directly. With 3 names the offsets start at start
  // + 8, so the asset count lies at start + 20. A failure from here on leaves the tables partly
  // filled, and TagManager_Load empties them.
  if (!OpenTextList(image, imageSize, names.first + 4 * uint64_t(names.count), &assets)) return false;
  for (uint32_t j = 0; j < assets.count; ++j)
    if (!ReadAsset(image, imageSize, Bytes_ReadU32(image + assets.first + 4 * uint64_t(j)))) return false;
  return true;
}

}  // namespace

uint32_t Tag_AssetKey(int32_t index, int32_t type) {
  // The mask keeps an index from spilling into the type bits. Type 2 with index 5 gives
  // 0x02000005.
  return static_cast<uint32_t>(type) << 24 | (static_cast<uint32_t>(index) & 0xFFFFFFu);
}

// The lists go before the asset map, whose entries are the way to reach them. The copies go after
// the tag map, because they serve as its keys.
void TagManager_Clear() {
  CTagTables& t = Tables();
  int32_t at = 0;
  while (auto* entry = t.assets->NextEntry(&at, nullptr)) FreeList(entry->value);
  t.assets = std::make_unique<CIntHashMap<CTagList*>>(kFirstBuckets);
  t.tags = std::make_unique<CStringHashMap<const char*>>(kFirstBuckets);
  for (char* copy : t.copies) QZ_FREE(copy);
  t.copies.clear();
}

bool TagManager_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  TagManager_Clear();
  // The payload < image test comes before the subtraction, which would otherwise turn a negative
  // distance into a huge offset. At least 4 bytes are needed for the version word.
  if (length < 4 || !image || payload < image || !Bytes_Fit(imageSize, uint64_t(payload - image), length))
    return GameFile_Refused("the asset tags do not lie inside the file");
  const uint32_t version = Bytes_ReadU32(payload);
  if (version != TAGS_VERSION) {
    g_DebugConsole->Output("unknown TAGS_VERSION:%d expected:%d\n", static_cast<int32_t>(version),
                           static_cast<int32_t>(TAGS_VERSION));
    return false;
  }
  if (ReadChunk(payload, image, imageSize)) return true;
  TagManager_Clear();
  return GameFile_Refused("the asset tags do not lie inside the file");
}

bool Tags_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  return TagManager_Load(payload, length, image, imageSize);
}

// Packing in place works because kept never passes i, so no unread text is overwritten. With "a"
// and "b" known, {"a", null, "b"} becomes {"a", "b"} and 2 is returned; slots past that number
// keep old values. A text given twice is kept twice.
int32_t TagManager_InternTags(const char** texts, int32_t count, bool add) {
  CTagTables& t = Tables();
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char* text = texts[i];
    if (!text) continue;
    const char* tag = nullptr;
    if (auto* entry = t.tags->Find(text)) {
      tag = entry->value;
    } else if (add && *text) {
      // The map keeps the pointer as key and value, so it must own a text that outlives the
      // caller's. A repeat later in the same call finds this entry.
      char* copy = String_Duplicate(text);
      t.copies.push_back(copy);
      t.tags->Insert(copy, copy);
      tag = copy;
    }
    if (tag) texts[kept++] = tag;
  }
  return kept;
}

bool TagManager_AddTags(int32_t index, int32_t type, const char* const* texts, int32_t count) {
  if (index < 0) return false;
  const std::vector<const char*> tags = Interned(texts, count, true);
  CTagList* list = ListOf(index, type);
  if (!list) {
    list = NewList(0);
    // The list is made even when no text survived interning. TagManager_HasTags with `all` and no
    // known tag then answers true for this asset instead of false.
    Tables().assets->Insert(static_cast<int32_t>(Tag_AssetKey(index, type)), list);
  }
  bool appended = false;
  for (const char* tag : tags) {
    if (Holds(list, tag)) continue;
    if (list->count == list->capacity) {
      // Grows by exactly one slot. The copy is skipped for an empty list, whose items may be null.
      auto* items = static_cast<const char**>(QZ_ALLOC(sizeof(const char*) * size_t(list->count + 1)));
      if (list->count > 0) std::memcpy(items, list->items, sizeof(const char*) * size_t(list->count));
      QZ_FREE(list->items);
      list->items = items;
      list->capacity = list->count + 1;
    }
    list->items[list->count++] = tag;
    appended = true;
  }
  return appended;
}

bool TagManager_RemoveTags(int32_t index, int32_t type, const char* const* texts, int32_t count) {
  if (index < 0) return false;
  CTagList* list = ListOf(index, type);
  if (!list) return false;
  bool removed = false;
  for (const char* tag : Interned(texts, count, false)) {
    for (int32_t i = 0; i < list->count; ++i) {
      if (list->items[i] != tag) continue;
      // Removing "a" from {a, b, c} leaves {c, b}. The capacity stays, so the next added tag
      // reuses the free slot.
      list->items[i] = list->items[--list->count];
      removed = true;
      break;
    }
  }
  return removed;
}

bool TagManager_HasTags(int32_t index, int32_t type, const char* const* texts, int32_t count, bool all) {
  const CTagList* list = ListOf(index, type);
  if (!list) return false;
  const std::vector<const char*> tags = Interned(texts, count, false);
  for (const char* tag : tags) {
    const bool held = Holds(list, tag);
    if (all && !held) return false;
    if (!all && held) return true;
  }
  // Reaching the end means that no known tag was missing (all) or that none was found (any), so
  // the answer equals `all`.
  return all;
}

bool TagManager_ClearTags(int32_t index, int32_t type) {
  if (index < 0) return false;
  CTagList* list = ListOf(index, type);
  if (!list) return false;
  // The items block and its capacity stay for later tags.
  list->count = 0;
  return true;
}

const CTagList* TagManager_GetTags(int32_t index, int32_t type) { return ListOf(index, type); }

void TagManager_SetAssetNames(const char* (*name)(int32_t index, int32_t type)) { s_assetName = name; }

std::vector<const char*> TagManager_GetAssets(const char* const* texts, int32_t count) {
  std::vector<const char*> names;
  names.reserve(kFirstResultRoom);
  ForEachTagged(texts, count, [&](uint32_t key) {
    if (const char* name = AssetName(key)) names.push_back(name);
  });
  return names;
}

std::vector<int32_t> TagManager_GetAssetIds(const char* const* texts, int32_t type, int32_t count) {
  std::vector<int32_t> ids;
  ids.reserve(kFirstResultRoom);
  ForEachTagged(texts, count, [&](uint32_t key) {
    // Only the index is returned, so with type -1 the keys 0x01000007 and 0x02000007 both give 7.
    if (type == -1 || static_cast<int32_t>(key >> 24) == type) ids.push_back(static_cast<int32_t>(key & 0xFFFFFFu));
  });
  return ids;
}
