// The assets as the builder reads them from their tables: one record per
// row, names resolved to indices where a row refers to another asset, and
// the overlay's additions already in place. Each record keeps where its
// row stands, for the errors that name it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/GameData.h"

enum EBoxMode { BOX_AUTO = 0, BOX_FULL = 1, BOX_MANUAL = 2 };

struct CObjectAsset {
  std::string name, where;
  int parent = -1, sprite = -1, mask = -1;
  bool persistent = false, visible = true;
};

struct CSpriteAsset {
  std::string name, where, art;
  int width = 0, height = 0, originX = 0, originY = 0, frames = 0;
  double speed = 0;
  int speedType = 0;  // 0 frames per second, 1 frames per game frame
  EBoxMode boxMode = BOX_AUTO;
  int box[4] = {0, 0, 0, 0};  // left, top, right, bottom (manual)
};

struct CSoundAsset {
  std::string name, where, recipe;
  bool ogg = false;
  double volume = 1;
  int group = 0;
};

struct CFontAsset {
  std::string name, where, face;
  int scale = 1, first = 32, last = 126;
  int spacing = 0;  // pixels added to every advance, at scale 1
  bool inkAdvance = false;  // each glyph advances by its ink's width (plus spacing), not the face's advance
  int offset = 0;           // pixels added to every glyph's left bearing, at scale 1
};

struct CShaderAsset {
  std::string name, where, vertex, pixel;
};

struct CTilesetAsset {
  std::string name, where, art;
  int tileWidth = 0, tileHeight = 0, border = 0, tiles = 0;
  uint64_t frameTime = 0;
};

struct CRoomAsset {
  std::string name, where;
  int width = 0, height = 0, speed = 60;
  bool persistent = false, view = false, clear = false;
  int viewWidth = 0, viewHeight = 0, portWidth = 0, portHeight = 0;
};

struct CLayerAsset {
  std::string name, where;
  int room = -1, depth = 0, tileset = -1, columns = 0, rows = 0, tile = 0;
  bool tilemap = false;
};

struct CInstanceAsset {
  std::string where;
  int room = -1, layer = -1, object = -1, x = 0, y = 0;  // layer: index into layers
  bool developmentOnly = false;
};

struct CHeaderAsset {
  std::string name, displayName, config, guidHex;
  int version = 17, major = 2, width = 0, height = 0, debuggerPort = 0;
  long long gameId = 0, infoFlags = 0, lastTileId = 10000000;
  double fps = 60;
  std::vector<int> roomOrder, optionBits;
  uint32_t windowColour = 0;
};

struct CGameAssets {
  std::string dir;
  std::vector<CObjectAsset> objects;
  std::vector<CSpriteAsset> sprites;
  std::vector<CSoundAsset> sounds;
  std::vector<CFontAsset> fonts;
  std::vector<CShaderAsset> shaders;
  std::vector<CTilesetAsset> tilesets;
  std::vector<CRoomAsset> rooms;
  std::vector<CLayerAsset> layers;
  std::vector<CInstanceAsset> instances;
  CHeaderAsset header;

  // The file of a path the tables give, under the assets folder.
  std::string File(const std::string& relative) const { return dir + "/" + relative; }
};

// Reads every table of the folder and applies the overlay. False with the
// table, line and reason in *error.
bool GameAssets_Load(const std::string& dir, const CGameDataOverlay& overlay, CGameAssets* out, std::string* error);

// The index of the named asset, or -1.
template <typename T>
int GameAssets_Find(const std::vector<T>& table, const std::string& name) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<int>(i);
  return -1;
}
