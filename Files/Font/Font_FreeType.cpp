// A font made from a TrueType or OpenType file: the face is opened from the
// file's bytes (kept for the font's life), every character below 0x10000
// becomes a glyph record with the kerning pairs inside the first..last
// range, and the glyphs are rendered into the glyph cache when first
// looked up. A file that cannot be read, opened, sized or mapped to Unicode
// leaves the font not valid; the font table then deletes it.
#include "Files/Font/Font_FreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_GlyphCache.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
FT_Library s_library = nullptr;

constexpr int32_t kDefaultPageSize = 1024;
constexpr int32_t kLargestPageSize = 16384;
constexpr uint32_t kFirstOutsideBMP = 0x10000;

int16_t Narrow(int32_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : (v > INT16_MAX ? INT16_MAX : v));
}

// The file from the save area, else from the read location.
uint8_t* ReadFontFile(const char* name, int64_t* size) {
  if (File_ExistsInSaveArea(name)) return File_LoadFromSaveArea(name, size);
  if (File_ExistsAtReadPath(name)) return File_LoadFromReadPath(name, size);
  return nullptr;
}

// The characters the face maps, in its map's order.
std::vector<FT_ULong> ListCharacters(FT_Face face) {
  std::vector<FT_ULong> out;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
    out.push_back(c);
  return out;
}

FontGlyph* NewGlyph(const std::vector<FontKerning>& pairs) {
  auto* g = static_cast<FontGlyph*>(QZ_ALLOC(sizeof(FontGlyph) + sizeof(FontKerning) * pairs.size()));
  g->kerningCount = static_cast<int16_t>(pairs.size());
  for (size_t k = 0; k < pairs.size(); ++k) g->Kerning()[k] = pairs[k];
  return g;
}

// The pairs {u, amount} of every face character u in first..last that
// precedes c with a non-zero kerning, sorted by u.
std::vector<FontKerning> KerningOf(FT_Face face, FT_ULong c, const std::vector<FT_ULong>& characters, int32_t first,
                                   int32_t last) {
  std::vector<FontKerning> pairs;
  if (!FT_HAS_KERNING(face) || static_cast<int64_t>(c) < first || static_cast<int64_t>(c) > last) return pairs;
  pairs.reserve(128);
  const FT_UInt right = FT_Get_Char_Index(face, c);
  for (FT_ULong u : characters) {
    if (static_cast<int64_t>(u) < first || static_cast<int64_t>(u) > last) continue;
    FT_Vector amount{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, u), right, FT_KERNING_DEFAULT, &amount) != 0) continue;
    if (amount.x != 0 && pairs.size() < INT16_MAX)
      pairs.push_back({static_cast<int16_t>(u), Narrow(Font_Pixels(amount.x))});
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const FontKerning& a, const FontKerning& b) { return a.other < b.other; });
  return pairs;
}

// The page side: the scripts' setting, halved while the page would hold
// more than four times as many cells as the face has characters.
int32_t PageSize(FT_Face face, int64_t characters) {
  int64_t side = g_FontTexturePageSize;
  if (side <= 0) side = kDefaultPageSize;
  if (side > kLargestPageSize) side = kLargestPageSize;
  const int64_t a = Font_Pixels(face->size->metrics.max_advance), b = Font_Pixels(face->size->metrics.height);
  const int64_t cell = (a + 4) * (b + 4) > 0 ? (a + 4) * (b + 4) : 1;
  while (side > 1 && side * side / cell > 4 * characters) side /= 2;
  return static_cast<int32_t>(side);
}
}  // namespace

int Font_StartFreeType() {
  if (s_library) return 0;
  const FT_Error error = FT_Init_FreeType(&s_library);
  if (error) s_library = nullptr;
  return error;
}

FT_Library Font_GetFreeTypeLibrary() { return s_library; }

CFontCV::CFontCV(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last,
                 bool antiAlias) {
  m_name = Font_CopyText(fileName);
  m_size = size;
  m_bold = bold;
  m_italic = italic;
  m_first = first < 0 ? 0 : first;
  m_last = last > 255 ? 255 : last;
  m_antiAlias = antiAlias ? 3 : 0;
  m_valid = 0;

  Font_StartFreeType();
  m_fileData = fileName ? ReadFontFile(fileName, &m_fileSize) : nullptr;
  if (!m_fileData) {
    g_DebugConsole->Output("FreeType :: unable to find font file %s\n", m_name);
    return;
  }
  FT_Face face = nullptr;
  FT_Error error = s_library ? FT_New_Memory_Face(s_library, m_fileData, static_cast<FT_Long>(m_fileSize), 0, &face)
                             : FT_Err_Invalid_Library_Handle;
  if (error) {
    g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, m_name);
    return;
  }
  // The cache holds the face from here on; deleting it closes the face.
  m_cache = new GlyphCache();
  m_cache->AdoptFace(face);
  const float points = size * 64.0f;
  const FT_F26Dot6 height = points >= 2147483520.0f ? INT32_MAX : (points > 0.0f ? static_cast<FT_F26Dot6>(points) : 0);
  if ((error = FT_Set_Char_Size(face, 0, height, 96, 96)) != 0) {
    g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", error, error);
    return;
  }
  if ((error = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0) {
    g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error,
                           error);
    return;
  }
  const std::vector<FT_ULong> characters = ListCharacters(face);
  std::vector<FontGlyph*> glyphs;
  // Record 0 is a space that is never rendered.
  FontGlyph* space = NewGlyph({});
  *space = FontGlyph{32, 0, 0, 0, 0, 0, 0, 0};
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0)
    space->shift = Narrow(Font_Pixels(face->glyph->advance.x));
  glyphs.push_back(space);
  const FT_Pos ascender = face->size->metrics.ascender;
  for (FT_ULong c : characters) {
    if (c >= kFirstOutsideBMP) continue;
    const bool loaded = FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) == 0;
    const FT_Glyph_Metrics m = loaded ? face->glyph->metrics : FT_Glyph_Metrics{};
    FontGlyph* g = NewGlyph(KerningOf(face, c, characters, m_first, m_last));
    const int16_t pairs = g->kerningCount;
    *g = FontGlyph{static_cast<uint16_t>(c), -1, -1, Narrow(Font_Pixels(m.width)),
                   Narrow(Font_Pixels(m.height + ascender - m.horiBearingY)), Narrow(Font_Pixels(m.horiAdvance)),
                   Narrow(Font_Pixels(m.horiBearingX)), pairs};
    glyphs.push_back(g);
  }

  m_glyphCount = static_cast<int32_t>(glyphs.size());
  m_glyphs = static_cast<FontGlyph**>(QZ_ALLOC(sizeof(FontGlyph*) * glyphs.size()));
  std::copy(glyphs.begin(), glyphs.end(), m_glyphs);
  m_ownsEachGlyph = true;
  SortGlyphs();
  m_lineHeight = Font_Pixels(face->size->metrics.height);

  const int32_t side = PageSize(face, 1 + static_cast<int64_t>(characters.size()));
  if (!m_cache->Init(side, side, static_cast<int32_t>(characters.size()) + 1)) return;
  m_textureId = m_cache->GetTextureId();
  m_slots = static_cast<GlyphCacheSlot**>(QZ_ALLOC(sizeof(GlyphCacheSlot*) * glyphs.size()));
  m_valid = 1;
}
