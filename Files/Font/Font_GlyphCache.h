// The glyph cache of a font made from a font file: one texture page of
// equal cells into which glyphs are rendered when first looked up, the
// cells recycled least recently used first. A glyph's x and y are its
// cell's position while it holds one, -1 and -1 otherwise. Main thread only.
#pragma once

#include <cstdint>

struct FontGlyph;
typedef struct FT_FaceRec_* FT_Face;

// A FreeType length in 26.6 fixed point (an FT_Pos, a signed long) in whole
// pixels, rounded up.
inline int32_t Font_Pixels(long v) { return static_cast<int32_t>((v + 63) >> 6); }

// One cell, in a list kept in use order.
struct GlyphCacheSlot {
  GlyphCacheSlot* next;  // towards the least recently used end
  GlyphCacheSlot* previous;
  FontGlyph* glyph;      // null while empty
  int16_t x, y;          // the cell's top-left on the page
  int32_t lastUsed;      // the frame number of the last lookup
  int32_t glyphIndex;    // the glyph's index in its font's table, -1 while empty
};

class GlyphCache {
 public:
  static constexpr int32_t kGap = 2;

  GlyphCache() = default;
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The face glyphs are rendered from; the cache closes it when deleted.
  void AdoptFace(FT_Face face) { m_face = face; }
  // A width x height page for the adopted face's sized cells, at most
  // maxSlots of them (and at least one); false when the page could not be
  // made. The font owns the page's texture.
  bool Init(int32_t width, int32_t height, int32_t maxSlots);
  // Takes the least recently used cell for the glyph (index in its font's
  // table) and renders it there. The glyph the cell held, if any, loses it
  // (its x, y become -1) and its index is written to *evicted (else -1);
  // when that glyph was used in this frame the vertex batch is flushed
  // first, as queued quads still sample the cell.
  GlyphCacheSlot* Insert(FontGlyph* glyph, int32_t glyphIndex, int32_t frame, bool antiAlias, int32_t* evicted);
  // Marks a cell as used in this frame.
  static void Touch(GlyphCacheSlot* slot, int32_t frame) { slot->lastUsed = frame; }
  // Frees every cell.
  void Clear();

  int32_t GetTextureId() const { return m_textureId; }
  int32_t GetSlotCount() const { return m_slotCount; }
  int32_t GetCellWidth() const { return m_cellWidth; }
  int32_t GetCellHeight() const { return m_cellHeight; }
  int32_t GetPageWidth() const { return m_pageWidth; }
  int32_t GetPageHeight() const { return m_pageHeight; }
  // The cells from most to least recently used.
  const GlyphCacheSlot* MostRecent() const { return m_mostRecent; }

 private:
  void MoveToFront(GlyphCacheSlot* slot);
  void ClearCell(uint8_t* pixels, int32_t pitch, const GlyphCacheSlot* slot) const;
  void Render(uint8_t* pixels, int32_t pitch, const GlyphCacheSlot* slot, uint32_t ch, bool antiAlias) const;

  GlyphCacheSlot* m_mostRecent = nullptr;
  GlyphCacheSlot* m_leastRecent = nullptr;
  int32_t m_textureId = -1;
  int32_t m_slotCount = 0;
  FT_Face m_face = nullptr;
  int32_t m_cellWidth = 0, m_cellHeight = 0;
  int32_t m_pageWidth = 0, m_pageHeight = 0;
  GlyphCacheSlot* m_slotBlock = nullptr;
};
