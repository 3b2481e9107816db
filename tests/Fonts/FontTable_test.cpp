// The font table through the real loader on writer-made files: the FONT
// chunk's fields in both entry layouts, slots, names and lookups, the
// refusal of malformed chunks, and the fonts added, replaced and deleted
// while the game runs (sprite fonts over registered sprites).
#include <vector>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Runner/RunnerTest.h"

namespace {

class FontTableTest : public LoaderTest {
 protected:
  // The sprite table was handed the addresses of m_sprite and m_small, which end with the fixture,
  // so both entries are set to null before the base class tears down. Tests that never registered
  // a sprite pass through here too.
  void TearDown() override {
    Sprite_Register(kSprite, nullptr);
    Sprite_Register(kSmallSprite, nullptr);
    LoaderTest::TearDown();
  }

  // A file of the format version with a page entry, a texture and the
  // font chunk's description.
  bool LoadFonts(int version, const std::string& fonts) {
    // One opaque white pixel of four bytes for each of the 4 x 4 texels; the repeat count has to
    // agree with the width and height given to the TXTR chunk below.
    std::string pixels;
    for (int i = 0; i < 16; ++i) pixels += "ffffffff";
    // The caller's text is spliced in behind the FONT tag as further members of that object, so it
    // has to start with a member such as "fonts" or "count". TXTR follows FONT, so the font is
    // read before its page has a texture.
    return Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "version": )" + std::to_string(version) + R"(},
        {"tag": "TPAG", "entries": [{"x": 3, "y": 5, "w": 4, "h": 4, "tw": 4, "th": 4, "fw": 4, "fh": 4, "page": 0}]},
        {"tag": "FONT", )" + fonts + R"(},
        {"tag": "TXTR", "textures": [{"raw": {"width": 4, "height": 4, "pixels": ")" + pixels + R"("}}]}]})");
  }

  static constexpr int32_t kSprite = 7, kSmallSprite = 8;
  CSprite m_sprite, m_small;

  // Sprites of opaque frames side by side, each frame on its own entry.
  void RegisterSprites() {
    // Five frames of 10 x 12 need 600 pixels, a strip 50 wide. The small sprite reads only the
    // first 18 * 4 = 72 of them, as three frames 6 wide and 4 high.
    const std::vector<uint32_t> pixels(5 * 10 * 12, 0xFFFFFFFFu);
    ASSERT_TRUE(m_sprite.LoadFromPixels(pixels.data(), 50, 12, 5, false, false, false, 0, 0, true));
    Sprite_Register(kSprite, &m_sprite);
    ASSERT_TRUE(m_small.LoadFromPixels(pixels.data(), 18, 4, 3, false, false, false, 0, 0, true));
    ASSERT_TRUE(m_small.HasTPE());
    Sprite_Register(kSmallSprite, &m_small);
  }
};

// The boxes are 7 and 11 high, so the second decides the line height. Its three pairs stand in
// ascending order of the other character, and the tests look up one in the middle and one at the
// end.
constexpr const char* kTwoGlyphs = R"("glyphs": [{"char": 65, "x": 1, "y": 2, "w": 5, "h": 7, "shift": 6, "offset": -1},
    {"char": 86, "w": 5, "h": 11, "shift": 6, "kerning": [[65, -1], [76, 2], [84, -3]]}])";

TEST_F(FontTableTest, TheChunksFieldsSlotsAndNames) {
  // Slots 0 and 2 share a name, slot 1 is empty and slot 3 differs from the first name only in
  // case, so each name lookup below has one distinct right answer.
  ASSERT_TRUE(LoadFonts(17, std::string(R"("fonts": [
      {"name": "fnt_main", "face": "Serif Face", "size": -12.5, "bold": 1, "italic": 0, "first": 32, "charset": 2,
       "antialias": 1, "last": 200, "page": 0, "xscale": 2, "yscale": 0.5, "ascender": 4, )") + kTwoGlyphs + R"(},
      null,
      {"name": "fnt_main", "face": "Other", "page": 0},
      {"name": "Fnt_Main"}])"));
  EXPECT_FALSE(GameFile_IsRefused());
  EXPECT_EQ(Font_GetCount(), 4);
  EXPECT_EQ(Font_CountLoaded(), 3) << "the empty slot counts as a slot, not as a font";
  const CFontCV* f = Font_Get(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize(), 12.5f) << "the absolute value of the float";
  EXPECT_EQ(f->GetBold(), 1);
  EXPECT_EQ(f->GetItalic(), 0);
  EXPECT_EQ(f->GetFirst(), 32);
  EXPECT_EQ(f->GetLast(), 200);
  EXPECT_EQ(f->GetCharacterSet(), 2);
  EXPECT_EQ(f->GetAntiAlias(), 1);
  EXPECT_EQ(f->GetXScale(), 2.0f);
  EXPECT_EQ(f->GetYScale(), 0.5f);
  EXPECT_EQ(f->GetAscenderOffset(), 4);
  // GetFontName answers the face, while Font_GetName further down answers the name in the table;
  // the two must not be mixed up.
  EXPECT_STREQ(f->GetFontName(), "Serif Face");
  ASSERT_EQ(f->GetGlyphCount(), 2);
  EXPECT_EQ(f->GetGlyph(1)->ch, 86);
  EXPECT_EQ(f->GetGlyph(0)->offset, -1);
  // 11 * 0.5 is 5.5, and the expected 5 shows that the fraction is cut off, not rounded up.
  EXPECT_EQ(f->GetLineHeight(), 5) << "the tallest box, 11, times the y scale";
  EXPECT_EQ(CFontCV::FindKerning(84, f->GetGlyph(1))->amount, -3);
  EXPECT_EQ(CFontCV::FindKerning(76, f->GetGlyph(1))->amount, 2);
  // The page entry is the file's, its page fixed up by the texture chunk.
  ASSERT_NE(f->GetTPE(), nullptr);
  EXPECT_EQ(f->GetTPE()->sourceX, 3);
  EXPECT_EQ(f->GetTPE(), TPage_Get(0));
  EXPECT_EQ(f->GetTexture(), TEXTURE_HANDLE_PAGE + 0) << "a page-entry handle, never an address";
  EXPECT_EQ(TextureHandle_Resolve(f->GetTexture()).entry, TPage_Get(0));

  EXPECT_STREQ(Font_GetName(0), "fnt_main");
  EXPECT_STREQ(Font_GetName(3), "Fnt_Main");
  // An empty slot, the index just past the end and a negative index all give the same placeholder
  // text, never null.
  EXPECT_STREQ(Font_GetName(1), "<undefined>");
  EXPECT_STREQ(Font_GetName(4), "<undefined>");
  EXPECT_STREQ(Font_GetName(-1), "<undefined>");
  EXPECT_FALSE(Font_Exists(1));
  EXPECT_EQ(Font_Get(9), nullptr);
  EXPECT_EQ(Font_Find("fnt_main"), 0) << "the lowest of two";
  EXPECT_EQ(Font_Find("Fnt_Main"), 3) << "names compare case by case";
  EXPECT_EQ(Font_Find("fnt_other"), -1);
  // The second call finds the slot already empty and reports false. The pointer f belongs to the
  // deleted font and is not used from here on.
  ASSERT_TRUE(Font_Delete(0));
  EXPECT_FALSE(Font_Delete(0));
  EXPECT_EQ(Font_Find("fnt_main"), 2) << "empty slots are skipped";
  // A font without a page entry or glyphs keeps the defaults.
  const CFontCV* bare = Font_Get(3);
  EXPECT_EQ(bare->GetTPE(), nullptr);
  EXPECT_EQ(bare->GetTexture(), -1);
  EXPECT_STREQ(bare->GetFontName(), "");
  EXPECT_EQ(bare->GetSize(), 12.0f);
}

TEST_F(FontTableTest, TheEntryLayoutFollowsTheFormatVersion) {
  const std::string font = std::string(R"("fonts": [{"name": "f", "size": 12, "ascender": 4, )") + kTwoGlyphs + "}]";
  // Two versions on each side of the change at 17 read the same description, so a difference in
  // the results can only come from the layout chosen.
  for (int version : {15, 16, 17, 18}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(LoadFonts(version, font));
    const CFontCV* f = Font_Get(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSize(), 12.0f);
    // The ascender is the four bytes that move the glyph count from +40 to +44. The description
    // gives 4 each time, but the older layout has no place for it and the font answers 0.
    EXPECT_EQ(f->GetAscenderOffset(), version >= 17 ? 4 : 0);
    EXPECT_EQ(f->GetGlyphCount(), 2) << "at +40 below version 17, at +44 from it";
    EXPECT_EQ(f->GetGlyph(0)->shift, 6);
    // TearDown runs only once for the whole loop, so each pass empties the game by hand before the
    // next load.
    RunnerFreeGame();
    Function_Free();
  }
}

TEST_F(FontTableTest, AnEmptyChunk) {
  // A chunk without fonts is valid: the load succeeds, and index 0 is already outside the table.
  ASSERT_TRUE(LoadFonts(16, R"("fonts": [])"));
  EXPECT_EQ(Font_GetCount(), 0);
  EXPECT_STREQ(Font_GetName(0), "<undefined>");
  EXPECT_FALSE(Font_Exists(0));
}

TEST_F(FontTableTest, MalformedChunksAreRefused) {
  const struct {
    const char* what;
    // Each text makes the writer store a number that disagrees with the data, for example a count
    // of 9 over a single entry.
    std::string font;
  } kCases[] = {
      {"a count past the chunk", R"("count": 9, "fonts": [{"name": "f"}])"},
      {"a glyph count past the file", R"("fonts": [{"name": "f", "glyph_count": 100000}])"},
      {"a glyph outside the file", R"("fonts": [{"name": "f", "glyphs": [{"char": 65, "glyph_offset": 99999999}]}])"},
      {"pairs past the file", R"("fonts": [{"name": "f", "glyphs": [{"char": 65, "kerning_count": 30000}]}])"},
      {"a negative pair count", R"("fonts": [{"name": "f", "glyphs": [{"char": 65, "kerning_count": -1}]}])"},
      {"a page entry outside the file", R"("fonts": [{"name": "f", "page_offset": 99999999}])"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(LoadFonts(16, c.font));
    EXPECT_TRUE(GameFile_IsRefused());
    EXPECT_NE(std::string(GameFile_GetRefusal()).find("font"), std::string::npos) << GameFile_GetRefusal();
    EXPECT_EQ(Font_GetCount(), 0) << "nothing is kept of a refused chunk";
    RunnerFreeGame();
    Function_Free();
    // Cleared by hand, so that the next case cannot pass on the refusal this one left behind.
    GameFile_ClearRefusal();
  }
  // An entry offset outside the file, and a name text that never ends.
  m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T"}, {"tag": "FONT", "words": [1, 4000000]}]})");
  // The raw words are a count of one and an entry offset of 4000000, far past the end of this tiny
  // file. The message has to name the entry, not just the chunk.
  EXPECT_FALSE(LoadBytes());
  EXPECT_NE(std::string(GameFile_GetRefusal()).find("font entry 0"), std::string::npos);
}

TEST_F(FontTableTest, FontsAddedReplacedAndDeletedWhileTheGameRuns) {
  std::string fonts = R"("fonts": [)";
  // Names f0 to f9 fill slots 0 to 9, so the first font added at run time gets index 10.
  for (int i = 0; i < 10; ++i) fonts += std::string(i ? ", " : "") + R"({"name": "f)" + std::to_string(i) + "\"}";
  ASSERT_TRUE(LoadFonts(16, fonts + "]"));
  RegisterSprites();
  for (int32_t expected : {10, 11, 12}) {
    EXPECT_EQ(Font_AddSprite(kSprite, 65, false, 0), expected);
    // The generated name is a fixed prefix and the slot's index. One side is a std::string, so the
    // texts are compared, not the pointers.
    EXPECT_EQ(Font_GetName(expected), "__newfont" + std::to_string(expected));
  }
  EXPECT_TRUE(Font_Delete(11));
  EXPECT_EQ(Font_AddSprite(kSprite, 65, false, 0), 13) << "a deleted slot is never reused";
  EXPECT_EQ(Font_AddSprite(99, 65, false, 0), -1) << "no such sprite";
  EXPECT_EQ(Font_GetCount(), 14) << "a failed add gives its slot back";
  EXPECT_EQ(Font_Add("no such file.ttf", 12, false, false, 32, 127), -1);
  EXPECT_EQ(Font_GetCount(), 14);
  EXPECT_NE(debug.text.find("FreeType :: unable to find font file no such file.ttf\n"), std::string::npos);
  // Two adds have failed since slot 13 was filled, yet this one gets 14. The table now has 15
  // slots, which makes 15 the first index outside it for the replacement below.
  EXPECT_EQ(Font_AddSprite(kSprite, 65, false, 0), 14);

  // Replacing fills an empty slot inside the table, and keeps a name.
  EXPECT_TRUE(Font_ReplaceSpriteExt(11, kSmallSprite, "xyz", false, 0));
  EXPECT_EQ(Font_GetName(11), std::string("__newfont11"));
  EXPECT_EQ(Font_Find("__newfont11"), 11);
  EXPECT_TRUE(Font_ReplaceSprite(3, kSmallSprite, 48, true, 1));
  EXPECT_STREQ(Font_GetName(3), "f3");
  EXPECT_EQ(Font_Get(3)->GetSpriteIndex(), kSmallSprite);
  EXPECT_FALSE(Font_ReplaceSprite(15, kSmallSprite, 48, true, 1)) << "outside the table";
  EXPECT_FALSE(Font_ReplaceSprite(3, 99, 48, true, 1));
  // Sprite 99 does not exist, so the old font may only be let go once the new one has been built.
  EXPECT_EQ(Font_Get(3)->GetSpriteIndex(), kSmallSprite) << "a failed replacement keeps the font";
}

TEST_F(FontTableTest, SpriteFontGlyphs) {
  ASSERT_TRUE(LoadFonts(16, R"("fonts": [])"));
  RegisterSprites();
  // One character per frame: A, B, C on frames 0, 1, 2, and a space.
  const CFontCV* abc = Font_Get(Font_AddSprite(kSmallSprite, 65, false, 2));
  ASSERT_NE(abc, nullptr);
  // Three frames and the added space make four glyphs, kept in character order, so the space comes
  // first and frame k is found at k + 1.
  ASSERT_EQ(abc->GetGlyphCount(), 4);
  EXPECT_EQ(abc->GetGlyph(0)->ch, 32);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(abc->GetGlyph(k + 1)->ch, 65 + k);
    EXPECT_EQ(abc->GetGlyph(k + 1)->w, k) << "the frame";
    EXPECT_EQ(abc->GetGlyph(k + 1)->h, 4);
    // The strip of 18 pixels holds three frames, so 18 / 3 = 6, and the separation of 2 makes 8.
    EXPECT_EQ(abc->GetGlyph(k + 1)->shift, 8) << "the sprite's width and the separation";
  }
  EXPECT_EQ(abc->GetGlyph(0)->shift, 8);
  EXPECT_EQ(abc->GetFirst(), 32);
  // The highest character is 67, but the expected value is 36, equal to the first character plus
  // the glyph count, 32 + 4. It cannot serve as an upper bound for characters.
  EXPECT_EQ(abc->GetLast(), 36);
  EXPECT_EQ(abc->GetLineHeight(), 4);

  // Two characters on a five-frame sprite: a, b and the appended space.
  const CFontCV* ab = Font_Get(Font_AddSpriteExt(kSprite, "ab", true, 3));
  ASSERT_EQ(ab->GetGlyphCount(), 3);
  EXPECT_EQ(ab->GetGlyph(0)->shift, ab->GetGlyph(1)->shift);
  // A map longer than the frames keeps as many characters as frames; a
  // space among them is not appended again.
  const CFontCV* cut = Font_Get(Font_AddSpriteExt(kSmallSprite, "p q r s t", false, 0));
  // The map has nine characters and the sprite three frames, so only "p q" is kept: p on frame 0,
  // the space on 1 and q on 2.
  ASSERT_EQ(cut->GetGlyphCount(), 3);
  EXPECT_EQ(cut->GetGlyph(0)->ch, 32);
  EXPECT_EQ(cut->GetGlyph(0)->w, 1) << "the space is the map's own, on frame 1";
  // UTF-8 characters of the map.
  const CFontCV* wide = Font_Get(Font_AddSpriteExt(kSmallSprite, "\xc3\xa9\xe2\x82\xac", false, 0));
  // The five bytes are two characters, U+00E9 and U+20AC, and the space is added to them. Counting
  // bytes would run past the three frames.
  ASSERT_EQ(wide->GetGlyphCount(), 3);
  EXPECT_EQ(wide->GetGlyph(1)->ch, 0xE9);
  EXPECT_EQ(wide->GetGlyph(2)->ch, 0x20AC);
  // An empty map: only the space, as wide as a frame.
  const CFontCV* empty = Font_Get(Font_AddSpriteExt(kSmallSprite, "", false, 1));
  ASSERT_EQ(empty->GetGlyphCount(), 1);
  // The frame's width of 6 and the separation of 1.
  EXPECT_EQ(empty->GetGlyph(0)->shift, 7);
}

}  // namespace
