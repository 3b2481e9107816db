// The two built-in fonts text drawing falls back on: the debug font over the
// debug text image, and the embedded default font of newer game data. Each
// owns a texture-page entry covering its whole texture and one block of
// glyph records.
#include <cstring>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_DefaultData.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Width and height given to the debug font's page entry when its texture id has no texture entry
// to read them from.
constexpr int16_t kDebugSide[2] = {256, 128};

// Source, target and full size are all equal, so the entry neither crops nor scales. Nothing is
// written to its offsets here. The caller owns the block and marks that with m_ownsTPE.
TPageEntry* EntryCovering(int32_t textureId, int16_t fallbackWidth, int16_t fallbackHeight) {
  const TextureEntry* t = GR_Texture_GetEntry(textureId);
  const int16_t w = t ? t->width : fallbackWidth, h = t ? t->height : fallbackHeight;
  auto* e = static_cast<TPageEntry*>(QZ_ALLOC(sizeof(TPageEntry)));
  e->sourceWidth = e->targetWidth = e->fullWidth = w;
  e->sourceHeight = e->targetHeight = e->fullHeight = h;
  e->texturePage = static_cast<int16_t>(textureId);
  return e;
}
}  // namespace

CFontCV::CFontCV(const uint8_t* boxes, int32_t first, int32_t last, int32_t textureId) {
  m_name = Font_CopyText("debug");
  m_size = 10.0f;
  m_first = first;
  m_last = last;
  m_antiAlias = 3;
  // Half a texel more on each side of a glyph's bordered box. DrawText grows the screen quad by
  // the same amount, so at scale 1 texels and pixels still match.
  m_inset = 0.5f;
  m_textureId = textureId;
  m_tpe = EntryCovering(textureId, kDebugSide[0], kDebugSide[1]);
  m_ownsTPE = true;
  // Both ends count: 32..127 gives 96 glyphs, which needs 384 bytes of boxes. Null boxes or a
  // reversed range give an empty font.
  m_glyphCount = boxes && last >= first ? last - first + 1 : 0;
  const size_t count = static_cast<size_t>(m_glyphCount);
  // These records have no pairs behind them, so the block is a plain array that an index can step
  // through.
  auto* block = static_cast<FontGlyph*>(QZ_ALLOC(sizeof(FontGlyph) * (count ? count : 1)));
  m_glyphBlock = block;
  m_glyphs = static_cast<FontGlyph**>(QZ_ALLOC(sizeof(FontGlyph*) * (count ? count : 1)));
  for (size_t i = 0; i < count; ++i) {
    FontGlyph& g = block[i];
    const uint8_t* box = boxes + 4 * i;
    g.ch = static_cast<uint16_t>(first + static_cast<int32_t>(i));
    g.x = box[0];
    g.y = box[1];
    g.w = box[2];
    g.h = box[3];
    // The advance is the box width itself, so a box 8 wide moves the pen by 8.
    g.shift = g.w;
    m_glyphs[i] = &g;
  }
  ComputeLineHeight();
}

CFontCV::CFontCV(const CBuiltinFontRecord& record) {
  m_name = Font_CopyText(record.faceName);
  m_size = static_cast<float>(record.size);
  m_bold = record.bold != 0;
  m_italic = record.italic != 0;
  m_first = static_cast<int32_t>(record.rangeWord & 0xFFFF);
  // A zero byte means "not given" and keeps the member's default. The level is stored plus one so
  // that level 0 can be told from that: 0x04010020 gives first 32, character set 1 and level 3.
  if ((record.rangeWord >> 16) & 0xFF) m_charset = static_cast<int32_t>((record.rangeWord >> 16) & 0xFF);
  if (record.rangeWord >> 24) m_antiAlias = static_cast<int32_t>(record.rangeWord >> 24) - 1;
  m_last = record.last;
  m_xScale = record.xScale;
  m_yScale = record.yScale;

  // The texture reads the image in place: the font keeps its own copy.
  m_imageCopy = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(record.imageSize ? record.imageSize : 1));
  if (record.imageSize) std::memcpy(m_imageCopy, record.image, record.imageSize);
  m_textureId = Font_CreateGlyphTexture(m_imageCopy, record.imageSize);
  // Made after the texture, since the entry takes its size from it.
  m_tpe = EntryCovering(m_textureId, 0, 0);
  m_ownsTPE = true;

  m_glyphCount = record.glyphCount > 0 ? record.glyphCount : 0;
  // Records vary in length because the pairs sit directly behind each one: two pairs make 16 + 8 =
  // 24 bytes. This pass sums the lengths so that one block holds them all.
  size_t bytes = 0;
  for (int32_t i = 0; i < m_glyphCount; ++i)
    bytes += sizeof(FontGlyph) + sizeof(FontKerning) * static_cast<size_t>(record.glyphs[i].kerningCount);
  auto* block = static_cast<uint8_t*>(QZ_ALLOC(bytes ? bytes : 1));
  m_glyphBlock = block;
  const size_t slots = static_cast<size_t>(m_glyphCount ? m_glyphCount : 1);
  m_glyphs = static_cast<FontGlyph**>(QZ_ALLOC(sizeof(FontGlyph*) * slots));
  for (int32_t i = 0; i < m_glyphCount; ++i) {
    const CBuiltinGlyph& b = record.glyphs[i];
    auto* g = reinterpret_cast<FontGlyph*>(block);
    *g = FontGlyph{static_cast<uint16_t>(b.ch), b.x, b.y, b.w, b.h, b.shift, b.offset, b.kerningCount};
    for (int16_t k = 0; k < b.kerningCount; ++k) g->Kerning()[k] = {b.kerning[2 * k], b.kerning[2 * k + 1]};
    // The record's order is kept and nothing sorts it here, so the built-in glyphs must already
    // ascend by character.
    m_glyphs[i] = g;
    // Must step by the same length the sizing pass added, or records would overlap or run past the
    // block.
    block += sizeof(FontGlyph) + sizeof(FontKerning) * static_cast<size_t>(b.kerningCount);
  }
  ComputeLineHeight();
}
