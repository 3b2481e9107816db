// Reading texture rectangles back (clipped, the rest zero), writing pixel
// blocks into textures, the screen pixel and copies between textures.
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "GraphicsTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The numbered texture lets a pixel tell where it came from: a read or write that is off by one
// column or row shows up as a wrong value, not as a plausible colour. The alpha byte is FF
// throughout, so even pixel (0, 0) differs from the zero that marks a place outside the texture.
class ReadbackTest : public GraphicsTest {
 protected:
  // A 10 x 10 texture whose pixel (x, y) is 0xFF000000 | y << 8 | x.
  TextureD3D* Numbered() {
    std::vector<uint32_t> pixels(100);
    for (uint32_t y = 0; y < 10; ++y) {
      for (uint32_t x = 0; x < 10; ++x) pixels[y * 10 + x] = 0xFF000000u | y << 8 | x;
    }
    TextureD3D* t = TextureD3D_Create(10, 10, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
    // The texture owns this block from here on. It is filled before TextureD3D_Prepare, since the
    // tests compare what the device holds with these numbers.
    t->pixels = static_cast<uint8_t*>(QZ_ALLOC(10 * 10 * 4 + 16));
    std::memcpy(t->pixels, pixels.data(), 400);
    TextureD3D_Prepare(t, false, -1);
    return t;
  }
  // The width is the row length of the block, not of the texture it was read from. Copying with
  // memcpy puts no alignment demand on the byte block.
  static uint32_t At(const uint8_t* block, int32_t width, int32_t x, int32_t y) {
    uint32_t w;
    std::memcpy(&w, block + (size_t(y) * width + x) * 4, 4);
    return w;
  }
};

TEST_F(ReadbackTest, PixelsOutsideTheTextureReadAsZero) {
  TextureD3D* t = Numbered();
  uint8_t* block = GR_D3D_ReadTexture(t, -2, -2, 4, 4);
  ASSERT_NE(block, nullptr);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      // The block starts at texture position (-2, -2), so block pixel (3, 2) is texture pixel (1,
      // 0) and must read 0xFF000001, while the first two rows and columns lie outside.
      const uint32_t expected = x < 2 || y < 2 ? 0u : 0xFF000000u | uint32_t(y - 2) << 8 | uint32_t(x - 2);
      EXPECT_EQ(At(block, 4, x, y), expected) << x << "," << y;
    }
  }
  QZ_FREE(block);
  // The rectangle covers columns 8 to 11 and rows 9 to 11, of which only pixels (8, 9) and (9, 9)
  // exist. Block pixel (1, 0) is the latter; (2, 0) is column 10 and (0, 1) is row 10.
  block = GR_D3D_ReadTexture(t, 8, 9, 4, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(At(block, 4, 1, 0), 0xFF000909u);
  EXPECT_EQ(At(block, 4, 2, 0), 0u);
  EXPECT_EQ(At(block, 4, 0, 1), 0u);
  QZ_FREE(block);
  TextureD3D_Free(t);
}

TEST_F(ReadbackTest, RectanglesOutsideOrTooLargeGiveNothing) {
  TextureD3D* t = Numbered();
  // The first two rectangles just touch the texture: one starts at column 10, the other ends at
  // column -1. A size of 1 x 2^30 needs 2^32 bytes, which is 0 in 32 bits, and INT32_MAX - 1 plus
  // a width of 4 leaves the int32 range.
  const struct {
    int32_t x, y, w, h;
  } kCases[] = {{10, 0, 4, 4}, {-4, 0, 4, 4}, {0, 0, 0, 3}, {0, 0, -5, 3}, {0, 0, 1, 1 << 30}, {0, 0, 20000, 20000},
                {INT32_MAX - 1, 0, 4, 4}, {INT32_MIN + 1, 0, 4, 4}};
  for (const auto& c : kCases) {
    uint8_t* block = GR_D3D_ReadTexture(t, c.x, c.y, c.w, c.h);
    EXPECT_EQ(block, nullptr) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    QZ_FREE(block);
  }
  TextureD3D_Free(t);
}

TEST_F(ReadbackTest, AWrittenBlockChangesExactlyItsPixels) {
  TextureD3D* t = Numbered();
  const std::vector<uint32_t> block(16, 0xAABBCCDDu);
  IBuffer_SetSurfaceData(block.data(), t, 2, 3, 4, 4);
  int32_t w = 0, h = 0;
  const uint32_t* pixels = device().Pixels(t->device->texture, &w, &h);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 6;
      EXPECT_EQ(pixels[y * 10 + x], inside ? 0xAABBCCDDu : (0xFF000000u | uint32_t(y) << 8 | uint32_t(x))) << x << "," << y;
    }
  }
  // Clipped at the corner: only the part inside is written.
  std::vector<uint32_t> numbered(9);
  for (uint32_t i = 0; i < 9; ++i) numbered[i] = i;
  // The target columns are -1 to 1 and the rows 8 to 10, so the block's first column and last row
  // fall away. Its element 1 lands on (0, 8) and element 4 on (0, 9), which shows that clipping
  // also skips within the source rows.
  IBuffer_SetSurfaceData(numbered.data(), t, -1, 8, 3, 3);
  pixels = device().Pixels(t->device->texture, &w, &h);
  EXPECT_EQ(pixels[8 * 10 + 0], 1u);
  EXPECT_EQ(pixels[8 * 10 + 1], 2u);
  EXPECT_EQ(pixels[9 * 10 + 0], 4u);
  EXPECT_EQ(pixels[9 * 10 + 2], 0xFF000902u);
  TextureD3D_Free(t);
}

TEST_F(ReadbackTest, TheScreenPixelIsReadFromTheFrameTarget) {
  GR_Target_Set(0, TextureD3D_GetFrameTarget());
  GR_D3D_Clear(0xFF336699u, 1, 0, 1);
  EXPECT_EQ(GR_GetScreenPixel(3, 4), 0xFF336699u);
  EXPECT_EQ(GR_GetScreenPixel(-1, 4), 0u);
  uint8_t* rect = GR_ReadScreenRect(0, 0, 1, 1, 2, 2);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(At(rect, 2, 1, 1), 0xFF336699u);
  QZ_FREE(rect);
  GR_Target_Set(0, nullptr);
}

TEST_F(ReadbackTest, ACopyDrawsTheSourceRectangleAndRestoresTheMatrices) {
  TextureD3D* source = Numbered();
  TextureD3D* target = TextureD3D_Create(20, 16, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
  float before[GR_MATRIX_COUNT][16];
  std::memcpy(before, GR_Matrix_GetBlock(), sizeof(before));
  // The quad runs from (3, 4) to (3 + 4, 4 + 5) = (7, 9). In the 10 x 10 source, u starts at 2 /
  // 10 = 0.2 and v ends at (5 + 5) / 10 = 1. The draw is in the log without a flush by the test.
  GR_CopyTextureRegion(target, 3, 4, source, 2, 5, 4, 5);
  ASSERT_EQ(device().draws.size(), 1u);
  std::vector<TexturedVertex> v = DrawnVertices(0);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].x, 3.0f);
  EXPECT_EQ(v[2].x, 7.0f);
  EXPECT_EQ(v[2].y, 9.0f);
  EXPECT_EQ(v[0].u, 0.2f);
  EXPECT_EQ(v[2].v, 1.0f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(std::memcmp(before, GR_Matrix_GetBlock(), sizeof(before)), 0);
  TextureD3D_Free(source);
  TextureD3D_Free(target);
}
}  // namespace
