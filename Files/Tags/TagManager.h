// Asset tags: texts attached to assets, from the game data's TAGS chunk
// and added by scripts. Tags are interned, one canonical text per tag, so
// that lists compare them by address; each asset (keyed by its type and
// index) has a list of canonical tags in the order they were added. A list,
// once made, stays (clearing empties it). Queries ignore tags that no asset
// ever had. Both tables are open-addressing maps that start at 128 buckets;
// the results of the asset queries follow the asset map's bucket order.
//
// TAGS: u32 version (1), u32 tag count, that many file offsets of tag
// names, u32 asset count, that many file offsets of asset entries; an
// entry is u32 asset key ((type << 24) | index), u32 tag count, that many
// file offsets of tag names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t TAGS_VERSION = 1;

struct CTagList {
  int32_t capacity;
  int32_t count;
  const char** items;  // canonical tags, in the order added
};

// (type << 24) | (index & 0xFFFFFF).
uint32_t Tag_AssetKey(int32_t index, int32_t type);

// The chunk reader: the tables are emptied, then filled from the chunk. A
// version other than 1 is reported on the console and leaves them empty
// (false). Tags of an asset entry are matched with the tag table by their
// text. A count, offset or text that does not lie inside the file refuses
// the file and leaves the tables empty.
bool Tags_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
bool TagManager_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Empties both tables and frees the lists and the tags added by scripts
// (with the other asset tables, and before the game data file goes).
void TagManager_Clear();
// The names of assets by index and kind, which every asset table holds: the
// resource builtins (Files/Function) install them while static objects are
// constructed, lying above the tags.
void TagManager_SetAssetNames(const char* (*name)(int32_t index, int32_t type));

// Replaces each text by its canonical tag, packing those that survive at
// the front in their order, and returns their number. A tag never seen is
// dropped, or with `add` entered (as a copy) unless it is empty.
int32_t TagManager_InternTags(const char** texts, int32_t count, bool add);

// True when at least one tag was appended (tags the asset has are skipped);
// false for a negative index.
bool TagManager_AddTags(int32_t index, int32_t type, const char* const* texts, int32_t count);
// A removed tag's place takes the list's last tag. True when any went.
bool TagManager_RemoveTags(int32_t index, int32_t type, const char* const* texts, int32_t count);
// With all: every known tag given is on the asset (true when none is
// known); without: any is. False for an asset without a list.
bool TagManager_HasTags(int32_t index, int32_t type, const char* const* texts, int32_t count, bool all);
// Empties the asset's list; false for a negative index or no list.
bool TagManager_ClearTags(int32_t index, int32_t type);
// The asset's list, or null.
const CTagList* TagManager_GetTags(int32_t index, int32_t type);
// The names of the assets having any of the tags, once each; assets
// without a name (sounds among them) are left out.
std::vector<const char*> TagManager_GetAssets(const char* const* texts, int32_t count);
// The indices of the assets of the type (-1: any) having any of the tags.
std::vector<int32_t> TagManager_GetAssetIds(const char* const* texts, int32_t type, int32_t count);
