/*
 * Turns the asset tables into checked pictures and places them on texture pages. Media_Make reads
 * the palette, then the sprites' frames, the fonts and the tile sets, and stops at the first
 * failure. After that it numbers the pictures in one list and hands the list to Pages_Pack, so an
 * entry number indexes both pictures and places. That list points into the vectors of the same
 * CGameMedia, which therefore must not be resized afterwards; a copy of the struct would still
 * point into the original.
 */
#include "tools/gamedata/GameData_Media.h"

#include <algorithm>

#include "tools/gamedata/GameData_Error.h"

namespace {

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the suffix.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

bool ReadFrames(const CGameAssets& a, const CGamePalette& palette, const CSpriteAsset& s, std::vector<CGameImage>* frames,
                std::string* error) {
  const std::string path = a.File(s.art);
  if (EndsWith(s.art, ".png")) {
    // A PNG supplies one frame, so the count test below fails unless the table also says 1.
    frames->resize(1);
    if (!Image_ReadPNG(path, &frames->front(), error)) return false;
  } else if (!Image_ReadGrids(path, palette, s.width, s.height, frames, error)) {
    return false;
  }
  // Grid frames are created at the table's size, but a PNG brings its own, which is compared here.
  for (const CGameImage& f : *frames)
    if (f.width != s.width || f.height != s.height)
      return GameData_Fail(error,
                           s.where + s.art + " is not " + std::to_string(s.width) + "x" + std::to_string(s.height));
  if (static_cast<int>(frames->size()) != s.frames)
    return GameData_Fail(error, s.where + s.art + " holds " + std::to_string(frames->size()) + " frames, the table " +
                                    std::to_string(s.frames));
  // Box edges are inclusive: in a frame 16 wide, the right edge may be 15 at most.
  if (s.boxMode == BOX_MANUAL && (s.box[0] < 0 || s.box[1] < 0 || s.box[2] >= s.width || s.box[3] >= s.height ||
                                  s.box[0] > s.box[2] || s.box[1] > s.box[3]))
    return GameData_Fail(error, s.where + "the box lies outside the frame");
  return true;
}

// The tiles in a row, each with its edge pixels repeated into the border
// around it, as the tile drawing samples them.
CGameImage TileStrip(const CTilesetAsset& t, const std::vector<CGameImage>& tiles) {
  // With tiles 16 wide and a border of 2 the pitch is 20, so tile 1 has its border from column 20
  // and its own pixels from column 22. Clamping sends x = -2 to column 0 and x = 17 to column 15.
  const int b = t.border, pitch = t.tileWidth + 2 * b;
  CGameImage strip(pitch * static_cast<int>(tiles.size()), t.tileHeight + 2 * b);
  for (size_t i = 0; i < tiles.size(); ++i)
    for (int y = -b; y < t.tileHeight + b; ++y)
      for (int x = -b; x < t.tileWidth + b; ++x)
        strip.Set(static_cast<int>(i) * pitch + b + x, b + y,
                  tiles[i].At(std::clamp(x, 0, t.tileWidth - 1), std::clamp(y, 0, t.tileHeight - 1)));
  return strip;
}

}  // namespace

void Media_SpriteBox(const CSpriteAsset& s, const std::vector<CGameImage>& frames, int box[4]) {
  if (s.boxMode == BOX_MANUAL) {
    std::copy(s.box, s.box + 4, box);
    return;
  }
  box[0] = 0;
  box[1] = 0;
  box[2] = s.width - 1;
  box[3] = s.height - 1;
  if (s.boxMode == BOX_FULL) return;
  // Starting from an inverted box lets the first opaque pixel set all four edges. The result is
  // the union over the frames, so one box covers the whole animation.
  int left = s.width, top = s.height, right = -1, bottom = -1;
  for (const CGameImage& f : frames)
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if ((f.At(x, y) & 0xFF) != 0) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
  if (right < 0) return;  // nothing opaque: the whole frame
  box[0] = left;
  box[1] = top;
  box[2] = right;
  box[3] = bottom;
}

bool Media_Make(const CGameAssets& a, const std::string& fontsDir, CGameMedia* out, std::string* error) {
  *out = CGameMedia{};
  CGamePalette palette;
  if (!Image_ReadPalette(a.File("palette.txt"), &palette, error)) return false;
  out->frames.resize(a.sprites.size());
  for (size_t i = 0; i < a.sprites.size(); ++i)
    if (!ReadFrames(a, palette, a.sprites[i], &out->frames[i], error)) return false;
  out->fonts.resize(a.fonts.size());
  for (size_t i = 0; i < a.fonts.size(); ++i)
    if (!Font_Render(a.fonts[i], fontsDir, &out->fonts[i], error)) return false;
  for (const CTilesetAsset& t : a.tilesets) {
    std::vector<CGameImage> tiles;
    if (!Image_ReadGrids(a.File(t.art), palette, t.tileWidth, t.tileHeight, &tiles, error)) return false;
    if (static_cast<int>(tiles.size()) != t.tiles)
      return GameData_Fail(error, t.where + t.art + " holds " + std::to_string(tiles.size()) + " tiles, the table " +
                                      std::to_string(t.tiles));
    // The strip is built before the tiles are moved away, since the move empties the local vector.
    out->tileStrips.push_back(TileStrip(t, tiles));
    out->tiles.push_back(std::move(tiles));
  }
  // Pointers are taken only now that frames, fonts and tileStrips have their final size; growth
  // would leave them dangling. With sprites of 2 and 3 frames, the first entries are 0 and 2, and
  // the first font is entry 5.
  for (const std::vector<CGameImage>& frames : out->frames) {
    out->firstFrameEntry.push_back(static_cast<int>(out->pictures.size()));
    for (const CGameImage& f : frames) out->pictures.push_back(&f);
  }
  for (const CRenderedFont& f : out->fonts) {
    out->fontEntry.push_back(static_cast<int>(out->pictures.size()));
    out->pictures.push_back(&f.block);
  }
  for (const CGameImage& strip : out->tileStrips) {
    out->tilesetEntry.push_back(static_cast<int>(out->pictures.size()));
    out->pictures.push_back(&strip);
  }
  return Pages_Pack(out->pictures, kPageSize, &out->places, &out->pages, error);
}
