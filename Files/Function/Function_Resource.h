// The asset builtins: their registration routine, the numbering of asset
// types, finding any asset by name over every asset table, the name of an
// asset by index and type as the tag queries list them, the tag lists the
// tag builtins take, and the name of a tile set (registered with the layer
// builtins).
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Function/Table/Function_Table.h"

struct RValue;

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

// Registers the asset builtins in their groups' order (the newer groups
// only for game data of major version 2 or more, whose switch is known by
// then), the path, time-line and effect builtins in their places; installs
// Asset_FindByName as the constants' asset lookup and the asset tables'
// names for the "resource" object.
void InitResourceFunctions();

// The index of the first asset named exactly `name`, and its type in *type;
// -1 (type untouched) when none. The tables in order: objects, sprites,
// sounds, backgrounds (type 9, tile sets, for game data of major version 2
// or more, else 4), paths, fonts, time lines, scripts (with or without
// their compiled prefix; the index is the script id), rooms, shaders,
// sequences, animation curves.
int32_t Asset_FindByName(const char* name, int32_t* type);

// The asset's name, or null: sounds have none here, nor does any other
// type, nor an index without an asset. Types 4 and 9 are both the
// background table; a script's index is its id (100000 + its slot).
const char* Asset_GetTagName(int32_t index, int32_t type);

// A table of sounds, sequences or animation curves as this module reads it,
// installed by the module that holds the table: the index of the last
// asset of exactly that name (-1 for none), the name of an index (null
// without an asset) and the number of slots. Until one is installed the
// table has no assets.
struct CAssetNameTable {
  int32_t (*find)(const char* name);
  const char* (*name)(int32_t index);
  int32_t (*count)();
};
// Types 2, 11 and 12 only; the sounds' names also go to the "resource"
// object. A table with a null member reads as empty.
void Asset_SetNameTable(int32_t type, const CAssetNameTable& table);

// The tag argument at `position` as texts (borrowed from the argument's
// strings): one string, or the strings of an array (other elements
// skipped). False, after a line on the debug console naming the builtin
// and the position from 1, for an array without items or any other kind.
bool TagList_FromValue(const RValue* args, int position, const char* builtin, std::vector<const char*>* tags);

// tileset_get_name(tile set): the background's name, "<undefined>" when
// there is none.
QZ_BUILTIN(F_tileset_get_name);
// Installed at start-up (Runner_InstallHooks): the tags' names of assets
// (TagManager_SetAssetNames).
void Resource_InstallHooks();
