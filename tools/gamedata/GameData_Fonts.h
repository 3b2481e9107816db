// The game's fonts, rendered with FreeType from a bitmap face: each
// character's strike bitmap, without anti-aliasing, enlarged by the font's
// whole factor. Every glyph's box runs from the line's top down one line,
// so the runner draws it with its top at the text's y; boxes lie on one
// block two pixels apart (glyph quads sample a pixel beyond their box).
#pragma once

#include <string>
#include <vector>

#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Image.h"

struct CFontGlyph {
  int ch, x, y, w, h, shift, offset;
};

struct CRenderedFont {
  std::string family;  // the face's family name
  int size = 0;        // the line's pixel height at the font's scale
  CGameImage block;        // white, the glyphs' pixels opaque
  std::vector<CFontGlyph> glyphs;  // ascending characters; those the face lacks are left out
};

bool Font_Render(const CFontAsset& font, const std::string& fontsDir, CRenderedFont* out, std::string* error);
