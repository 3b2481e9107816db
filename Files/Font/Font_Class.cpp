// The font asset's records: defaults, clearing, the FONT chunk entry, glyph
// and kerning lookups, measuring and the texture handle.
#include "Files/Font/Font_Class.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Font/Font_GlyphCache.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr uint32_t kTPageEntrySize = 22;
constexpr uint32_t kGlyphSize = sizeof(FontGlyph);
// The format version from which entries carry a float size and an
// ascender offset.
constexpr int kAscenderVersion = 17;

int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(Bytes_ReadU16(p)); }

// Truncates toward zero, holding the result inside int32.
int32_t TruncToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}
}  // namespace

char* Font_CopyText(const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  char* copy = static_cast<char*>(QZ_ALLOC_NOZERO(length + 1));
  if (length) std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

CFontCV::CFontCV() = default;

CFontCV::~CFontCV() { Clear(); }

void CFontCV::SetDefaults() {
  m_name = nullptr;
  m_tpe = nullptr;
  m_glyphs = nullptr;
  m_fileData = nullptr;
  m_fileSize = 0;
  m_cache = nullptr;
  m_slots = nullptr;
  m_size = 12.0f;
  m_ascenderOffset = 0;
  m_charset = 0;
  m_antiAlias = 0;
  m_first = 32;
  m_last = 128;
  m_spriteIndex = -1;
  m_lineHeight = 0;
  m_textureId = -1;
  m_glyphCount = 0;
  m_xScale = m_yScale = 1.0f;
  m_inset = 0.0f;
  m_bold = m_italic = 0;
  m_valid = 1;
  m_ownsEachGlyph = false;
  m_glyphBlock = nullptr;
  m_ownsTPE = false;
  m_imageCopy = nullptr;
}

void CFontCV::Clear() {
  QZ_FREE(m_name);
  // The face reads the file's bytes: it goes first.
  delete m_cache;
  QZ_FREE(m_fileData);
  if (m_ownsEachGlyph) {
    for (int32_t i = 0; i < m_glyphCount; ++i) QZ_FREE(m_glyphs[i]);
  }
  QZ_FREE(m_glyphBlock);
  QZ_FREE(m_glyphs);
  QZ_FREE(m_slots);
  FreeTexture();
  if (m_ownsTPE) QZ_FREE(m_tpe);
  QZ_FREE(m_imageCopy);
  SetDefaults();
}

void CFontCV::FreeTexture() {
  GR_Texture_Free(m_textureId);
  m_textureId = -1;
}

bool CFontCV::LoadFromChunk(uint8_t* image, size_t imageSize, uint32_t at) {
  Clear();
  const bool newer = g_GeneralInfo.version >= kAscenderVersion;
  const uint32_t header = newer ? 48 : 44;
  if (!image || !Bytes_Fit(imageSize, at, header)) return false;
  const uint8_t* e = image + at;
  const uint32_t faceAt = Bytes_ReadU32(e + 4);
  const char* face = faceAt == 0 ? "" : Bytes_TextAt(image, imageSize, faceAt);
  const uint32_t tpeAt = Bytes_ReadU32(e + 28);
  if (!face || (tpeAt != 0 && !Bytes_Fit(imageSize, tpeAt, kTPageEntrySize))) return false;
  // The glyph list ends the header.
  CEntryList glyphs;
  if (!glyphs.Open(e + header - 4, imageSize - at - header + 4)) return false;
  for (uint32_t i = 0; i < glyphs.count; ++i) {
    const uint32_t g = glyphs.At(i);
    if (!Bytes_Fit(imageSize, g, kGlyphSize)) return false;
    const int16_t pairs = ReadI16(image + g + 14);
    if (pairs < 0 || !Bytes_Fit(imageSize, static_cast<uint64_t>(g) + kGlyphSize, 4u * static_cast<uint32_t>(pairs)))
      return false;
  }

  m_tpe = tpeAt ? reinterpret_cast<TPageEntry*>(image + tpeAt) : nullptr;
  const uint32_t sizeWord = Bytes_ReadU32(e + 8);
  m_size = newer ? std::fabs(std::bit_cast<float>(sizeWord)) : static_cast<float>(static_cast<int32_t>(sizeWord));
  m_ascenderOffset = newer ? static_cast<int32_t>(Bytes_ReadU32(e + 40)) : 0;
  m_bold = Bytes_ReadU32(e + 12) != 0;
  m_italic = Bytes_ReadU32(e + 16) != 0;
  const uint32_t range = Bytes_ReadU32(e + 20);
  m_first = static_cast<int32_t>(range & 0xFFFF);
  if ((range >> 16) & 0xFF) m_charset = static_cast<int32_t>((range >> 16) & 0xFF);
  if (range >> 24) m_antiAlias = static_cast<int32_t>(range >> 24) - 1;
  m_last = static_cast<int32_t>(Bytes_ReadU32(e + 24));
  m_xScale = std::bit_cast<float>(Bytes_ReadU32(e + 32));
  m_yScale = std::bit_cast<float>(Bytes_ReadU32(e + 36));

  m_glyphCount = static_cast<int32_t>(glyphs.count);
  m_glyphs = static_cast<FontGlyph**>(QZ_ALLOC(sizeof(FontGlyph*) * (glyphs.count ? glyphs.count : 1)));
  for (uint32_t i = 0; i < glyphs.count; ++i) m_glyphs[i] = reinterpret_cast<FontGlyph*>(image + glyphs.At(i));
  ComputeLineHeight();
  m_name = Font_CopyText(face);
  return true;
}

void CFontCV::ComputeLineHeight() {
  m_lineHeight = 0;
  for (int32_t i = 0; i < m_glyphCount; ++i)
    if (m_glyphs[i]->h > m_lineHeight) m_lineHeight = m_glyphs[i]->h;
}

void CFontCV::SortGlyphs() {
  // Insertion sort: stable, and the tables are small or nearly sorted.
  for (int32_t i = 1; i < m_glyphCount; ++i) {
    FontGlyph* g = m_glyphs[i];
    int32_t j = i - 1;
    for (; j >= 0 && m_glyphs[j]->ch > g->ch; --j) m_glyphs[j + 1] = m_glyphs[j];
    m_glyphs[j + 1] = g;
  }
}

int32_t CFontCV::FindIndex(uint32_t ch) const {
  int32_t lo = 0, hi = m_glyphCount - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const uint32_t c = m_glyphs[mid]->ch;
    if (c == ch) return mid;
    if (c < ch) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

FontGlyph* CFontCV::FindGlyph(uint32_t ch) {
  int32_t index = FindIndex(ch);
  if (index < 0) {
    if (ch == FONT_PLACEHOLDER_CHAR) return nullptr;
    index = FindIndex(FONT_PLACEHOLDER_CHAR);
    if (index < 0) return nullptr;
  }
  FontGlyph* glyph = m_glyphs[index];
  if (m_cache && m_slots) {
    const int32_t frame = GR_D3D_GetFrameCount();
    if (glyph->x == -1 && glyph->y == -1) {
      int32_t evicted = -1;
      GlyphCacheSlot* slot = m_cache->Insert(glyph, index, frame, m_antiAlias != 0, &evicted);
      if (evicted >= 0 && evicted < m_glyphCount) m_slots[evicted] = nullptr;
      m_slots[index] = slot;
    }
    if (m_slots[index]) GlyphCache::Touch(m_slots[index], frame);
  }
  return glyph;
}

const FontKerning* CFontCV::FindKerning(int32_t other, const FontGlyph* glyph) {
  if (!glyph || glyph->kerningCount <= 0) return nullptr;
  const FontKerning* pairs = glyph->Kerning();
  int32_t lo = 0, hi = glyph->kerningCount - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t key = pairs[mid].other;
    if (key == other) return &pairs[mid];
    if (key < other) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return nullptr;
}

int32_t CFontCV::GetGlyphShift(uint32_t ch) {
  const FontGlyph* glyph = FindGlyph(ch);
  return glyph ? glyph->shift : 0;
}

int32_t CFontCV::GetTextWidth(const uint32_t* text) {
  if (!text) return 0;
  int32_t width = 0;
  for (; *text; ++text) {
    const FontGlyph* glyph = FindGlyph(*text);
    const int32_t shift = glyph ? glyph->shift : 0;
    width = TruncToInt(static_cast<float>(width) + static_cast<float>(shift) * m_xScale);
  }
  return width;
}

int32_t CFontCV::GetLineHeight() const { return TruncToInt(static_cast<float>(m_lineHeight) * m_yScale); }

int64_t CFontCV::GetTexture() const {
  // An entry of the font's own covers its whole texture: the id stands for
  // it, so no handle outlives the font.
  if (m_tpe && !m_ownsTPE) return TextureHandle_FromEntry(m_tpe);
  if (m_tpe) return TextureHandle_FromTexture(m_tpe->texturePage);
  return TextureHandle_FromTexture(m_textureId);
}
