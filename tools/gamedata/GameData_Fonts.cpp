#include "tools/gamedata/GameData_Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

constexpr int kBlockWidth = 256, kGlyphGap = 2;

struct CFreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~CFreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// One character's strike bitmap as a one-line picture: line height rows,
// the bitmap set in from its left bearing and down from the line's top.
struct CCell {
  int ch, width, shift, offset;
  bool hasInk = false;
  std::vector<bool> ink;  // width x line rows
};

bool RenderCell(FT_Face face, int ch, int line, int ascender, CCell* cell) {
  if (FT_Get_Char_Index(face, static_cast<FT_ULong>(ch)) == 0) return false;
  if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
    return false;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& b = g->bitmap;
  cell->ch = ch;
  cell->shift = static_cast<int>(g->advance.x >> 6);
  cell->offset = g->bitmap_left;
  cell->width = b.width > 0 ? static_cast<int>(b.width) : std::max(cell->shift, 1);
  cell->ink.assign(static_cast<size_t>(cell->width) * static_cast<size_t>(line), false);
  const int top = ascender - g->bitmap_top;
  for (unsigned r = 0; r < b.rows; ++r) {
    const int y = top + static_cast<int>(r);
    if (y < 0 || y >= line) continue;
    const unsigned char* row = b.buffer + static_cast<long>(r) * b.pitch;
    for (unsigned c = 0; c < b.width; ++c)
      if (row[c / 8] & (0x80 >> (c % 8))) cell->ink[static_cast<size_t>(y * cell->width) + c] = true;
  }
  return true;
}

// Cuts a cell down to the columns that hold ink, which then begin at the
// pen (the face's bearing dropped); an empty cell is left whole.
void TrimToInk(int line, CCell* cell) {
  int first = cell->width, last = -1;
  for (int y = 0; y < line; ++y)
    for (int x = 0; x < cell->width; ++x)
      if (cell->ink[static_cast<size_t>(y * cell->width + x)]) first = std::min(first, x), last = std::max(last, x);
  cell->hasInk = last >= 0;
  if (!cell->hasInk) return;
  const int width = last - first + 1;
  std::vector<bool> ink(static_cast<size_t>(width * line));
  for (int y = 0; y < line; ++y)
    for (int x = 0; x < width; ++x)
      ink[static_cast<size_t>(y * width + x)] = cell->ink[static_cast<size_t>(y * cell->width + first + x)];
  cell->ink = std::move(ink);
  cell->width = width;
  cell->offset = 0;
}

// The pen's move past a glyph: the face's advance plus the spacing, or
// the width of its ink plus the spacing; a glyph without ink (the space)
// then moves it by the spacing alone, so that the gap between two words is
// twice the gap between two glyphs.
int Advance(const CFontAsset& font, const CCell& c) {
  if (!font.inkAdvance) return c.shift + font.spacing;
  return c.hasInk ? c.width + font.spacing : font.spacing;
}

}  // namespace

bool Font_Render(const CFontAsset& font, const std::string& fontsDir, CRenderedFont* out, std::string* error) {
  const std::string path = fontsDir + "/" + font.face;
  CFreeType ft;
  if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, path.c_str(), 0, &ft.face) != 0) {
    *error = font.where + path + " is not a font FreeType can open (install the package the table names)";
    return false;
  }
  if (ft.face->num_fixed_sizes < 1 || FT_Select_Size(ft.face, 0) != 0) {
    *error = font.where + path + " has no bitmap strike";
    return false;
  }
  const int line = static_cast<int>(ft.face->size->metrics.height >> 6);
  const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
  std::vector<CCell> cells;
  for (int ch = font.first; ch <= font.last; ++ch) {
    CCell cell;
    if (!RenderCell(ft.face, ch, line, ascender, &cell)) continue;
    if (font.inkAdvance) TrimToInk(line, &cell);
    cells.push_back(std::move(cell));
  }
  const int s = font.scale, height = line * s;
  // Rows of boxes across the block, a gap apart and a pixel from its edge.
  std::vector<std::pair<int, int>> at;
  int x = 1, y = 1;
  for (const CCell& c : cells) {
    if (x + c.width * s + 1 > kBlockWidth) {
      x = 1;
      y += height + kGlyphGap;
    }
    at.emplace_back(x, y);
    x += c.width * s + kGlyphGap;
  }
  out->family = ft.face->family_name ? ft.face->family_name : "";
  out->size = height;
  out->block = CGameImage(kBlockWidth, y + height + 1);
  out->glyphs.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    const CCell& c = cells[i];
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < c.width * s; ++px)
        out->block.Set(at[i].first + px, at[i].second + py,
                       c.ink[static_cast<size_t>((py / s) * c.width + px / s)] ? 0xFFFFFFFFu : 0xFFFFFF00u);
    out->glyphs.push_back({c.ch, at[i].first, at[i].second, c.width * s, height, Advance(font, c) * s,
                           (c.offset + font.offset) * s});
  }
  return true;
}
