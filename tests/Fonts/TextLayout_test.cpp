// Text layout on a font of the data file whose glyphs all advance 5 pixels
// (W 12): the line splitting at CR, LF and under a width limit, the
// measures, alignment, and where each line's glyph quads land.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Base/Common_TimingBars.h"
#include "Files/Debug/Debug_Eval.h"
#include "FontTest.h"

namespace {

const std::string kChars = " .#\\0123456789abcdefghijklmnopqrstuvwxyzAB";

class TextLayoutTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    ASSERT_TRUE(LoadFonts(PageChunks() + ", " +
                          FontChunk(Glyphs(kChars, {{'W', R"("x": 40, "y": 20, "w": 10, "h": 9, "shift": 12)"}}))));
    GR_Text_SetFont(0);
    ASSERT_EQ(GR_Text_GetFont(), 0);
    device().ClearLog();
  }

  // The left and top of each glyph quad drawn.
  std::vector<std::pair<float, float>> Corners() {
    std::vector<std::pair<float, float>> out;
    const std::vector<TexturedVertex> v = Drawn();
    for (size_t i = 0; i + 5 < v.size(); i += 6) out.emplace_back(v[i].x, v[i].y);
    return out;
  }
};

using Lines_t = std::vector<std::string>;

TEST_F(TextLayoutTest, LineBreaksWithoutALimit) {
  const struct {
    const char* text;
    Lines_t lines;
  } kCases[] = {
      {"A\r\nB", {"A", "B"}},      {"A\n\rB", {"A", "B"}},        {"A\nB", {"A", "B"}},
      {"A\rB", {"A", "B"}},        {"A\n\nB", {"A", "", "B"}},    {"A\r\rB", {"A", "", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}}, {"A\n", {"A"}},             {"\nA", {"", "A"}},
      {"", {}},                    {"  a b  ", {"  a b  "}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(Lines(c.text, -1), c.lines);
    EXPECT_EQ(Lines(c.text, 10000000), c.lines) << "this width is no limit either";
  }
  EXPECT_EQ(Lines(nullptr, -1), Lines_t{});
}

TEST_F(TextLayoutTest, LineBreaksUnderAWidthLimit) {
  const struct {
    const char* text;
    int32_t width;
    Lines_t lines;
  } kCases[] = {
      // A break inside a word moves back to the last space, which is cut.
      {"abc defgh", 30, {"abc", "defgh"}},
      {"aaa bbb", 20, {"aaa", "bbb"}},
      // A word wider than the limit stays whole on its own line.
      {"aaaaaaa bb", 20, {"aaaaaaa", "bb"}},
      {"bb aaaaaaa cc", 20, {"bb", "aaaaaaa", "cc"}},
      // The break falls on the first of the spaces: the others lead the
      // next line, skipped only while its break is sought.
      {"aaaa   bb", 20, {"aaaa", "  bb"}},
      // White space before a break is cut; the spaces after it make a line
      // of nothing but white space, which becomes empty.
      {"ab cd   ", 25, {"ab cd", ""}},
      // CR and LF still break, and a CR LF pair is one break.
      {"ab\r\ncd", 100, {"ab", "cd"}},
      {"ab\n\ncd", 100, {"ab", "", "cd"}},
      {"abcdef", 27, {"abcdef"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(Lines(c.text, c.width), c.lines);
  }
  EXPECT_EQ(m_console.text, "");
}

TEST_F(TextLayoutTest, ATextTooNarrowForOneCharacterKeepsTheLinesBeforeIt) {
  EXPECT_EQ(Lines("abc", 3), Lines_t{});
  EXPECT_NE(m_console.text.find("string \"abc\" with width 3 - unable to fit\ncallstack - "), std::string::npos)
      << m_console.text;
  m_console.text.clear();
  EXPECT_EQ(Lines("ab\nW", 10), Lines_t{"ab"}) << "W advances 12";
  EXPECT_NE(m_console.text.find("with width 10 - unable to fit"), std::string::npos);
}

TEST_F(TextLayoutTest, OlderDataBreaksLinesAtHashSigns) {
  ScopedSwitch dataVersion2(g_DataVersion2, false);
  EXPECT_EQ(Lines("a#b", -1), (Lines_t{"a", "b"}));
  EXPECT_EQ(Lines("a\\#b", -1), Lines_t{"a#b"});
  dataVersion2.Set(true);
  EXPECT_EQ(Lines("a#b", -1), Lines_t{"a#b"});
}

TEST_F(TextLayoutTest, Measures) {
  const struct {
    const char* text;
    int32_t separation, width;
    int32_t expectWidth, expectHeight;
  } kCases[] = {
      {"", -1, -1, 0, 0},
      {"abc", -1, -1, 15, 9},
      {"ab\ncde", -1, -1, 15, 18},
      {"a\nb", 20, -1, 5, 29},
      {"abc defgh", -1, 30, 25, 18},
      {"W a", -1, -1, 22, 9},
      {"  bb", -1, -1, 20, 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(GR_Text_Width(c.text, c.width), c.expectWidth);
    EXPECT_EQ(GR_Text_Height(c.text, c.separation, c.width), c.expectHeight);
  }
  // The builtins measure a value's printed text.
  RValue out = RValue_MakeReal(0);
  std::string error;
  ASSERT_TRUE(Debug_Evaluate("string_width(123)", &out, &error)) << error;
  EXPECT_EQ(out.real, 15);
  ASSERT_TRUE(Debug_Evaluate("string_height_ext(\"a\\nb\", 20, -1)", &out, &error)) << error;
  EXPECT_EQ(out.real, 29);
  ASSERT_TRUE(Debug_Evaluate("string_width_ext(\"abc defgh\", 0, 30)", &out, &error)) << error;
  EXPECT_EQ(out.real, 25);
}

TEST_F(TextLayoutTest, GlyphQuadsTheirTextureRectanglesAndKerning) {
  ASSERT_TRUE(LoadFonts(PageChunks() + ", " +
                        FontChunk(Glyphs("A", {{'V', R"("x": 12, "y": 22, "w": 4, "h": 9, "shift": 5, "offset": 1,
                                                  "kerning": [[65, -2], [66, 3]])"}}))));
  CFontCV* font = Font_Get(0);
  ASSERT_NE(font, nullptr);
  const uint32_t text[] = {'A', 'V', 1, 'V', 0};
  font->DrawText(100, 50, text, 0x123456, 1.0f);
  const std::vector<TexturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), 18u) << "the character without a glyph draws nothing";
  // A's box (6, 0) on the entry at (4, 8) of the 64 x 64 page, grown by a
  // pixel on every side: TL, TR, BR, BR, BL, TL.
  EXPECT_EQ(v[0].x, 100.0f);
  EXPECT_EQ(v[0].y, 49.0f);
  EXPECT_EQ(v[2].x, 106.0f);
  EXPECT_EQ(v[2].y, 60.0f);
  EXPECT_EQ(v[0].u, 9.0f / 64);
  EXPECT_EQ(v[0].v, 7.0f / 64);
  EXPECT_EQ(v[2].u, 15.0f / 64);
  EXPECT_EQ(v[2].v, 18.0f / 64);
  EXPECT_EQ(v[4].x, 100.0f);
  EXPECT_EQ(v[4].y, 60.0f);
  EXPECT_EQ(v[0].colour, 0xFF123456u);
  // V after A: the pen moved by A's advance and the pair's -2.
  EXPECT_EQ(v[6].x, 103.0f);
  EXPECT_EQ(v[6].u, 15.0f / 64);
  // The character without a glyph neither advances nor keeps the pair.
  EXPECT_EQ(v[12].x, 108.0f);

  EXPECT_EQ(CFontCV::FindKerning(66, font->FindGlyph('V'))->amount, 3);
  EXPECT_EQ(CFontCV::FindKerning(67, font->FindGlyph('V')), nullptr);
  EXPECT_EQ(CFontCV::FindKerning(65, font->FindGlyph('A')), nullptr);
}

TEST_F(TextLayoutTest, AMissingCharacterDrawsThePlaceholderWhenTheFontHasIt) {
  CFontCV* font = Font_Get(0);
  EXPECT_EQ(font->FindGlyph(0x263A), nullptr);
  ASSERT_TRUE(LoadFonts(PageChunks() + ", " +
                        FontChunk(Glyphs("a", {{9647, R"("x": 30, "y": 30, "w": 6, "h": 9, "shift": 8)"}}))));
  font = Font_Get(0);
  const FontGlyph* g = font->FindGlyph(0x263A);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ch, 9647);
  const uint32_t text[] = {0x263A, 'a', 0};
  EXPECT_EQ(font->GetTextWidth(text), 13);
}

TEST_F(TextLayoutTest, WidthsTruncateAfterEachGlyph) {
  ASSERT_TRUE(LoadFonts(PageChunks() + ", " + FontChunk(Glyphs("abc"), R"("xscale": 1.5)")));
  const uint32_t text[] = {'a', 'b', 'c', 0};
  EXPECT_EQ(Font_Get(0)->GetTextWidth(text), 21) << "7, 14, 21 rather than 22.5";
  EXPECT_EQ(Font_Get(0)->GetTextWidth(nullptr), 0);
}

TEST_F(TextLayoutTest, HorizontalAndVerticalAlignment) {
  // "abc" is 15 wide; two lines 20 apart.
  const struct {
    int32_t halign, valign;
    float plainLeft, plainTop, turnedLeft, turnedTop;
  } kCases[] = {
      {0, 0, 100, 49, 100, 48},
      {1, 0, 93, 49, 85, 48},
      {2, 0, 85, 49, 70, 48},
      {0, 1, 100, 29, 100, 8},
      {0, 2, 100, 9, 100, -32},
      {5, 7, 100, 49, 100, 48},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.halign) + ", " + std::to_string(c.valign));
    GR_Text_SetHAlign(c.halign);
    GR_Text_SetVAlign(c.valign);
    EXPECT_EQ(GR_Text_GetHAlign(), c.halign > 2 ? 0 : c.halign);
    EXPECT_EQ(GR_Text_GetVAlign(), c.valign > 2 ? 0 : c.valign);
    GR_Text_Draw(100, 50, "abc\nabc", 20, -1);
    std::vector<std::pair<float, float>> plain = Corners();
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain[0].first, c.plainLeft);
    EXPECT_EQ(plain[0].second, c.plainTop);
    EXPECT_EQ(plain[3].second, c.plainTop + 20) << "the second line";
    // Scaled by 2, unrotated: the offset is -7.5 x 2 for centring.
    GR_Text_DrawTransformed(100, 50, "abc\nabc", 20, -1, 2, 2, 0);
    std::vector<std::pair<float, float>> turned = Corners();
    ASSERT_EQ(turned.size(), 6u);
    EXPECT_EQ(turned[0].first, c.turnedLeft);
    EXPECT_EQ(turned[0].second, c.turnedTop);
    EXPECT_EQ(turned[3].second, c.turnedTop + 40);
  }
}

TEST_F(TextLayoutTest, EmptyLinesKeepTheirPlace) {
  GR_Text_Draw(0, 0, "a\n\nb", -1, -1);
  std::vector<std::pair<float, float>> corners = Corners();
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_EQ(corners[1].second - corners[0].second, 18.0f) << "two line heights of 9";
}

TEST_F(TextLayoutTest, AlphaBytesAndCornerIds) {
  const uint32_t text[] = {'a', 0};
  const struct {
    float alpha;
    uint32_t top;
  } kCases[] = {{1.5f, 255}, {-0.2f, 0}, {0.5f, 127}, {1.0f, 255}};
  for (const auto& c : kCases) {
    Font_Get(0)->DrawText(0, 0, text, 0xFFFFFF, c.alpha);
    EXPECT_EQ(Drawn()[0].colour >> 24, c.top) << c.alpha;
  }
  GR_SetCornerIds(true);
  Font_Get(0)->DrawText(0, 0, text, 0xFFFFFF, 1.0f);
  const std::vector<TexturedVertex> v = Drawn();
  GR_SetCornerIds(false);
  // TL, TR, BR, BR, BL.
  EXPECT_EQ(v[0].colour & 0x10001u, 0u);
  EXPECT_EQ(v[1].colour & 0x10001u, 0x1u);
  EXPECT_EQ(v[2].colour & 0x10001u, 0x10000u);
  EXPECT_EQ(v[4].colour & 0x10001u, 0x10001u);
}

TEST_F(TextLayoutTest, TheAscenderOffsetRaisesTheText) {
  const uint32_t text[] = {'a', 0};
  float tops[2];
  for (int i = 0; i < 2; ++i) {
    const std::string ascender = i ? R"("ascender": 4, "yscale": 2)" : R"("yscale": 2)";
    ASSERT_TRUE(LoadFonts(PageChunks() + ", " + FontChunk(Glyphs("a"), ascender), 17));
    Font_Get(0)->DrawText(0, 50, text, 0xFFFFFF, 1.0f);
    tops[i] = Drawn()[0].y;
  }
  EXPECT_EQ(tops[0] - tops[1], 8.0f);
}

TEST_F(TextLayoutTest, TheSmallestAnglesDrawUnturned) {
  const uint32_t text[] = {'a', 'b', 0};
  CFontCV* font = Font_Get(0);
  font->DrawTextTransformed(10, 20, text, 1, 1, 0.0005f, 0xFFFFFF, 1.0f);
  const std::vector<TexturedVertex> flat = Drawn();
  font->DrawTextTransformed(10, 20, text, 1, 1, 0.002f, 0xFFFFFF, 1.0f);
  const std::vector<TexturedVertex> turned = Drawn();
  ASSERT_EQ(flat.size(), 12u);
  ASSERT_EQ(turned.size(), 12u);
  EXPECT_EQ(flat[0].y, flat[1].y);
  EXPECT_NE(turned[0].y, turned[1].y);
  for (size_t i = 0; i < flat.size(); ++i) {
    EXPECT_NEAR(flat[i].x, turned[i].x, 0.01) << i;
    EXPECT_NEAR(flat[i].y, turned[i].y, 0.01) << i;
  }
  // A quarter turn: the text runs up the screen.
  font->DrawTextTransformed(10, 20, text, 1, 1, 90, 0xFFFFFF, 1.0f);
  const std::vector<TexturedVertex> up = Drawn();
  EXPECT_NEAR(up[0].x, 9, 1e-4);  // one pixel of border across the text
  EXPECT_NEAR(up[0].y, 20, 1e-4);
  EXPECT_NEAR(up[1].y, 14, 1e-4);  // the top edge, 6 long, runs upward
  EXPECT_NEAR(up[4].x, 20, 1e-4);  // the left edge, 11 long, runs right
  EXPECT_NEAR(up[6].y, 15, 1e-4);  // b one advance further up
}

TEST_F(TextLayoutTest, TheColourFormsShadeAcrossTheLine) {
  const uint32_t c1 = 0x0000FF, c2 = 0x00FF00, c3 = 0xFF0000, c4 = 0xFFFFFF;
  GR_Text_DrawColour(0, 0, "ab", -1, -1, c1, c2, c3, c4, 1.0f);
  const std::vector<TexturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), 12u);
  const uint32_t half12 = Colour_Merge(c1, c2, 0.5), half43 = Colour_Merge(c4, c3, 0.5);
  const uint32_t expected[2][4] = {{c1, half12, half43, c4}, {half12, c2, c3, half43}};
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(v[6 * g].colour, expected[g][0] | 0xFF000000u);
    EXPECT_EQ(v[6 * g + 1].colour, expected[g][1] | 0xFF000000u);
    EXPECT_EQ(v[6 * g + 2].colour, expected[g][2] | 0xFF000000u);
    EXPECT_EQ(v[6 * g + 4].colour, expected[g][3] | 0xFF000000u);
  }
  // Scaled and turned, the line still ends in the second colours.
  GR_Text_DrawTransformedColour(0, 0, "ab", -1, -1, 3, 2, 30, c1, c2, c3, c4, 1.0f);
  const std::vector<TexturedVertex> t = Drawn();
  ASSERT_EQ(t.size(), 12u);
  EXPECT_EQ(t[1].colour, half12 | 0xFF000000u);
  EXPECT_EQ(t[7].colour, c2 | 0xFF000000u);
  EXPECT_EQ(t[8].colour, c3 | 0xFF000000u);
}

TEST_F(TextLayoutTest, TheDrawBuiltinsDrawAValuesPrintedText) {
  const struct {
    const char* call;
    size_t glyphs;
  } kCases[] = {
      {"draw_text(0, 0, 3)", 1},
      {"draw_text(0, 0, 2.5)", 4},  // 2.50
      {"draw_text(0, 0, [1, 2])", 4},  // "[ 1,2 ]": brackets and commas have no glyphs here
      {"draw_text_ext(0, 0, \"abc defgh\", -1, 30)", 8},
      {"draw_text_colour(0, 0, \"ab\", 255, 255, 255, 255, 1)", 2},
      {"draw_text_color(0, 0, \"ab\", 255, 255, 255, 255, 1)", 2},
      {"draw_text_transformed(0, 0, \"ab\", 2, 2, 45)", 2},
      {"draw_text_ext_transformed_colour(0, 0, \"a b\", 20, 100, 1, 1, 0, 0, 0, 0, 0, 1)", 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.call);
    RValue out = RValue_MakeReal(0);
    std::string error;
    ASSERT_TRUE(Debug_Evaluate(c.call, &out, &error)) << error;
    EXPECT_EQ(RValue_Kind(&out), static_cast<uint32_t>(RVK_UNDEFINED));
    EXPECT_EQ(Drawn().size(), 6 * c.glyphs);
  }
}

// A clock that moves on at every reading.
int64_t TickingClock() {
  static int64_t now = 0;
  return ++now;
}

// Plain and transformed text each show as one "Text" bar of the frame's
// timing, closed when the text is drawn; the coloured forms open none.
TEST_F(TextLayoutTest, PlainAndTransformedTextAreTimedAsText) {
  struct ClockScope {
    ClockScope() { TimingBars_SetClock(TickingClock); }
    ~ClockScope() { TimingBars_SetClock(nullptr); }
  } clock;
  const struct {
    const char* call;
    int32_t bars;
  } kCases[] = {
      {"draw_text(0, 0, \"ab\")", 1},
      {"draw_text_ext(0, 0, \"ab\", -1, -1)", 1},
      {"draw_text_transformed(0, 0, \"ab\", 1, 1, 0)", 1},
      {"draw_text_ext_transformed(0, 0, \"ab\", -1, -1, 1, 1, 0)", 1},
      {"draw_text_colour(0, 0, \"ab\", 0, 0, 0, 0, 1)", 0},
      {"draw_text_transformed_colour(0, 0, \"ab\", 1, 1, 0, 0, 0, 0, 0, 1)", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.call);
    TimingBars_BeginFrame();
    RValue out = RValue_MakeReal(0);
    std::string error;
    ASSERT_TRUE(Debug_Evaluate(c.call, &out, &error)) << error;
    int32_t bars = 0;
    for (int32_t i = 0; i < TimingBars_Count(); ++i) {
      const CTimingMarker* m = TimingBars_Get(i);
      if (std::strcmp(m->name, "Text") != 0) continue;
      ++bars;
      EXPECT_EQ(m->colour, 0xFFFF00u);
      EXPECT_GT(m->end, m->start) << "closed";
    }
    EXPECT_EQ(bars, c.bars);
    TimingBars_EndFrame();
  }
}

TEST_F(TextLayoutTest, AnInvalidFontFallsBackOnTheDefaultFont) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  CFontCV* font = GR_Text_ChooseFont();
  EXPECT_EQ(font, Font_Get(0));
  RValue out = RValue_MakeReal(0);
  std::string error;
  ASSERT_TRUE(Debug_Evaluate("draw_set_font(5)", &out, &error)) << error;
  ASSERT_TRUE(Debug_Evaluate("draw_get_font()", &out, &error)) << error;
  EXPECT_EQ(out.real, -1);
  GR_Text_SetFont(0);
  ASSERT_TRUE(Font_Delete(0));
  EXPECT_EQ(GR_Text_GetFont(), 0) << "the index is kept";
  CFontCV* fallback = GR_Text_ChooseFont();
  ASSERT_NE(fallback, nullptr);
  EXPECT_STREQ(fallback->GetFontName(), "debug");
  GR_Text_SetFont(0);
  EXPECT_EQ(GR_Text_GetFont(), -1);
  // The debug font draws from its own texture.
  GR_Text_Draw(0, 0, "ab", -1, -1);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].vertices.size(), 12 * sizeof(TexturedVertex));
  device().ClearLog();

  GR_Text_Reset();
  dataVersion2.Set(true);
  CFontCV* embedded = GR_Text_ChooseFont();
  EXPECT_STREQ(embedded->GetFontName(), "Roboto Mono");
  EXPECT_EQ(embedded->GetGlyphCount(), 96);
  EXPECT_EQ(embedded->GetFirst(), 32);
  EXPECT_EQ(embedded->GetLast(), 127);
  EXPECT_EQ(embedded->GetAntiAlias(), 2);
  EXPECT_EQ(embedded->GetCharacterSet(), 1);
  EXPECT_TRUE(GR_Texture_Exists(embedded->GetTPE()->texturePage));
  EXPECT_GT(GR_Text_Width("Hello", -1), 0);
  EXPECT_GE(embedded->GetLineHeight(), embedded->FindGlyph('g')->h);
}

}  // namespace
