// A font made from the frames of a sprite: glyph j is frame j, for the
// j-th character of a UTF-8 map. A space is appended when the kept
// characters have none, advancing as far as the widest glyph.
#include <vector>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_SpriteFrames.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

CFontCV::CFontCV(int32_t spriteIndex, const char* characterMap, bool proportional, int32_t separation) {
  if (!FontSprite_Exists(spriteIndex) || !FontSprite_HasImages(spriteIndex)) {
    m_valid = 0;
    return;
  }
  m_spriteIndex = spriteIndex;
  m_name = Font_CopyText(FontSprite_Name(spriteIndex));

  std::vector<uint16_t> codes;
  for (const char* p = characterMap ? characterMap : ""; *p;)
    codes.push_back(static_cast<uint16_t>(UTF8_DecodeChar(&p)));
  const int32_t frames = FontSprite_FrameCount(spriteIndex);
  const int32_t kept = static_cast<int32_t>(codes.size()) < frames ? static_cast<int32_t>(codes.size()) : frames;
  bool hasSpace = false;
  for (int32_t j = 0; j < kept; ++j) hasSpace = hasSpace || codes[static_cast<size_t>(j)] == 32;
  m_glyphCount = kept + (hasSpace ? 0 : 1);

  auto* block = static_cast<FontGlyph*>(QZ_ALLOC(sizeof(FontGlyph) * static_cast<size_t>(m_glyphCount)));
  m_glyphBlock = block;
  m_glyphs = static_cast<FontGlyph**>(QZ_ALLOC(sizeof(FontGlyph*) * static_cast<size_t>(m_glyphCount)));
  const int32_t width = FontSprite_Width(spriteIndex);
  const int16_t height = static_cast<int16_t>(FontSprite_Height(spriteIndex));
  int16_t widest = 0;
  bool anyGlyph = false;
  for (int32_t j = 0; j < kept; ++j) {
    int32_t left = 0, right = width;
    if (proportional) FontSprite_FrameBox(spriteIndex, j, &left, &right);
    FontGlyph& g = block[j];
    g.ch = codes[static_cast<size_t>(j)];
    g.w = static_cast<int16_t>(j);
    g.h = height;
    g.offset = static_cast<int16_t>(-left);
    g.shift = static_cast<int16_t>(right - left + separation);
    if (g.ch != 32 && (!anyGlyph || g.shift > widest)) widest = g.shift;
    anyGlyph = anyGlyph || g.ch != 32;
    m_glyphs[j] = &g;
  }
  if (!hasSpace) {
    // With no other glyph to measure, a space is as wide as a frame.
    FontGlyph& space = block[kept];
    space.ch = 32;
    space.w = static_cast<int16_t>(kept);
    space.h = height;
    space.shift = anyGlyph ? widest : static_cast<int16_t>(width + separation);
    m_glyphs[kept] = &space;
  }
  SortGlyphs();
  ComputeLineHeight();
  m_first = m_glyphs[0]->ch;
  m_last = m_first + m_glyphCount;
}
