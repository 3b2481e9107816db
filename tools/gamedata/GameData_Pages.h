// Texture pages: every picture the game draws (sprite frames, font blocks,
// the tile set) placed on square pages, tallest first in rows, each with
// two transparent pixels between it and its neighbours and one from the
// page's edge, so that neither a pixel sampled beyond a quad nor an
// outline drawn around a frame picks up a neighbour.
#pragma once

#include <string>
#include <vector>

#include "tools/gamedata/GameData_Image.h"

struct CPagePlace {
  int page = 0, x = 0, y = 0;
};

// Places every picture (in the order given, each its own entry); false
// when one is larger than a page.
bool Pages_Pack(const std::vector<const CGameImage*>& pictures, int pageSize, std::vector<CPagePlace>* places,
                std::vector<CGameImage>* pages, std::string* error);
