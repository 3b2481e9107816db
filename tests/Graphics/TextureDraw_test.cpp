// Textured quads: where each routine puts its corners (origin, scale,
// crop offsets, rotation thresholds), the texture coordinates, the corner
// colours and alpha bytes, and the tiles of the tiled routines.
#include <cmath>

#include "Files/Graphics/Graphics_TextureDraw.h"
#include "GraphicsTest.h"

namespace {
class TextureDrawTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    const std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
    m_page = GR_Texture_CreateFromBitmap(32, 32, white.data(), 32 * 32 * 4);
    // A 20 x 18 rectangle at (2, 3) of the page, cropped out of a 32 x 32
    // image at offset (4, 6).
    m_entry = {2, 3, 20, 18, 4, 6, 20, 18, 32, 32, static_cast<int16_t>(m_page)};
    device().ClearLog();
  }

  std::vector<TexturedVertex> Flushed() {
    return FlushDrawn();
  }

  int32_t m_page = -1;
  TPageEntry m_entry{};
};

TEST_F(TextureDrawTest, AnEntryIsPlacedByItsCropOffsetFromTheOrigin) {
  ASSERT_TRUE(GR_TPE_Draw(&m_entry, 16, 16, 100, 100, 1, 1, 0, 0xFFFFFF, 1));
  std::vector<TexturedVertex> v = Flushed();
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BR, BR, BL, TL.
  EXPECT_EQ(v[0].x, 88.0f);
  EXPECT_EQ(v[0].y, 90.0f);
  EXPECT_EQ(v[2].x, 108.0f);
  EXPECT_EQ(v[2].y, 108.0f);
  EXPECT_EQ(v[4].x, 88.0f);
  EXPECT_EQ(v[4].y, 108.0f);
  EXPECT_EQ(v[5].x, v[0].x);
  EXPECT_EQ(v[0].u, 2.0f / 32);
  EXPECT_EQ(v[0].v, 3.0f / 32);
  EXPECT_EQ(v[2].u, 22.0f / 32);
  EXPECT_EQ(v[2].v, 21.0f / 32);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);

  // A mirrored scale turns the quad about the drawing point.
  GR_TPE_Draw(&m_entry, 16, 16, 100, 100, -1, 1, 0, 0xFFFFFF, 1);
  v = Flushed();
  EXPECT_EQ(v[0].x, 112.0f);
  EXPECT_EQ(v[1].x, 92.0f);
}

TEST_F(TextureDrawTest, OnlyTheStretchedRoutineTurnsForTheSmallestAngles) {
  GR_TPE_Draw(&m_entry, 0, 0, 0, 0, 1, 1, 0.0005f, 0xFFFFFF, 1);
  std::vector<TexturedVertex> plain = Flushed();
  EXPECT_EQ(plain[0].y, plain[1].y);
  GR_TPE_DrawStretched(&m_entry, 0, 0, 32, 32, 0, 0, 1, 1, 0.0005f, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  std::vector<TexturedVertex> turned = Flushed();
  ASSERT_EQ(turned.size(), 6u);
  EXPECT_NE(turned[0].y, turned[1].y);
  // Counter-clockwise on the y-down screen: the right edge goes up.
  EXPECT_LT(turned[1].y, turned[0].y);
}

TEST_F(TextureDrawTest, APartStartingInTheCroppedBorderMovesTheDrawingPoint) {
  // The part from (0, 6) of the full image: its first four columns are
  // cropped away, so drawing starts four scaled pixels to the right.
  ASSERT_TRUE(GR_TPE_DrawPart(&m_entry, 0, 6, 10, 5, 50, 60, 2, 1, 0, 0xFFFFFF, 1));
  std::vector<TexturedVertex> v = Flushed();
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BL, TR, BR, BL.
  EXPECT_EQ(v[0].x, 58.0f);
  EXPECT_EQ(v[0].y, 60.0f);
  EXPECT_EQ(v[1].x, 58.0f + 6 * 2);
  EXPECT_EQ(v[2].y, 65.0f);
  EXPECT_EQ(v[3].x, v[1].x);
  EXPECT_EQ(v[4].y, 65.0f);
  EXPECT_EQ(v[0].u, 2.0f / 32);
  EXPECT_EQ(v[1].u, 8.0f / 32);
  // A part wholly inside the cropped border draws nothing but succeeds.
  EXPECT_TRUE(GR_TPE_DrawPart(&m_entry, 0, 0, 3, 3, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(Flushed().empty());
}

TEST_F(TextureDrawTest, AlphaBytesAreTruncatedOrRoundedByRoutine) {
  GR_Texture_Draw(m_page, 0, 0, 0, 0, 1, 1, 0, 0x102030, 0.5f);
  std::vector<TexturedVertex> v = Flushed();
  EXPECT_EQ(v[0].colour, 0x7F102030u);
  GR_TPE_DrawStretched(&m_entry, 4, 6, 8, 8, 0, 0, 1, 1, 0, 0x102030, 0x405060, 0x708090, 0xA0B0C0, 0.5f);
  v = Flushed();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].colour, 0x80102030u);
  EXPECT_EQ(v[1].colour, 0x80405060u);
  EXPECT_EQ(v[2].colour, 0x80708090u);
  EXPECT_EQ(v[4].colour, 0x80A0B0C0u);
}

TEST_F(TextureDrawTest, CornerIdsMarkEachCornersRedAndBlue) {
  GR_SetCornerIds(true);
  GR_TPE_Draw(&m_entry, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  std::vector<TexturedVertex> v = Flushed();
  EXPECT_EQ(v[0].colour, 0xFFFEFFFEu);  // TL: neither bit
  EXPECT_EQ(v[1].colour, 0xFFFEFFFFu);  // TR: red
  EXPECT_EQ(v[2].colour, 0xFFFFFFFEu);  // BR: blue
  EXPECT_EQ(v[4].colour, 0xFFFFFFFFu);  // BL: both
  GR_TPE_DrawStretched(&m_entry, 4, 6, 8, 8, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
  v = Flushed();
  EXPECT_EQ(v[0].colour, 0xFF000000u);
  EXPECT_EQ(v[1].colour, 0xFF000001u);
  EXPECT_EQ(v[2].colour, 0xFF010000u);
  EXPECT_EQ(v[4].colour, 0xFF010001u);
}

TEST_F(TextureDrawTest, AnEmptyTextureEntryBecomesEightByEight) {
  TextureD3D* t = GR_Texture_Get(m_page);
  int32_t id = GR_Texture_CreateFromDevice(t, 0, 0);
  ASSERT_TRUE(GR_Texture_Draw(id, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
  std::vector<TexturedVertex> v = Flushed();
  EXPECT_EQ(v[2].x, 18.0f);
  EXPECT_EQ(v[2].u, 1.0f);
  TextureEntry* e = GR_Texture_GetEntry(id);
  EXPECT_EQ(e->width, 8);
  EXPECT_EQ(e->texelWidth, 0.125f);
  e->texture = nullptr;  // the device texture is the page's
  e->inUse = 0;
}

TEST_F(TextureDrawTest, SimpleDrawsUseTheDrawAlpha) {
  Draw_SetAlpha(0.25);
  GR_Texture_DrawSimple(m_page, 5, 6);
  std::vector<TexturedVertex> v = Flushed();
  EXPECT_EQ(v[0].colour, 0x3FFFFFFFu);
  EXPECT_EQ(v[2].x, 37.0f);
  GR_TPE_DrawSimple(&m_entry, 5, 6);
  v = Flushed();
  EXPECT_EQ(v[0].x, 9.0f);
  EXPECT_EQ(v[2].y, 30.0f);
}

TEST_F(TextureDrawTest, TilesStartOnTheGridThroughThePositionBeforeTheArea) {
  // Tiles of 32 through x = 70 over an area from 0 to 100.
  ASSERT_TRUE(GR_Texture_DrawTiled(m_page, 0, 0, 70, 10, 1, 1, true, false, 0, 0, 100, 50, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 4u) << "each tile is a fan of its own";
  const float starts[4] = {-26, 6, 38, 70};
  for (size_t i = 0; i < 4; ++i) {
    std::vector<TexturedVertex> v = DrawnVertices(i);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].x, starts[i]) << i;
    EXPECT_EQ(v[0].y, 10.0f) << i;
  }
  device().ClearLog();
  EXPECT_FALSE(GR_Texture_DrawTiled(m_page, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 100, 100, 0, 1));
  EXPECT_FALSE(GR_Texture_DrawTiled(-1, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 100, 100, 0, 1));
  EXPECT_TRUE(Flushed().empty());
}

TEST_F(TextureDrawTest, TheFirstTileIsTheFirstToReachAnAreaThatStartsBetweenPixels) {
  // Tiles of 32 through x = 0: the one from 0 to 32 ends before 32.4, so
  // the first column is at 32; an area starting at 31.6 still needs it.
  const struct {
    float areaLeft, firstColumn;
    size_t columns;
  } kCases[] = {{32.4f, 32.0f, 3}, {31.6f, 0.0f, 4}, {1e30f, 0.0f, 0}};
  for (const auto& c : kCases) {
    ASSERT_TRUE(GR_Texture_DrawTiled(m_page, 0, 0, 0, 10, 1, 1, true, false, c.areaLeft, 0, 100 - c.areaLeft, 50,
                                     0xFFFFFF, 1));
    GR_Batch_Flush();
    EXPECT_EQ(device().draws.size(), c.columns) << c.areaLeft;
    if (!device().draws.empty()) {
      EXPECT_EQ(DrawnVertices(0)[0].x, c.firstColumn) << c.areaLeft;
    }
    device().ClearLog();
  }
}

TEST_F(TextureDrawTest, PageTilesCoverTheViewWithTwoTilesToSpare) {
  const std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
  int32_t page = GR_Texture_CreateFromBitmap(64, 64, white.data(), 64 * 64 * 4);
  TPageEntry e = {0, 0, 64, 64, 0, 0, 64, 64, 64, 64, static_cast<int16_t>(page)};
  GR_SetCullViewport(0, 0, 640, 480, 0);
  ASSERT_TRUE(GR_TPE_DrawTiled(&e, 0, 0, 10, 20, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  std::vector<TexturedVertex> v = Flushed();
  ASSERT_EQ(v.size(), 12u * 10 * 6);
  // BL, TL, TR, TR, BR, BL; the first tile starts one tile before the view.
  EXPECT_EQ(v[1].x, 10.0f - 64);
  EXPECT_EQ(v[1].y, 20.0f - 64);
  EXPECT_EQ(v[0].y, 20.0f);
  EXPECT_FALSE(GR_TPE_DrawTiled(&e, 0, 0, 0, 0, 0, 1, true, true, 0, 0, 0, 0, 0, 1));
  EXPECT_FALSE(GR_TPE_DrawTiled(nullptr, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0, 1));
  EXPECT_TRUE(Flushed().empty());
  // Tiling neither way draws the entry once.
  EXPECT_TRUE(GR_TPE_DrawTiled(&e, 0, 0, 5, 5, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_EQ(Flushed().size(), 6u);
}

TEST_F(TextureDrawTest, EntriesWhosePageIsNoTextureDrawNothing) {
  TPageEntry stale = m_entry;
  stale.texturePage = 999;
  EXPECT_FALSE(GR_TPE_Draw(&stale, 0, 0, 0, 0, 1, 1, 0, 0, 1));
  EXPECT_FALSE(GR_TPE_Draw(nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1));
  EXPECT_FALSE(GR_Texture_Draw(-1, 0, 0, 0, 0, 1, 1, 0, 0, 1));
  EXPECT_FALSE(GR_TPE_DrawPos(&stale, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1));
  EXPECT_TRUE(Flushed().empty());
  // Free corners: the stored rectangle's coordinates on them as given.
  ASSERT_TRUE(GR_TPE_DrawPos(&m_entry, 0, 0, 10, 1, 11, 12, -1, 9, 0xFFFFFF, 1));
  std::vector<TexturedVertex> v = Flushed();
  EXPECT_EQ(v[2].x, 11.0f);
  EXPECT_EQ(v[4].x, -1.0f);
  EXPECT_EQ(v[4].u, 2.0f / 32);
}
}  // namespace
