// Glyph drawing: one line of characters becomes a quad per glyph in the
// vertex batch (texture fonts) or a sprite frame per glyph (sprite fonts).
// Each quad covers the glyph's box grown by one pixel on every side, so
// that filtering at the box's edges reads the transparent border.
#include <cmath>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_SpriteFrames.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"

namespace {
constexpr float kDegreesToRadians = 0.017453292f;

// The distance is in pixels as long as the direction has length 1, as the rotated axes below do. A
// negative distance goes backwards.
GRPoint Along(GRPoint p, GRPoint direction, float distance) {
  return {p.x + direction.x * distance, p.y + direction.y * distance};
}

// The single colour's words for the four corners (with the corner ids
// when they are on).
void CornerWords(uint32_t out[4], uint32_t colour, float alpha) {
  // The mask drops whatever the caller left in the top byte: 0xFF0000FF and 0x0000FF draw alike,
  // and opacity comes from alpha alone.
  const GRCornerColours* corners = GR_MakeCornerColours(colour & 0xFFFFFFu, alpha);
  for (int i = 0; i < 4; ++i) out[i] = corners->c[i];
}

// The horizontal gradient over a line of width m at the advances s..s + a,
// all in the font's own units (its x scale, not the drawing's), so that
// a scaled line still runs from the first colours to the second.
struct CGradient {
  uint32_t tl, tr, br, bl;
};
// The colours run clockwise from the top left, so the top edge blends 0 to 1 and the bottom edge 3
// to 2. With m = 40, s = 10 and an advance of 10, the glyph spans 0.25 to 0.5 of the line. A line
// of zero width uses 0 for both ends instead of dividing by it.
CGradient GradientAt(const uint32_t colours[4], float s, float advance, float m) {
  const double from = m != 0.0f ? s / m : 0.0, to = m != 0.0f ? (s + advance) / m : 0.0;
  return {Colour_Merge(colours[0], colours[1], from), Colour_Merge(colours[0], colours[1], to),
          Colour_Merge(colours[3], colours[2], to), Colour_Merge(colours[3], colours[2], from)};
}
}  // namespace

// Looked up once per line, then shared by all its glyphs. The texel sizes turn positions in
// texture pixels into texture coordinates.
struct CFontCV::CGlyphSource {
  TextureD3D* texture;
  float texelWidth, texelHeight;
  float sourceX, sourceY, inset;

  // The glyph's box on the texture, with its border (and the inset).
  void WriteQuad(const FontGlyph* g, GRPoint tl, GRPoint tr, GRPoint br, GRPoint bl, const uint32_t c[4]) const {
    // With sourceX 100, a glyph at x 10 and 8 wide, and no inset, the quad samples 109 to 119: the
    // eight columns and one of border on each side.
    const float left = sourceX + g->x - 1.0f, top = sourceY + g->y - 1.0f;
    GR_Texture_WriteQuad(texture, tl, tr, br, bl, (left - inset) * texelWidth, (top - inset) * texelHeight,
                         (left + g->w + 2.0f + inset) * texelWidth, (top + g->h + 2.0f + inset) * texelHeight, c[0],
                         c[1], c[2], c[3]);
  }
};

// False means there is no texture to sample, and the callers then draw nothing. A page entry takes
// precedence over the font's own texture id, and only fonts with an entry get an inset.
bool CFontCV::GetSource(CGlyphSource* out) const {
  const TextureEntry* page = GR_Texture_GetEntry(m_tpe ? m_tpe->texturePage : m_textureId);
  if (!page || !page->texture) return false;
  out->texture = page->texture;
  out->texelWidth = page->texelWidth;
  out->texelHeight = page->texelHeight;
  out->sourceX = m_tpe ? m_tpe->sourceX : 0.0f;
  out->sourceY = m_tpe ? m_tpe->sourceY : 0.0f;
  out->inset = m_tpe ? m_inset : 0.0f;
  return true;
}

// Text must not be null; the callers check. Kerning is applied before the visit and the advance
// after it. From pen 10 at scale 2, a first glyph with shift 8 is visited at 10, and the next one,
// with a pair amount of -1, at 10 + 16 - 2 = 24.
template <typename Visit>
void CFontCV::WalkLine(const uint32_t* text, float pen, float scale, Visit visit) {
  uint32_t previous = 0;
  bool havePrevious = false;
  for (; *text; ++text) {
    const FontGlyph* g = FindGlyph(*text);
    if (!g) {
      // A character without a glyph takes no room and also breaks the pair, so its two neighbours
      // are not kerned against each other.
      havePrevious = false;
      continue;
    }
    const FontKerning* k = havePrevious ? FindKerning(static_cast<int32_t>(previous), g) : nullptr;
    if (k) pen += k->amount * scale;
    visit(g, pen);
    pen += g->shift * scale;
    // Keeps the character of the text, not the glyph's own: after a placeholder, the next pair is
    // still looked up by the character that was asked for.
    previous = *text;
    havePrevious = true;
  }
}

void CFontCV::DrawText(float x, float y, const uint32_t* text, uint32_t colour, float alpha) {
  if (!text) return;
  // Sprite fonts branch off before the texture lookup, since their glyphs are frames and not boxes
  // on a texture.
  if (m_spriteIndex >= 0) {
    const uint32_t colours[4] = {colour, colour, colour, colour};
    DrawSpriteLine(x, y, text, m_xScale, m_yScale, 0.0f, colours, false, alpha);
    return;
  }
  CGlyphSource src{};
  if (!GetSource(&src)) return;
  uint32_t c[4];
  CornerWords(c, colour, alpha);
  y -= static_cast<float>(m_ascenderOffset) * m_yScale;
  const float inset = src.inset;
  WalkLine(text, x, m_xScale, [&](const FontGlyph* g, float pen) {
    // At scale 1 with pen 50, offset 1, width 8 and inset 0.5, the quad runs from 49.5 to 60.5: 11
    // pixels for the 11 texels WriteQuad samples.
    const float left = pen + g->offset * m_xScale - 1.0f - inset, top = y - 1.0f - inset;
    const float right = left + 2.0f * inset + (g->w + 2.0f) * m_xScale;
    const float bottom = top + 2.0f * inset + (g->h + 2.0f) * m_yScale;
    src.WriteQuad(g, {left, top}, {right, top}, {right, bottom}, {left, bottom}, c);
  });
}

void CFontCV::DrawTextColour(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
  if (!text) return;
  const uint32_t colours[4] = {c1, c2, c3, c4};
  if (m_spriteIndex >= 0) {
    DrawSpriteLine(x, y, text, m_xScale, m_yScale, 0.0f, colours, true, alpha);
    return;
  }
  CGlyphSource src{};
  // Here the source only tells whether a texture exists; the draws below go by the entry or the
  // texture id.
  if (!GetSource(&src)) return;
  y -= static_cast<float>(m_ascenderOffset) * m_yScale;
  const float m = static_cast<float>(GetTextWidth(text));
  // Kept apart from the pen, which starts at x and includes kerning. The measured width m leaves
  // kerning out, so s must too.
  float s = 0.0f;
  WalkLine(text, x, m_xScale, [&](const FontGlyph* g, float pen) {
    const float advance = g->shift * m_xScale;
    const CGradient q = GradientAt(colours, s, advance, m);
    const float left = g->x - 1.0f, top = g->y - 1.0f, width = g->w + 2.0f, height = g->h + 2.0f;
    const float at = pen + g->offset * m_xScale - 1.0f;
    if (m_tpe) {
      GR_TPE_DrawStretched(m_tpe, left, top, width, height, at, y - 1.0f, m_xScale, m_yScale, 0.0f, q.tl, q.tr, q.br,
                           q.bl, alpha);
    } else {
      GR_Texture_DrawStretched(m_textureId, left, top, width, height, at, y - 1.0f, m_xScale, m_yScale, 0.0f, q.tl,
                               q.tr, q.br, q.bl, alpha);
    }
    s += advance;
  });
}

// The scales passed in replace the font's own m_xScale and m_yScale; they are not multiplied with
// them.
void CFontCV::DrawTextTransformed(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
  if (!text) return;
  if (m_spriteIndex >= 0) {
    const uint32_t colours[4] = {colour, colour, colour, colour};
    DrawSpriteLine(x, y, text, xscale, yscale, angle, colours, false, alpha);
    return;
  }
  CGlyphSource src{};
  if (!GetSource(&src)) return;
  uint32_t c[4];
  CornerWords(c, colour, alpha);
  // Only angles next to zero count as upright; 360 takes the rotated path.
  const bool upright = std::fabs(angle) < 0.001f;
  const float radians = angle * kDegreesToRadians;
  const float co = upright ? 1.0f : std::cos(radians), si = upright ? 0.0f : std::sin(radians);
  // Screen y grows downwards, hence the minus. At 90 degrees direction is (0, -1), so the line
  // climbs the screen, and down is (1, 0).
  const GRPoint direction{co, -si}, down{si, co};
  const float rise = static_cast<float>(m_ascenderOffset) * yscale;
  // Moves the start against the line's own down axis by the ascender offset, so the shift turns
  // with the text: at 90 degrees it goes left instead of up.
  const GRPoint start{x - rise * si, y - rise * co};
  const float inset = upright ? src.inset : 0.0f;
  // The pen starts at 0 because it is a distance along the line; the start point is added when
  // each corner is placed.
  WalkLine(text, 0.0f, xscale, [&](const FontGlyph* g, float pen) {
    if (upright) {
      const float left = start.x + pen + (g->offset - 1.0f) * xscale - inset, top = start.y - yscale - inset;
      const float right = left + 2.0f * inset + (g->w + 2.0f) * xscale;
      const float bottom = top + 2.0f * inset + (g->h + 2.0f) * yscale;
      src.WriteQuad(g, {left, top}, {right, top}, {right, bottom}, {left, bottom}, c);
    } else {
      const GRPoint tl = Along(Along(start, direction, pen + (g->offset - 1.0f) * xscale), down, -xscale);
      // The remaining corners are walked from the top left along the two axes, which keeps the
      // quad rectangular at any angle.
      const GRPoint tr = Along(tl, direction, (g->w + 2.0f) * xscale);
      const float side = (g->h + 2.0f) * yscale;
      src.WriteQuad(g, tl, tr, Along(tr, down, side), Along(tl, down, side), c);
    }
  });
}

void CFontCV::DrawTextTransformedColour(float x, float y, const uint32_t* text, float xscale, float yscale,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (!text) return;
  const uint32_t colours[4] = {c1, c2, c3, c4};
  if (m_spriteIndex >= 0) {
    DrawSpriteLine(x, y, text, xscale, yscale, angle, colours, true, alpha);
    return;
  }
  CGlyphSource src{};
  if (!GetSource(&src)) return;
  const float radians = angle * kDegreesToRadians;
  const float co = std::cos(radians), si = std::sin(radians);
  const GRPoint direction{co, -si}, down{si, co};
  const float rise = static_cast<float>(m_ascenderOffset) * yscale;
  const GRPoint start{x - rise * si, y - rise * co};
  const float m = static_cast<float>(GetTextWidth(text));
  float s = 0.0f;
  WalkLine(text, 0.0f, xscale, [&](const FontGlyph* g, float pen) {
    // The gradient advances in the font's scale while the pen uses the drawing's. With shift 10,
    // m_xScale 1 and xscale 3, the pen moves 30 but s only 10, matching the width measured above.
    const float measured = g->shift * m_xScale;
    const CGradient q = GradientAt(colours, s, measured, m);
    const GRPoint tl = Along(Along(start, direction, pen + (g->offset - 1.0f) * xscale), down, -xscale);
    const float left = g->x - 1.0f, top = g->y - 1.0f, width = g->w + 2.0f, height = g->h + 2.0f;
    if (m_tpe) {
      // This call is given the angle in radians, whereas the sprite calls in DrawSpriteLine are
      // given degrees.
      GR_TPE_DrawStretched(m_tpe, left, top, width, height, tl.x, tl.y, xscale, yscale, radians, q.tl, q.tr, q.br,
                           q.bl, alpha);
    } else {
      GR_Texture_DrawStretched(m_textureId, left, top, width, height, tl.x, tl.y, xscale, yscale, radians, q.tl, q.tr,
                               q.br, q.bl, alpha);
    }
    s += measured;
  });
}

// Walks the text itself instead of through WalkLine, so sprite fonts get no kerning, and the
// ascender offset is not applied either.
void CFontCV::DrawSpriteLine(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                             const uint32_t colours[4], bool fourColours, float alpha) {
  if (!FontSprite_Exists(m_spriteIndex)) return;
  const float radians = angle * kDegreesToRadians;
  const float co = std::cos(radians), si = std::sin(radians);
  // Only the gradient needs the line's width, so single-colour text skips the measuring.
  const float m = fourColours ? static_cast<float>(GetTextWidth(text)) : 0.0f;
  float pen = 0.0f, s = 0.0f;
  for (; *text; ++text) {
    const FontGlyph* g = FindGlyph(*text);
    if (!g) continue;
    const float advance = g->shift * xscale, measured = g->shift * m_xScale;
    // A space draws no frame but still falls through to the two sums below, so it moves both the
    // pen and the gradient.
    if (g->ch != 32) {
      const float along = pen + g->offset * xscale;
      // At 90 degrees a glyph 12 along the line lands at (x, y - 12).
      const float px = x + co * along, py = y - si * along;
      if (fourColours) {
        const CGradient q = GradientAt(colours, s, measured, m);
        FontSprite_DrawGeneral(m_spriteIndex, g->w, px, py, xscale, yscale, angle, q.tl, q.tr, q.br, q.bl, alpha);
      } else {
        // All four entries are equal when fourColours is false, so the first one stands for them.
        FontSprite_Draw(m_spriteIndex, g->w, px, py, xscale, yscale, angle, colours[0], alpha);
      }
    }
    s += measured;
    pen += advance;
  }
}
