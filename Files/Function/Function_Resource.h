// The asset builtins, first form: the name of an asset by index and type
// as the tag queries list them, and the name of a tile set (registered
// with the layer builtins). The rest of the family comes with the asset
// builtin file's own issue.
#pragma once

#include <cstdint>

#include "Files/Function/Function_Table.h"

// Asset types, as scripts number them.
enum AssetType : int32_t {
  ASSET_UNKNOWN = -1,
  ASSET_OBJECT = 0,
  ASSET_SPRITE = 1,
  ASSET_SOUND = 2,
  ASSET_ROOM = 3,
  ASSET_BACKGROUND = 4,
  ASSET_PATH = 5,
  ASSET_SCRIPT = 6,
  ASSET_FONT = 7,
  ASSET_TIMELINE = 8,
  ASSET_TILES = 9,
  ASSET_SHADER = 10,
  ASSET_SEQUENCE = 11,
  ASSET_ANIMATION_CURVE = 12,
};

// The asset's name, or null: sounds have none here, nor do assets whose
// table is not part of the runner yet (sequences, animation curves), nor
// indices without an asset. Types 4 and 9 are both
// the background table; a script's index is its id (100000 + its slot).
const char* Asset_GetTagName(int32_t index, int32_t type);

// tileset_get_name(tile set): the background's name, "<undefined>" when
// there is none.
QZ_BUILTIN(F_tileset_get_name);
