// The draw colour and alpha, colour words, the shared corner records and
// the draw depth.
#include <cmath>
#include <limits>

#include "Files/Graphics/Graphics_TextureDraw.h"
#include "GraphicsTest.h"

namespace {
using DrawStateTest = GraphicsTest;

// The alpha is held to 0..1 and scaled by 255 with the fraction dropped, so 0.5 gives 127.5 and
// then 0x7F. The word's own top byte, 0xAB here, is replaced, and a NaN counts as 0.
TEST_F(DrawStateTest, ColourWordsTakeTheAlphaByteOnTop) {
  const struct {
    double alpha;
    uint32_t word;
  } kCases[] = {{1.0, 0xFF123456u},  {0.5, 0x7F123456u}, {0.0, 0x00123456u}, {1.01, 0xFF123456u},
                {-0.1, 0x00123456u}, {100, 0xFF123456u}, {std::numeric_limits<double>::quiet_NaN(), 0x00123456u}};
  for (const auto& c : kCases) EXPECT_EQ(GR_ColourWithAlpha(0xAB123456u, c.alpha), c.word) << c.alpha;
}

TEST_F(DrawStateTest, TheDrawAlphaIsTheColourWordsTopByte) {
  EXPECT_EQ(Draw_GetColour(), 0xFF000000u);
  Draw_SetAlpha(0.5);
  // The 0xFF top byte passed here is ignored: the alpha set before it stays, so the word reads
  // back with 0x7F.
  Draw_SetColour(0xFF112233u);
  EXPECT_EQ(Draw_GetColour(), 0x7F112233u);
  Draw_SetAlpha(2.0);
  EXPECT_EQ(Draw_GetColour(), 0xFF112233u);
  EXPECT_EQ(Draw_GetAlpha(), 1.0f);
  // Unlike Draw_SetColour, this takes the alpha from the word as well: 0x40 is 64, hence 64/255.
  Draw_SetDefaultColour(0x40FFFFFFu);
  EXPECT_EQ(Draw_GetColour(), 0x40FFFFFFu);
  EXPECT_EQ(Draw_GetAlpha(), 64.0f / 255.0f);
}

TEST_F(DrawStateTest, CornerRecordsAreSharedAndWhiteIsKeptAcrossColours) {
  const GRCornerColours* white = GR_MakeCornerColours(0xFFFFFF, 0.5);
  EXPECT_EQ(white->c[0], 0x7FFFFFFFu);
  const GRCornerColours* red = GR_MakeCornerColours(0x0000FF, 0.5);
  EXPECT_NE(red, white);
  EXPECT_EQ(red->c[3], 0x7F0000FFu);
  EXPECT_EQ(GR_MakeCornerColours(0x00FF00, 1.0), red) << "one shared record for every other colour";
  // Back to white with the same alpha: the white record as it was.
  EXPECT_EQ(GR_MakeCornerColours(0xFFFFFF, 0.50001), white);
  EXPECT_EQ(white->c[0], 0x7FFFFFFFu);
  // The white record is rewritten in place, so the pointer taken at the start sees the new alpha
  // byte.
  GR_MakeCornerColours(0xFFFFFF, 1.0);
  EXPECT_EQ(white->c[0], 0xFFFFFFFFu);
}

TEST_F(DrawStateTest, TheDepthIsClampedToSixteenThousand) {
  const struct {
    float in, out;
  } kCases[] = {{20000, 16000}, {-20000, -16000}, {15999.5f, 15999.5f}, {0, 0}};
  for (const auto& c : kCases) {
    Draw_SetDepth(c.in);
    EXPECT_EQ(Draw_GetDepth(), c.out) << c.in;
  }
  // Quads take it as their z.
  Draw_SetDepth(-12);
  const uint32_t white = 0xFFFFFFFFu;
  int32_t id = GR_Texture_CreateFromBitmap(1, 1, &white, 4);
  GR_Texture_DrawSimple(id, 0, 0);
  GR_Batch_Flush();
  // With nothing drawn the index would wrap to a huge value and DrawnVertices would return an
  // empty list, which the assertion below catches.
  std::vector<TexturedVertex> v = DrawnVertices(device().draws.size() - 1);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].z, -12.0f);
}
}  // namespace
