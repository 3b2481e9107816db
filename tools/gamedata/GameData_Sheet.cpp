// The contact sheet: every sprite's frames (small ones enlarged), labelled
// with index and name, over a checkerboard that shows what is transparent;
// the tile set's tiles and a patch of them mirrored, flipped and rotated
// as the level's floor places them; each font's characters and a line of
// the game's texts.
#include <algorithm>
#include <string>

#include "tools/gamedata/GameData.h"
#include "tools/gamedata/GameData_Describe.h"
#include "tools/gamedata/GameData_Media.h"

namespace {

// Sheet-wide layout: kMargin separates boxes from each other and from the edges, so 1200 - 2 * 8 =
// 1184 pixels are usable across.
constexpr int kWidth = 1200, kMargin = 8;
constexpr uint32_t kBackground = 0x202430FFu, kLabel = 0xE8E8F0FFu;

// Lays one colour over an opaque one. The low byte is alpha and the three channels sit at shifts
// 8, 16 and 24; the result is opaque whatever the alpha of `under`. With alpha 128, 200 over 100
// gives (200 * 128 + 100 * 127) / 255 = 150, rounded down.
uint32_t Over(uint32_t under, uint32_t over) {
  const uint32_t a = over & 0xFF;
  uint32_t out = 0xFF;
  for (int shift = 8; shift <= 24; shift += 8) {
    const uint32_t u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
    out |= ((o * a + u * (255 - a)) / 255) << shift;
  }
  return out;
}

void Paint(CGameImage* sheet, const CGameImage& picture, int x, int y, int scale, bool checker) {
  for (int py = 0; py < picture.height * scale; ++py)
    for (int px = 0; px < picture.width * scale; ++px) {
      const int sx = x + px, sy = y + py;
      // Boxes may reach past the sheet's right or bottom edge, so each pixel is tested and the
      // excess dropped.
      if (sx < 0 || sy < 0 || sx >= sheet->width || sy >= sheet->height) continue;
      // The checker's squares are 4 sheet pixels wide at every scale and start at the picture's
      // own corner. Without it the picture blends with what the sheet already holds there.
      const uint32_t under = checker ? ((((px / 4) + (py / 4)) & 1) ? 0x50505AFFu : 0x3C3C46FFu) : sheet->At(sx, sy);
      sheet->Set(sx, sy, Over(under, picture.At(px / scale, py / scale)));
    }
}

// Text in a rendered font, tinted; returns the width drawn.
int Write(CGameImage* sheet, const CRenderedFont& font, int x, int y, const std::u32string& text, uint32_t colour) {
  int pen = x;
  for (char32_t ch : text) {
    const auto g = std::find_if(font.glyphs.begin(), font.glyphs.end(),
                                [&](const CFontGlyph& glyph) { return glyph.ch == static_cast<int>(ch); });
    // A character the font lacks is left out and takes no width.
    if (g == font.glyphs.end()) continue;
    for (int py = 0; py < g->h; ++py)
      for (int px = 0; px < g->w; ++px) {
        const int sx = pen + g->offset + px, sy = y + py;
        // Any pixel of the glyph that is not fully transparent takes the plain tint; there is no
        // blending of soft edges.
        if ((font.block.At(g->x + px, g->y + py) & 0xFF) && sx >= 0 && sy >= 0 && sx < sheet->width && sy < sheet->height)
          sheet->Set(sx, sy, colour);
      }
    // The pen moves by the glyph's shift, not by its drawn width, so spaces advance too.
    pen += g->shift;
  }
  return pen - x;
}

std::u32string Wide(const std::string& text) { return std::u32string(text.begin(), text.end()); }

// Lays out boxes left to right in rows.
struct CFlow {
  // The next box's top left corner; rowHeight is the tallest box of the row so far and decides how
  // far down the next row starts.
  int x = kMargin, y = kMargin, rowHeight = 0;
  void Place(int w, int h, int* outX, int* outY) {
    // A box wider than the usable width is not split or refused: it starts at the left margin of a
    // new row and Paint and Write cut it at the sheet's edge.
    if (x + w > kWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    *outX = x;
    *outY = y;
    x += w + kMargin;
    rowHeight = std::max(rowHeight, h);
  }
  void NewRow() {
    x = kMargin;
    y += rowHeight + kMargin;
    rowHeight = 0;
  }
};

// One tile as the floor may place it: mirrored, flipped and/or rotated.
CGameImage Oriented(const CGameImage& tile, int variant) {
  CGameImage out(tile.width, tile.height);
  for (int y = 0; y < tile.height; ++y)
    for (int x = 0; x < tile.width; ++x) {
      int sx = (variant & 1) ? tile.width - 1 - x : x, sy = (variant & 2) ? tile.height - 1 - y : y;
      if (variant & 4) std::swap(sx, sy);
      out.Set(x, y, tile.At(sx, sy));
    }
  return out;
}

}  // namespace

bool GameData_DrawSheet(const CGameDataOptions& options, const std::string& path, std::string* error) {
  CGameAssets a;
  CGameCodeTables code;
  if (!GameData_Assemble(options, {}, &a, &code, error)) return false;
  CGameMedia m;
  if (!Media_Make(a, options.fontsDir, &m, error)) return false;
  const CRenderedFont& label = m.fonts.at(0);
  // The height is a fixed working space, cut to the used part at the end.
  CGameImage sheet(kWidth, 4000);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) sheet.Set(x, y, kBackground);
  CFlow flow;
  for (size_t i = 0; i < a.sprites.size(); ++i) {
    const CSpriteAsset& s = a.sprites[i];
    // Widths under 40 are tripled, 40 to 99 doubled, and from 100 drawn as they are.
    const int scale = s.width >= 100 ? 1 : s.width >= 40 ? 2 : 3;
    const int frames = static_cast<int>(m.frames[i].size());
    const std::string title = std::to_string(i) + " " + s.name;
    // The box fits the longer of the frame strip and the title, counting 5 pixels a character.
    const int w = std::max(frames * (s.width * scale + 2), static_cast<int>(title.size()) * 5);
    int x = 0, y = 0;
    flow.Place(w, s.height * scale + label.size + 2, &x, &y);
    Write(&sheet, label, x, y, Wide(title), kLabel);
    for (int f = 0; f < frames; ++f)
      Paint(&sheet, m.frames[i][size_t(f)], x + f * (s.width * scale + 2), y + label.size + 2, scale, true);
  }
  flow.NewRow();
  for (size_t t = 0; t < m.tiles.size(); ++t) {
    const int scale = 3, size = a.tilesets[t].tileWidth * scale;
    int x = 0, y = 0;
    flow.Place(static_cast<int>(m.tiles[t].size()) * (size + 2), size + label.size + 2, &x, &y);
    Write(&sheet, label, x, y, Wide(a.tilesets[t].name + ": tiles 0-" + std::to_string(m.tiles[t].size() - 1)), kLabel);
    for (size_t k = 0; k < m.tiles[t].size(); ++k)
      Paint(&sheet, m.tiles[t][k], x + static_cast<int>(k) * (size + 2), y + label.size + 2, scale, true);
    // A patch of floor: every tile in every orientation, side by side.
    const int tiles = static_cast<int>(m.tiles[t].size()) - 1, cell = a.tilesets[t].tileWidth * 2;
    flow.Place(tiles * cell, 8 * cell + label.size + 2, &x, &y);
    Write(&sheet, label, x, y, Wide("floor: tiles 1-" + std::to_string(tiles) + ", each orientation"), kLabel);
    for (int v = 0; v < 8; ++v)
      for (int k = 1; k <= tiles; ++k)
        Paint(&sheet, Oriented(m.tiles[t][size_t(k)], (v + k) % 8), x + (k - 1) * cell, y + label.size + 2 + v * cell, 2,
              false);
  }
  flow.NewRow();
  for (size_t f = 0; f < m.fonts.size(); ++f) {
    const CRenderedFont& font = m.fonts[f];
    std::u32string all;
    for (const CFontGlyph& g : font.glyphs) all += static_cast<char32_t>(g.ch);
    const std::u32string sample = Wide("Press SPACE to begin! \"Find the stairs!\" [TAB] 2/3 +10: ok?");
    int x = 0, y = 0;
    // One line for the sample, one for each 64 characters begun, and at least one spare: 100
    // characters need 1 + 2 lines and get 3 + 1.
    const int lines = 3 + static_cast<int>(all.size()) / 64;
    // The full usable width makes every font start a row of its own: 8 + 1184 just fits, and the
    // next box has to wrap.
    flow.Place(kWidth - 2 * kMargin, label.size + 2 + lines * (font.size + 2), &x, &y);
    Write(&sheet, label, x, y, Wide(std::to_string(f) + " " + a.fonts[f].name + " (" + font.family + ")"), kLabel);
    int row = y + label.size + 2;
    Write(&sheet, font, x, row, sample, 0xFFF0C0FFu);
    for (size_t at = 0; at < all.size(); at += 64) {
      row += font.size + 2;
      Write(&sheet, font, x, row, all.substr(at, 64), 0xFFFFFFFFu);
    }
  }
  flow.NewRow();
  // NewRow has moved flow.y below the last row, so this keeps all rows plus a margin, but no more
  // than the sheet holds.
  CGameImage used(kWidth, std::min(sheet.height, flow.y + kMargin));
  used.Blit(sheet, 0, 0);
  return Image_WritePNG(used, path, error);
}
