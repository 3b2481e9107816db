// Surface pixels through byte buffers: read back row by row at the
// position, written from an offset only when every byte is inside.
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

class BufferSurfaceTest : public GraphicsBuiltinsTest {
 protected:
  void SetUp() override {
    GraphicsBuiltinsTest::SetUp();
    m_surface = GR_Surface_Create(2, 2, -1);
    // Each pixel repeats one byte, so the expected words hold in either byte order, and no two
    // pixels are alike.
    const uint32_t pixels[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    IBuffer_SetSurfaceData(pixels, GR_Texture_Get(GR_Surface_GetTexture(m_surface)), 0, 0, 2, 2);
  }
  std::string S() const { return std::to_string(m_surface); }
  // The block read back is freed here; a failed read gives 0, which matches none of the seeded
  // pixels.
  uint32_t Pixel(int32_t x, int32_t y) {
    uint8_t* p = GR_D3D_ReadTexture(GR_Texture_Get(GR_Surface_GetTexture(m_surface)), x, y, 1, 1);
    uint32_t word = 0;
    if (p) std::memcpy(&word, p, 4);
    QZ_FREE(p);
    return word;
  }
  int32_t m_surface = -1;
};

TEST_F(BufferSurfaceTest, PixelsAreAppendedAtTheOffset) {
  const std::string b = std::to_string(static_cast<int>(Eval_Real("buffer_create(4, 1, 1)")));
  Eval_Text("buffer_get_surface(" + b + ", " + S() + ", 2)");
  IBuffer* buffer = Buffer_Get(std::stoi(b));
  // Four pixels of 4 bytes after offset 2 end at 18, so the 4-byte buffer must have grown.
  ASSERT_GE(buffer->Size(), 18);
  uint32_t words[4];
  std::memcpy(words, buffer->Data() + 2, 16);
  EXPECT_EQ(words[3], 0x44444444u);
  // A fixed buffer takes the rows that fit.
  const std::string fixed = std::to_string(static_cast<int>(Eval_Real("buffer_create(12, 0, 1)")));
  // A row takes 8 bytes: the second would need bytes 8 to 15 of 12 and is left out whole, not cut.
  Eval_Text("buffer_get_surface(" + fixed + ", " + S() + ", 0)");
  // 572662306 is 0x22222222, the first row's second pixel.
  EXPECT_EQ(Eval_Text("buffer_peek(" + fixed + ", 4, 5)"), "572662306");
  EXPECT_EQ(Eval_Text("buffer_peek(" + fixed + ", 8, 5)"), "0") << "the second row did not fit";
}

TEST_F(BufferSurfaceTest, PixelsAreWrittenOnlyFromInsideTheBuffer) {
  const std::string b = std::to_string(static_cast<int>(Eval_Real("buffer_create(20, 0, 1)")));
  Eval_Text("buffer_fill(" + b + ", 0, 1, 170, 20)");
  // The surface needs 16 of the 20 bytes, so 4 is the last offset that fits: 5 would end at 21,
  // and 2147483647 + 16 exceeds a 32-bit integer.
  for (const char* offset : {"-4", "5", "2147483647"}) {
    Eval_Text("buffer_set_surface(" + b + ", " + S() + ", " + offset + ")");
    EXPECT_EQ(Pixel(0, 0), 0x11111111u) << offset;
  }
  Eval_Text("buffer_set_surface(" + b + ", " + S() + ", 4)");
  // The fill value 170 is 0xAA; this pixel comes from the buffer's last 4 bytes.
  EXPECT_EQ(Pixel(1, 1), 0xAAAAAAAAu);
  EXPECT_EQ(Eval_Error("buffer_set_surface(" + b + ", 99, 0)"), "surface does not exist 99");
  EXPECT_EQ(Eval_Error("buffer_get_surface(77, " + S() + ", 0)"), "Illegal Buffer Index 77");
}

}  // namespace
