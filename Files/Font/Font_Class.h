// The font asset: a table of glyph records sorted by character, the texture
// that holds the glyph images and the metrics text layout needs. Four kinds
// share it: fonts of the game data file (glyphs on a texture-page entry, the
// records used in place in the file), fonts made from a font file (glyphs
// rendered on first lookup into a glyph cache texture), fonts made from the
// frames of a sprite (each glyph a frame), and the two built-in default
// fonts. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct TPageEntry;
struct CBuiltinFontRecord;
class GlyphCache;
struct GlyphCacheSlot;

#pragma pack(push, 1)
// {preceding character, amount added to the pen when it precedes the glyph}.
struct FontKerning {
  int16_t other;
  int16_t amount;
};
// The file's glyph record, also the in-memory one of every font: the pairs
// follow it, sorted by the preceding character.
struct FontGlyph {
  uint16_t ch;
  int16_t x, y;  // the box on the texture (file fonts: -1, -1 while not cached)
  int16_t w, h;  // sprite fonts: w is the frame index, h the sprite's height
  int16_t shift;
  int16_t offset;
  int16_t kerningCount;

  const FontKerning* Kerning() const { return reinterpret_cast<const FontKerning*>(this + 1); }
  FontKerning* Kerning() { return reinterpret_cast<FontKerning*>(this + 1); }
};
#pragma pack(pop)
static_assert(sizeof(FontGlyph) == 16 && sizeof(FontKerning) == 4, "the file's glyph record layout");

// The character drawn in place of one a font lacks (U+25AF).
inline constexpr uint32_t FONT_PLACEHOLDER_CHAR = 9647;

// A copy of the text ("" for null) in a new memory-manager block.
char* Font_CopyText(const char* text);

class CFontCV {
 public:
  // An empty font; LoadFromChunk fills it.
  CFontCV();
  // A font file (Font_FreeType.cpp).
  CFontCV(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last, bool antiAlias);
  // The frames of a sprite, one per character of the UTF-8 map (Font_Sprite.cpp).
  CFontCV(int32_t spriteIndex, const char* characterMap, bool proportional, int32_t separation);
  // The debug font: four bytes (x, y, w, h) per character first..last over
  // the texture given, which the font then owns (Font_Default.cpp).
  CFontCV(const uint8_t* boxes, int32_t first, int32_t last, int32_t textureId);
  // The embedded default font from its built-in record (Font_Default.cpp).
  explicit CFontCV(const CBuiltinFontRecord& record);
  virtual ~CFontCV();
  CFontCV(const CFontCV&) = delete;
  CFontCV& operator=(const CFontCV&) = delete;

  // Reads the FONT chunk entry at `at` of the file image, whose records it
  // then uses in place. False, leaving the font empty, when the entry, its
  // names, its texture-page entry or any glyph record with its pairs does
  // not lie inside the image.
  bool LoadFromChunk(uint8_t* image, size_t imageSize, uint32_t at);

  // The glyph of a character, else the placeholder's, else null. A file
  // font renders the glyph into its cache first when needed.
  FontGlyph* FindGlyph(uint32_t ch);
  static const FontKerning* FindKerning(int32_t other, const FontGlyph* glyph);
  int32_t GetGlyphShift(uint32_t ch);
  // Sum of the scaled advances, truncated after each glyph; no kerning.
  int32_t GetTextWidth(const uint32_t* text);
  int32_t GetLineHeight() const;
  // What scripts hold for the font's texture: the handle of its
  // texture-page entry, else its texture id (-1 for none).
  int64_t GetTexture() const;

  // One line of 32-bit characters (zero-terminated). A single colour is
  // a 24-bit colour; the alpha byte comes from alpha (0..1). Angles in
  // degrees, counter-clockwise on screen.
  void DrawText(float x, float y, const uint32_t* text, uint32_t colour, float alpha);
  void DrawTextColour(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                      float alpha);
  void DrawTextTransformed(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha);
  void DrawTextTransformedColour(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                                 uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

  void FreeTexture();
  // Lets go of a texture another owner keeps (the debug overlay's glyph
  // texture under the legacy default font): the font frees it no more.
  void ForgetTexture() { m_textureId = -1; }

  float GetSize() const { return m_size; }
  uint8_t GetBold() const { return m_bold; }
  uint8_t GetItalic() const { return m_italic; }
  int32_t GetFirst() const { return m_first; }
  int32_t GetLast() const { return m_last; }
  const char* GetFontName() const { return m_name ? m_name : ""; }
  bool IsValid() const { return m_valid != 0; }
  int32_t GetSpriteIndex() const { return m_spriteIndex; }
  int32_t GetAscenderOffset() const { return m_ascenderOffset; }
  int32_t GetCharacterSet() const { return m_charset; }
  int32_t GetAntiAlias() const { return m_antiAlias; }
  int32_t GetTextureId() const { return m_textureId; }
  TPageEntry* GetTPE() const { return m_tpe; }
  int32_t GetGlyphCount() const { return m_glyphCount; }
  const FontGlyph* GetGlyph(int32_t index) const {
    return index >= 0 && index < m_glyphCount ? m_glyphs[index] : nullptr;
  }
  float GetXScale() const { return m_xScale; }
  float GetYScale() const { return m_yScale; }
  const GlyphCache* GetCache() const { return m_cache; }

 private:
  void SetDefaults();
  // The destructor's work, leaving the object with its defaults.
  void Clear();
  int32_t FindIndex(uint32_t ch) const;
  void ComputeLineHeight();
  void SortGlyphs();

  // The texture every glyph quad samples and the entry's offsets.
  struct CGlyphSource;
  bool GetSource(CGlyphSource* out) const;
  void DrawSpriteLine(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                      const uint32_t colours[4], bool fourColours, float alpha);
  // visit(glyph, pen) for each character of the line that has a glyph, the
  // pen moved from `pen` by the advances before it and by kerning pairs,
  // at `scale`.
  template <typename Visit>
  void WalkLine(const uint32_t* text, float pen, float scale, Visit visit);

  char* m_name = nullptr;
  TPageEntry* m_tpe = nullptr;
  FontGlyph** m_glyphs = nullptr;
  uint8_t* m_fileData = nullptr;
  int64_t m_fileSize = 0;
  GlyphCache* m_cache = nullptr;
  GlyphCacheSlot** m_slots = nullptr;
  float m_size = 12.0f;
  int32_t m_ascenderOffset = 0;
  int32_t m_charset = 0;
  int32_t m_antiAlias = 0;
  int32_t m_first = 32;
  int32_t m_last = 128;
  int32_t m_spriteIndex = -1;
  int32_t m_lineHeight = 0;
  int32_t m_textureId = -1;
  int32_t m_glyphCount = 0;
  float m_xScale = 1.0f;
  float m_yScale = 1.0f;
  float m_inset = 0.0f;
  uint8_t m_bold = 0;
  uint8_t m_italic = 0;
  uint8_t m_valid = 1;

  // What the font owns beyond the fields above: each glyph record (file
  // fonts), one block of them (the default fonts, sprite fonts), its own
  // texture-page entry and a copy of its page image.
  bool m_ownsEachGlyph = false;
  void* m_glyphBlock = nullptr;
  bool m_ownsTPE = false;
  uint8_t* m_imageCopy = nullptr;
};
