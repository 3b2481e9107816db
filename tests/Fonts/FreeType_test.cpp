// Fonts from font files: DejaVu Sans from the system's fonts (Debian's
// fonts-dejavu-core) through Font_Add, its glyph records and kerning pairs,
// the glyph cache filling on lookup and recycling its cells within a frame,
// one-bit and grey-level rendering, and files that are missing or damaged.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "Common/RunnerState.h"
#include "Files/Font/Font_GlyphCache.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/IO/IO_File.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "FontTest.h"

namespace {

// Both the read folder for Font_Add and the direct reads in SystemFont start here, so the tests
// need the DejaVu files installed at this place.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";

// Font_Add is given bare file names, which are looked up in the current read folder. SetUp points
// that at the system's fonts, and WriteFile moves it to a temporary folder, where it stays until a
// test or TearDown changes it.
class FreeTypeTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    File_SetReadFolder(kFontFolder);
  }
  // The read folder is reset before the temporary one disappears, and the files are removed before
  // rmdir, which only takes an empty folder.
  void TearDown() override {
    File_SetReadFolder(nullptr);
    m_fontTexturePageSize.Set(1024);
    for (const std::string& path : m_made) std::remove(path.c_str());
    if (!m_folder.empty()) rmdir(m_folder.c_str());
    FontTest::TearDown();
  }

  // A failed add gives -1, which goes straight on to Font_Get, so callers check the pointer for
  // null before using it.
  CFontCV* Add(const char* file, int32_t first = 32, int32_t last = 127) {
    const int32_t index = Font_Add(file, 12, false, false, first, last);
    return Font_Get(index);
  }

  // A folder of its own for files the test writes, made the read location.
  void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    // The folder is made by the first write and shared by later ones in the same test.
    if (m_folder.empty()) {
      // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
      // pointer to a literal.
      char folder[] = "/tmp/quillory_fonts_XXXXXX";
      // A fatal assertion leaves only this function; the calling test carries on.
      ASSERT_NE(mkdtemp(folder), nullptr);
      m_folder = folder;
    }
    const std::string path = m_folder + "/" + name;
    // The stream is a temporary, closed at the end of the statement, so the bytes are written out
    // before a loader opens the file. Opening also truncates, which lets one name be written again
    // with less data.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // A name written several times is listed several times; the later removals find nothing, and
    // their result is ignored.
    m_made.push_back(path);
    File_SetReadFolder(m_folder.c_str());
  }

  // An unreadable file gives an empty vector, which the caller has to catch by checking the size.
  static std::vector<uint8_t> SystemFont(const char* name) {
    std::ifstream in(std::string(kFontFolder) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // The glyph record of a character, without looking it up (which would
  // render it).
  static const FontGlyph* Record(const CFontCV* font, uint16_t ch) {
    for (int32_t i = 0; i < font->GetGlyphCount(); ++i)
      if (font->GetGlyph(i)->ch == ch) return font->GetGlyph(i);
    // Some callers dereference the result at once, so they may only ask for characters the face
    // has.
    return nullptr;
  }

  static int32_t CachedGlyphs(const CFontCV* font) {
    int32_t n = 0;
    // The list also holds slots that no glyph occupies yet, and these are not counted.
    for (const GlyphCacheSlot* s = font->GetCache()->MostRecent(); s; s = s->next) n += s->glyph ? 1 : 0;
    return n;
  }

  // The alpha bytes of the cell a cached glyph is in.
  static std::vector<uint8_t> CellAlpha(const CFontCV* font, const FontGlyph* g) {
    // The glyph must already be in the cache: without a cell its x and y are -1, and the loops
    // below would start outside the page.
    TextureD3D* t = GR_Texture_Get(font->GetTextureId());
    int32_t pitch = 0;
    const uint8_t* pixels = TextureD3D_GetPixelBuffer(t, &pitch);
    std::vector<uint8_t> out;
    const GlyphCache* cache = font->GetCache();
    // The whole cell is read, not just the glyph's box, row by row at the texture's pitch; alpha
    // is the fourth byte of each pixel.
    for (int32_t y = g->y; y < g->y + cache->GetCellHeight(); ++y)
      for (int32_t x = g->x; x < g->x + cache->GetCellWidth(); ++x)
        out.push_back(pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4 + 3]);
    return out;
  }

  std::string m_folder;
  std::vector<std::string> m_made;
  ScopedSwitch<int32_t> m_fontTexturePageSize{g_FontTexturePageSize};
};

TEST_F(FreeTypeTest, DejaVuSansBecomesAFontOfItsCharacters) {
  // The range of -5 to 1000 is wrong at both ends on purpose, and is expected to come back as 0 to
  // 255.
  const int32_t index = Font_Add("DejaVuSans.ttf", 12, true, false, -5, 1000);
  ASSERT_EQ(index, 0) << m_console.text;
  EXPECT_STREQ(Font_GetName(0), "__newfont0");
  CFontCV* font = Font_Get(0);
  EXPECT_STREQ(font->GetFontName(), "DejaVuSans.ttf");
  EXPECT_EQ(font->GetFirst(), 0);
  EXPECT_EQ(font->GetLast(), 255);
  EXPECT_EQ(font->GetBold(), 1) << "kept, though it does not change the rendering";
  EXPECT_EQ(font->GetSize(), 12.0f);
  EXPECT_EQ(font->GetAntiAlias(), 3);
  // The range does not limit the records: there are over a thousand of them although the last
  // character is 255.
  EXPECT_GT(font->GetGlyphCount(), 1000);
  for (int32_t i = 1; i < font->GetGlyphCount(); ++i)
    ASSERT_LE(font->GetGlyph(i - 1)->ch, font->GetGlyph(i)->ch) << "sorted for the binary search";
  EXPECT_GT(font->GetLineHeight(), 12);
  // Nothing is rendered before it is looked up.
  EXPECT_EQ(CachedGlyphs(font), 0);
  // FindGlyph is more than a lookup: it renders the glyph into a cell, which takes the number of
  // cached glyphs from 0 to 1.
  EXPECT_GT(font->FindGlyph('M')->w, 0);
  EXPECT_EQ(CachedGlyphs(font), 1);
  // The texture is the cache page's, named by its id.
  EXPECT_EQ(font->GetTexture(), font->GetTextureId());
  EXPECT_EQ(TextureHandle_Resolve(font->GetTexture()).kind, TEXTURE_HANDLE_TEXTURE);
}

TEST_F(FreeTypeTest, KerningPairsInsideTheRangeOnly) {
  CFontCV* letters = Add("DejaVuSans.ttf", 65, 90);
  ASSERT_NE(letters, nullptr) << m_console.text;
  // The pair is stored on the record of V, under the other letter, A.
  const FontKerning* av = CFontCV::FindKerning('A', letters->FindGlyph('V'));
  ASSERT_NE(av, nullptr);
  EXPECT_LT(av->amount, 0);
  for (int32_t i = 0; i < letters->GetGlyphCount(); ++i) {
    const FontGlyph* g = letters->GetGlyph(i);
    // Characters outside 65 to 90 still have records, but these must carry no pairs. Inside the
    // range, the other half of each pair has to lie within it as well.
    if (g->ch < 65 || g->ch > 90) {
      ASSERT_EQ(g->kerningCount, 0) << g->ch;
      continue;
    }
    for (int16_t k = 0; k < g->kerningCount; ++k) {
      EXPECT_GE(g->Kerning()[k].other, 65);
      EXPECT_LE(g->Kerning()[k].other, 90);
      // Strictly ascending order also rules out two pairs for the same character; the first pair
      // has none before it to compare with.
      if (k) {
        EXPECT_LT(g->Kerning()[k - 1].other, g->Kerning()[k].other);
      }
    }
  }
  // A face without kerning information.
  const CFontCV* mono = Add("DejaVuSansMono.ttf", 0, 255);
  // The range is the full 0 to 255, so the missing pairs are down to the face and not to a narrow
  // range.
  ASSERT_NE(mono, nullptr);
  for (int32_t i = 0; i < mono->GetGlyphCount(); ++i) ASSERT_EQ(mono->GetGlyph(i)->kerningCount, 0);
}

TEST_F(FreeTypeTest, TheCacheFillsAsGlyphsAreLookedUp) {
  CFontCV* font = Add("DejaVuSans.ttf");
  ASSERT_NE(font, nullptr);
  GR_Text_SetFont(0);
  EXPECT_GT(GR_Text_Width("Hello", -1), 0);
  EXPECT_EQ(CachedGlyphs(font), 4) << "H, e, l, o: measuring renders too";
  GR_Text_Width("Hello", -1);
  EXPECT_EQ(CachedGlyphs(font), 4);
  GR_Text_Width("World", -1);
  // Of the five letters only W, r and d are new; o and l still have their cells from "Hello", so 4
  // + 3 = 7.
  EXPECT_EQ(CachedGlyphs(font), 7);
  const FontGlyph* h = font->FindGlyph('H');
  EXPECT_GE(h->x, GlyphCache::kGap);
  EXPECT_GE(h->y, GlyphCache::kGap);
  const std::vector<uint8_t> alpha = CellAlpha(font, h);
  EXPECT_TRUE(std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; })) << "H was rendered";
  // Record is used because FindGlyph would give Z a cell and so spoil the check.
  EXPECT_EQ(Record(font, 'Z')->x, -1) << "a glyph never looked up has no cell";
  // font_cache_glyph renders and answers the cell.
  ScopedRValue result;
  ASSERT_EQ(Call("font_cache_glyph", {Num(0), Num('Z')}, result.value()), "");
  ASSERT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_OBJECT));
  EXPECT_EQ(result->obj->FindSlotByName("x")->real, font->FindGlyph('Z')->x);
  EXPECT_EQ(result->obj->FindSlotByName("y")->real, font->FindGlyph('Z')->y);
  EXPECT_NE(TextOf(result.value()).find("x : " + std::to_string(font->FindGlyph('Z')->x)), std::string::npos)
      << "a plain struct, printed with its members: " << TextOf(result.value());
  // Z is the eighth glyph. The FindGlyph calls above found it in the cache and added nothing.
  EXPECT_EQ(CachedGlyphs(font), 8);
}

TEST_F(FreeTypeTest, ThePageHoldsAtMostFourCellsACharacter) {
  ScopedSwitch fontTexturePageSize(g_FontTexturePageSize);
  // DejaVu Sans lists between 5,000 and 6,000 characters: a page of 1024
  // holds fewer than four cells for each, one of 16384 is halved until it
  // does.
  for (int32_t start : {1024, 16384}) {
    SCOPED_TRACE(start);
    fontTexturePageSize.Set(start);
    const CFontCV* font = Add("DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    const GlyphCache* cache = font->GetCache();
    const int64_t side = cache->GetPageWidth();
    // Each cell is counted with 4 extra pixels in both directions; this is the area by which the
    // page's capacity is judged.
    const int64_t cell = (cache->GetCellWidth() + 4) * (cache->GetCellHeight() + 4);
    EXPECT_EQ(side, cache->GetPageHeight());
    // The bounds of 6000 here and 5000 below enclose the face's character count, so the test does
    // not depend on the exact number.
    EXPECT_LE(side * side / cell, 4 * 6000);
    if (start == 1024) {
      EXPECT_EQ(side, 1024);
    }
    if (start == 16384) {
      EXPECT_LT(side, start);
      // Before the last halving the page had four times this area. That must have been more than
      // four cells a character, or the halving was not needed.
      EXPECT_GT(4 * side * side / cell, 4 * 5000) << "halved no further than needed";
    }
    EXPECT_GE(cache->GetSlotCount(), 1);
    // This only bounds the slots from above: columns and rows are worked out with the 4 pixels
    // taken off the side and 2 between cells.
    const int64_t columns = (side - 4) / (cache->GetCellWidth() + 2), rows = (side - 4) / (cache->GetCellHeight() + 2);
    EXPECT_LE(cache->GetSlotCount(), columns * rows);
  }
}

TEST_F(FreeTypeTest, PageSizesScriptsSetOutsideTheRangeStaySafe) {
  ScopedSwitch fontTexturePageSize(g_FontTexturePageSize);
  // Sizes below 1 stand for the default and sizes above the largest page
  // for that page; a page smaller than one cell still holds one, cut.
  const struct {
    // 0 and -5 give 1024 and the huge value gives 4096, while 3 and 24 are kept as they are,
    // though too small for a full cell.
    int32_t setting, page;
  } kCases[] = {{0, 1024}, {-5, 1024}, {1 << 30, 4096}, {3, 3}, {24, 24}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    fontTexturePageSize.Set(c.setting);
    CFontCV* font = Add("DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetCache()->GetPageWidth(), c.page);
    EXPECT_GE(font->GetCache()->GetSlotCount(), 1);
    // The fonts of earlier passes stay in the table, so the one just added is the last.
    GR_Text_SetFont(Font_GetCount() - 1);
    GR_Text_Draw(0, 0, "Quillory", -1, -1);
    // Eight letters at two triangles each make 48 vertices, even where the page has a single cell
    // to share among them.
    EXPECT_EQ(Drawn().size(), 6u * 8);
  }
}

TEST_F(FreeTypeTest, CellsUsedInThisFrameAreDrawnBeforeTheyAreReused) {
  ScopedSwitch fontTexturePageSize(g_FontTexturePageSize, 64);  // a page of two cells
  CFontCV* font = Add("DejaVuSans.ttf");
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GetCache()->GetSlotCount(), 2);
  // Eight different letters, ended by a zero, compete for two cells, so from the third on each has
  // to take the cell of an earlier one.
  const uint32_t text[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0};
  font->DrawText(10, 10, text, 0xFFFFFF, 1.0f);
  GR_Batch_Flush();
  size_t quads = 0;
  ASSERT_GT(device().draws.size(), 1u) << "every reuse of a cell drawn this frame flushed the batch";
  for (size_t d = 0; d < device().draws.size(); ++d) {
    const std::vector<TexturedVertex> v = DrawnVertices(d);
    std::set<std::pair<float, float>> cells;
    // Six vertices make one glyph, and the texture position of the first tells which cell it
    // reads. A position seen twice in one draw means the cell was overwritten before its first
    // glyph was drawn.
    for (size_t i = 0; i < v.size(); i += 6) {
      EXPECT_TRUE(cells.insert({v[i].u, v[i].v}).second) << "two glyphs of one draw read the same cell";
      ++quads;
    }
  }
  // Without this count the checks above would also pass if glyphs were dropped instead of flushed.
  EXPECT_EQ(quads, 8u) << "every glyph is drawn";
  EXPECT_EQ(CachedGlyphs(font), 2);
  EXPECT_EQ(Record(font, 'a')->x, -1) << "a lost its cell";
  EXPECT_EQ(Record(font, 'a')->y, -1);
}

TEST_F(FreeTypeTest, OneBitAndGreyLevelGlyphs) {
  for (bool antiAlias : {false, true}) {
    SCOPED_TRACE(antiAlias);
    // The setting has to be made before the font is added, as it decides the font's anti-alias
    // value, 3 or 0.
    Font_SetAddAntiAlias(antiAlias);
    EXPECT_EQ(Font_GetAddAntiAlias(), antiAlias);
    CFontCV* font = Add("DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetAntiAlias(), antiAlias ? 3 : 0);
    bool grey = false, covered = false;
    // Characters with curves, whose edges cover pixels only in part and so must show grey levels
    // when smoothing is on.
    for (uint32_t ch : {'O', 'S', 'g', '@'}) {
      for (uint8_t a : CellAlpha(font, font->FindGlyph(ch))) {
        grey = grey || (a != 0 && a != 255);
        covered = covered || a == 255;
      }
    }
    EXPECT_TRUE(covered);
    // Equality tests both directions: grey must appear with anti-aliasing and must be absent
    // without it.
    EXPECT_EQ(grey, antiAlias);
  }
}

TEST_F(FreeTypeTest, MissingAndDamagedFilesFailCleanly) {
  EXPECT_EQ(Font_Add("missing.ttf", 12, false, false, 32, 127), -1);
  EXPECT_NE(m_console.text.find("FreeType :: unable to find font file missing.ttf\n"), std::string::npos);
  EXPECT_EQ(Font_GetCount(), 0) << "the slot is given back";

  std::vector<uint8_t> garbage(4096);
  // A fixed pattern, starting 11, 48, 85, keeps the damaged file the same on every run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  WriteFile("garbage.ttf", garbage);
  m_console.text.clear();
  EXPECT_EQ(Font_Add("garbage.ttf", 12, false, false, 32, 127), -1);
  // A file that is found but is no font gets a different message from one that is missing.
  EXPECT_NE(m_console.text.find(":: Unable to open font file garbage.ttf\n"), std::string::npos) << m_console.text;
  WriteFile("empty.ttf", {});
  EXPECT_EQ(Font_Add("empty.ttf", 12, false, false, 32, 127), -1);

  // A face cut short: whatever FreeType makes of it, nothing breaks.
  std::vector<uint8_t> font = SystemFont("DejaVuSans.ttf");
  // Makes sure the file was read and is longer than the largest fixed cut, 60000, so the iterator
  // arithmetic below stays inside it.
  ASSERT_GT(font.size(), 100000u);
  for (size_t keep : {size_t{12}, size_t{2000}, size_t{60000}, font.size() / 2}) {
    SCOPED_TRACE(keep);
    WriteFile("cut.ttf", std::vector<uint8_t>(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(keep)));
    const int32_t index = Font_Add("cut.ttf", 12, false, false, 32, 127);
    // Refusing the cut file and accepting it are both allowed. An accepted font is then drawn
    // with, since missing glyph data may only show when a glyph is rendered.
    if (index < 0) continue;
    GR_Text_SetFont(index);
    GR_Text_Draw(0, 0, "Quillory AVA 123", -1, -1);
    GR_Batch_Flush();
    EXPECT_TRUE(Font_Delete(index));
  }
  // WriteFile left the read folder on the temporary one. The index is compared with the current
  // count, not with 0, because cut fonts that opened have used up slots.
  File_SetReadFolder(kFontFolder);
  const int32_t before = Font_GetCount();
  EXPECT_EQ(Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127), before) << "the next font takes the slot";
}

TEST_F(FreeTypeTest, TextureHandlesAndFontInformation) {
  // The file's font takes slot 0, with V at (12, 22) carrying three pairs and A carrying none, so
  // the one added next gets index 1.
  ASSERT_TRUE(LoadFonts(PageChunks() + ", " +
                        FontChunk(Glyphs("A", {{'V', R"("x": 12, "y": 22, "w": 4, "h": 9, "shift": 5, "offset": 1,
                                                  "kerning": [[65, -2], [66, 3], [70, 1]])"}}),
                                  R"("bold": 1, "face": "Page Face")")));
  const int32_t file = Font_Add("DejaVuSans.ttf", 12, false, true, 32, 127);
  ASSERT_EQ(file, 1);
  ScopedRValue result;

  // A font of the data file: a handle of its page entry.
  ASSERT_EQ(Call("font_get_texture", {Num(0)}, result.value()), "");
  ASSERT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_PTR));
  // The handle travels as a pointer value, but it is a number and must not be dereferenced.
  EXPECT_EQ(reinterpret_cast<intptr_t>(result->ptr), TEXTURE_HANDLE_PAGE + 0);
  const TextureHandleTarget page = TextureHandle_Resolve(Arg_GetNumberOrPointer(result.value(), 0));
  EXPECT_EQ(page.kind, TEXTURE_HANDLE_ENTRY);
  EXPECT_EQ(page.textureId, Font_Get(0)->GetTPE()->texturePage);
  ASSERT_EQ(Call("font_get_uvs", {Num(0), Num(0)}, result.value()), "");
  ASSERT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_ARRAY));
  // The entry starts at (4, 8) and is 56 x 48 on a page of 64, so its right edge is 4 + 56 = 60
  // and its bottom edge 8 + 48 = 56.
  const float uvs[4] = {4.0f / 64, 8.0f / 64, 60.0f / 64, 56.0f / 64};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(result->arr->m_items[i].real, uvs[i]) << i;

  // A font file's: its cache texture.
  ASSERT_EQ(Call("font_get_texture", {Num(file)}, result.value()), "");
  const TextureHandleTarget cache = TextureHandle_Resolve(Arg_GetNumberOrPointer(result.value(), 0));
  EXPECT_EQ(cache.kind, TEXTURE_HANDLE_TEXTURE);
  EXPECT_EQ(cache.textureId, Font_Get(file)->GetTextureId());
  ASSERT_EQ(Call("font_get_uvs", {Num(file), Num(0)}, result.value()), "");
  // The font has no page entry, so the coordinates span the whole cache texture.
  EXPECT_EQ(TextOf(result.value()), "[ 0,0,1,1 ]");

  // The information struct.
  ASSERT_EQ(Call("font_get_info", {Num(0)}, result.value()), "");
  ASSERT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_OBJECT));
  QZObjectBase* info = result->obj;
  EXPECT_EQ(TextOf(info->FindSlotByName("name")), "Page Face");
  EXPECT_EQ(info->FindSlotByName("size")->real, 12);
  EXPECT_EQ(info->FindSlotByName("spriteIndex")->real, -1);
  // The struct gives the texture's id, not the page-entry handle that font_get_texture returns.
  EXPECT_EQ(info->FindSlotByName("texture")->real, page.textureId);
  EXPECT_EQ(RValue_Kind(info->FindSlotByName("bold")), static_cast<uint32_t>(RVK_BOOL));
  EXPECT_EQ(info->FindSlotByName("bold")->real, 1);
  // Printed with its members, the glyphs' structs too.
  for (const char* member : {"name : \"Page Face\"", "spriteIndex : -1", "glyphs : { ", "V : { "})
    EXPECT_NE(TextOf(result.value()).find(member), std::string::npos) << member << " in " << TextOf(result.value());
  QZObjectBase* glyphs = info->FindSlotByName("glyphs")->obj;
  QZObjectBase* v = glyphs->FindSlotByName("V")->obj;
  EXPECT_EQ(v->FindSlotByName("char")->real, 'V');
  EXPECT_EQ(v->FindSlotByName("x")->real, 12 + 4) << "on the page, past the entry's source x";
  EXPECT_EQ(v->FindSlotByName("y")->real, 22 + 8);
  // The pairs are laid out flat, each other character followed by its amount.
  EXPECT_EQ(TextOf(v->FindSlotByName("kerning")), "[ 65,-2,66,3,70,1 ]");
  QZObjectBase* a = glyphs->FindSlotByName("A")->obj;
  // A glyph without pairs lacks the member altogether instead of having an empty array, so a
  // reader has to ask for it first.
  EXPECT_FALSE(a->HasMember("kerning"));
  EXPECT_EQ(a->FindSlotByName("shift")->real, 5);
  ASSERT_EQ(Call("font_get_info", {Num(file)}, result.value()), "");
  EXPECT_EQ(result->obj->FindSlotByName("texture")->real, Font_Get(file)->GetTextureId());
  EXPECT_EQ(result->obj->FindSlotByName("italic")->real, 1);

  // Fonts that do not exist.
  EXPECT_EQ(Call("font_get_texture", {Num(7)}, result.value()), "trying to get texture from non-existing font");
  EXPECT_EQ(Call("font_get_uvs", {Num(-1), Num(0)}, result.value()), "trying to get texture from non-existing font");
  EXPECT_EQ(Call("font_cache_glyph", {Num(7), Num(65)}, result.value()),
            "trying to get texture from non-existing font");
  // Unlike the three builtins above, this one answers undefined for a font that does not exist.
  EXPECT_EQ(Call("font_get_info", {Num(7)}, result.value()), "") << "no error";
  EXPECT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_UNDEFINED));
}

}  // namespace
