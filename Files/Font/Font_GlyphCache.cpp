#include "Files/Font/Font_GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Files/Font/Font_Class.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr uint32_t kClearPixel = 0x00FFFFFFu;  // white, fully transparent
constexpr int32_t kTextureFormatRGBA = 4;
constexpr int32_t kNeverUsed = INT32_MIN;

void PutPixel(uint8_t* pixels, int32_t pitch, int32_t x, int32_t y, uint32_t value) {
  uint8_t* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4;
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// The coverage of column c of a rendered row, or -1 for a pixel mode the
// cache does not take.
int32_t Coverage(const FT_Bitmap& bitmap, const uint8_t* row, uint32_t c) {
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return row[c];
  return -1;
}
}  // namespace

GlyphCache::~GlyphCache() {
  Clear();
  if (m_face) FT_Done_Face(m_face);
}

void GlyphCache::Clear() {
  QZ_FREE(m_slotBlock);
  m_slotBlock = nullptr;
  m_mostRecent = m_leastRecent = nullptr;
  m_slotCount = 0;
}

bool GlyphCache::Init(int32_t width, int32_t height, int32_t maxSlots) {
  Clear();
  if (!m_face || !m_face->size || width <= 0 || height <= 0) return false;
  m_cellWidth = Font_Pixels(m_face->size->metrics.max_advance);
  m_cellHeight = Font_Pixels(m_face->size->metrics.height);
  if (m_cellWidth < 0) m_cellWidth = 0;
  if (m_cellHeight < 0) m_cellHeight = 0;
  m_pageWidth = width;
  m_pageHeight = height;
  const int64_t rows = (height - 4) / (m_cellHeight + kGap), columns = (width - 4) / (m_cellWidth + kGap);
  int64_t count = rows > 0 && columns > 0 ? rows * columns : 0;
  if (count > maxSlots) count = maxSlots;
  if (count < 1) count = 1;

  m_textureId = GR_Texture_CreateEmpty(width, height, false, 0, kTextureFormatRGBA);
  TextureD3D* texture = GR_Texture_Get(m_textureId);
  int32_t pitch = 0;
  uint8_t* pixels = TextureD3D_GetPixelBuffer(texture, &pitch);
  if (!pixels) {
    GR_Texture_Free(m_textureId);
    m_textureId = -1;
    return false;
  }
  for (int32_t y = 0; y < texture->height; ++y)
    for (int32_t x = 0; x < texture->width; ++x) PutPixel(pixels, pitch, x, y, kClearPixel);

  m_slotCount = static_cast<int32_t>(count);
  m_slotBlock = static_cast<GlyphCacheSlot*>(QZ_ALLOC(sizeof(GlyphCacheSlot) * static_cast<size_t>(count)));
  int32_t x = kGap, y = kGap;
  for (int32_t i = 0; i < m_slotCount; ++i) {
    GlyphCacheSlot& s = m_slotBlock[i];
    s = GlyphCacheSlot{i + 1 < m_slotCount ? &m_slotBlock[i + 1] : nullptr, i > 0 ? &m_slotBlock[i - 1] : nullptr,
                       nullptr, static_cast<int16_t>(x), static_cast<int16_t>(y), kNeverUsed, -1};
    x += m_cellWidth + kGap;
    if (x > width - m_cellWidth) {
      x = kGap;
      y += m_cellHeight + kGap;
    }
  }
  m_mostRecent = &m_slotBlock[0];
  m_leastRecent = &m_slotBlock[m_slotCount - 1];
  return true;
}

void GlyphCache::MoveToFront(GlyphCacheSlot* slot) {
  if (slot == m_mostRecent) return;
  slot->previous->next = slot->next;
  if (slot->next) {
    slot->next->previous = slot->previous;
  } else {
    m_leastRecent = slot->previous;
  }
  slot->previous = nullptr;
  slot->next = m_mostRecent;
  m_mostRecent->previous = slot;
  m_mostRecent = slot;
}

GlyphCacheSlot* GlyphCache::Insert(FontGlyph* glyph, int32_t glyphIndex, int32_t frame, bool antiAlias,
                                   int32_t* evicted) {
  *evicted = -1;
  GlyphCacheSlot* slot = m_leastRecent;
  if (!slot || !glyph) return nullptr;
  MoveToFront(slot);
  if (slot->glyph) {
    if (slot->lastUsed == frame) GR_Batch_Flush();
    slot->glyph->x = slot->glyph->y = -1;
    *evicted = slot->glyphIndex;
  }
  slot->glyph = glyph;
  slot->glyphIndex = glyphIndex;
  glyph->x = slot->x;
  glyph->y = slot->y;
  TextureD3D* texture = GR_Texture_Get(m_textureId);
  int32_t pitch = 0;
  if (uint8_t* pixels = TextureD3D_GetPixelBuffer(texture, &pitch)) {
    ClearCell(pixels, pitch, slot);
    Render(pixels, pitch, slot, glyph->ch, antiAlias);
    TextureD3D_Update(texture, slot->x, slot->y, m_cellWidth, m_cellHeight);
  }
  return slot;
}

void GlyphCache::ClearCell(uint8_t* pixels, int32_t pitch, const GlyphCacheSlot* slot) const {
  const TextureD3D* texture = GR_Texture_Get(m_textureId);
  for (int32_t y = slot->y; y < slot->y + m_cellHeight && y < texture->height; ++y)
    for (int32_t x = slot->x; x < slot->x + m_cellWidth && x < texture->width; ++x)
      PutPixel(pixels, pitch, x, y, kClearPixel);
}

void GlyphCache::Render(uint8_t* pixels, int32_t pitch, const GlyphCacheSlot* slot, uint32_t ch,
                        bool antiAlias) const {
  if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, ch), FT_LOAD_DEFAULT) != 0) return;
  if (FT_Render_Glyph(m_face->glyph, antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& bitmap = m_face->glyph->bitmap;
  if (bitmap.pitch <= 0 || !bitmap.buffer) return;
  int32_t top = Font_Pixels(m_face->size->metrics.ascender - m_face->glyph->metrics.horiBearingY);
  if (top < 0) top = 0;
  const TextureD3D* texture = GR_Texture_Get(m_textureId);
  const int32_t bottom = slot->y + m_cellHeight < texture->height ? slot->y + m_cellHeight : texture->height;
  const int32_t right = slot->x + m_cellWidth < texture->width ? slot->x + m_cellWidth : texture->width;
  for (uint32_t r = 0; r < bitmap.rows; ++r) {
    const int64_t y = static_cast<int64_t>(slot->y) + top + r;
    if (y >= bottom) break;
    const uint8_t* row = bitmap.buffer + static_cast<size_t>(r) * static_cast<size_t>(bitmap.pitch);
    for (uint32_t c = 0; c < bitmap.width && slot->x + static_cast<int64_t>(c) < right; ++c) {
      const int32_t coverage = Coverage(bitmap, row, c);
      if (coverage < 0) return;
      PutPixel(pixels, pitch, slot->x + static_cast<int32_t>(c), static_cast<int32_t>(y),
               kClearPixel | static_cast<uint32_t>(coverage) << 24);
    }
  }
}
