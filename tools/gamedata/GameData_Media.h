// The pictures of the game data: every sprite's frames (text grids over
// the palette, PNG for the screens), every font's rendered block and every
// tile set's page strip, then all of them on texture pages. Entries are
// numbered in that order: the sprites' frames, the fonts, the tile sets.
#pragma once

#include <string>
#include <vector>

#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Fonts.h"
#include "tools/gamedata/GameData_Image.h"
#include "tools/gamedata/GameData_Pages.h"

inline constexpr int kPageSize = 1024;

struct CGameMedia {
  std::vector<std::vector<CGameImage>> frames;  // per sprite
  std::vector<CRenderedFont> fonts;
  std::vector<std::vector<CGameImage>> tiles;   // per tile set, tile 0 first
  std::vector<CGameImage> tileStrips;           // per tile set: the tiles in a row, each inside its border

  std::vector<int> firstFrameEntry, fontEntry, tilesetEntry;
  std::vector<const CGameImage*> pictures;  // by entry
  std::vector<CPagePlace> places;       // by entry
  std::vector<CGameImage> pages;
};

// Reads the art, renders the fonts and packs the pages; false naming the
// table row whose art does not fit it.
bool Media_Make(const CGameAssets& assets, const std::string& fontsDir, CGameMedia* out, std::string* error);
// A sprite's box: left, top, right, bottom, as its mode gives it.
void Media_SpriteBox(const CSpriteAsset& sprite, const std::vector<CGameImage>& frames, int box[4]);
