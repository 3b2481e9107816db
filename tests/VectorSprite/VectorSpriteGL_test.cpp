// A vector sprite drawn on the OpenGL device of a hidden window, against a
// golden frame (see GraphicsGL/Golden.h): solid, linear and radial
// gradient fills, bitmap fills repeating and clamped, a clip mask reaching
// up to a depth, once without and once with anti-aliasing fringes.
#include <string>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "GraphicsGL/GLRoomTest.h"

namespace vector_gl_test {

// A square of 20 pixels (400 twentieths) of one fill, with outward fringes.
std::string Square(int id, const std::string& fill) {
  return R"({"type": "shape", "id": )" + std::to_string(id) + R"(, "subshapes": [{"fills": [)" + fill +
         R"(], "meshes": [{"fill": 0, "fill_vertices": [0, 0, 400, 0, 400, 400, 0, 400], "fill_triangles":
         [0, 1, 2, 0, 2, 3], "fill_fringe_edges": [0, 1, 1, 2, 2, 3, 3, 0], "fill_fringe_offsets": [-1, -1, 1, -1,
         1, 1, -1, 1]}]}]})";
}

// An object at (x, y) pixels, scaled.
std::string At(int item, int depth, int x, int y, double scale = 1, int clip = 0) {
  const std::string s = std::to_string(scale);
  return R"({"item": )" + std::to_string(item) + R"(, "depth": )" + std::to_string(depth) + R"(, "clip": )" +
         std::to_string(clip) + R"(, "matrix": [)" + s + ", 0, " + std::to_string(x * 20) + ", 0, " + s + ", " +
         std::to_string(y * 20) + ", 0, 0, 1]}";
}

// Gradient space (-16384 .. 16384) over the square's 400.
const std::string kGradient = R"("matrix": [81.92, 0, -16384, 0, 81.92, -16384, 0, 0, 1])";

std::string SpriteFile() {
  const std::string items =
      R"({"type": "bitmap", "id": 10, "kind": 9, "width": 2, "height": 2, "image": "ff4040ff 40ff40ff 4040ffff ffffffff"},
      )" +
      Square(1, R"({"solid": 4282449151})") + ", " +
      Square(2, R"({"gradient": 0, )" + kGradient + R"(, "records": [[0, 4278190335], [255, 4294901760]]})") + ", " +
      Square(3, R"({"gradient": 1, )" + kGradient +
                    R"(, "records": [[0, 4294967295], [128, 4278255360], [255, 4278190080]]})") +
      ", " + Square(4, R"({"bitmap": 0, "item": 10, "matrix": [0.01, 0, 0, 0, 0.01, 0, 0, 0, 1]})") + ", " +
      Square(5, R"({"bitmap": 1, "item": 10, "matrix": [0.01, 0, -1, 0, 0.01, -1, 0, 0, 1]})") + R"(,
      {"type": "shape", "id": 6, "subshapes": [{"fills": [{"solid": 4294967295}], "meshes": [{"fill": 0,
       "fill_vertices": [0, 0, 800, 400, 0, 800], "fill_triangles": [0, 1, 2]}]}]})";
  const std::string objects = "[" + At(1, 1, 5, 5) + ", " + At(2, 2, 35, 5) + ", " + At(3, 3, 65, 5) + ", " +
                              At(4, 4, 95, 5) + ", " + At(5, 5, 125, 5) + ", " + At(6, 6, 160, 5, 1, 7) + ", " +
                              At(1, 7, 155, 0, 2) + ", " + At(2, 8, 180, 20) + "]";
  return R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2}, {"tag": "SPRT", "sprites": [{"name": "vec",
      "version": 1, "kind": 1, "vector": {"version": 7, "block": {"format": 7, "items": [)" +
         items + R"(],
      "timeline": {"bounds": [0, 4000, 0, 1000], "frames": [{"bounds": [0, 4000, 0, 1000], "objects": )" +
         objects + "}]}}}}]}]}";
}

class VectorSpriteGLTest : public GLRoomTest {
 protected:
  VectorSpriteGLTest() : GLRoomTest(210, 90) {}
  void TearDown() override {
    Draw_SetSWFAntialias(false);
    Draw_SetSWFAntialiasLevel(1);
    GLRoomTest::TearDown();
  }
};

TEST_F(VectorSpriteGLTest, FillsClipMaskAndFringes) {
  ASSERT_TRUE(Load(SpriteFile()));
  const CSprite* sprite = Sprite_Get(0);
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->GetSWF(), nullptr);
  std::vector<uint32_t> pixels(size_t(m_width) * m_height, 0xDEADBEEFu);
  ASSERT_TRUE(Start_Frame());
  GR_SetTextureInterpolation(false);
  // Drawn on a surface with a depth and stencil buffer, as rooms draw on
  // the application surface.
  const int32_t surface = GR_Surface_Create(m_width, m_height, -1);
  ASSERT_GE(surface, 0);
  ASSERT_TRUE(GR_Surface_PushTarget(0, surface));
  GR_D3D_Clear(0xFF202020u, 1.0f, 0, 7);
  sprite->DrawSWF(0, 0, 0, 0, 5, 1, 1, 0, 0xFFFFFF, 1);
  Draw_SetSWFAntialias(true);
  sprite->DrawSWF(0, 0, 0, 0, 50, 1, 1, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
  GR_Surface_PopTarget();
  uint8_t* block = GR_D3D_ReadTexture(GR_Texture_Get(GR_Surface_GetTexture(surface)), 0, 0, m_width, m_height);
  ASSERT_NE(block, nullptr);
  std::memcpy(pixels.data(), block, pixels.size() * 4);
  QZ_FREE(block);
  GR_Surface_Free(surface, true);
  GR_D3D_EndFrameDraw();
  GR_D3D_CopyFrameToBackBuffer();
  g_GPUDevice->Present(0);
  // Clipped: the doubled square shows only inside the mask's triangle.
  EXPECT_EQ(At(pixels, 156, 10), 0xFF202020u) << "outside the mask";
  EXPECT_NE(At(pixels, 163, 15), 0xFF202020u) << "inside the mask";
  // Fringes: the pixel left of the solid square is ground without them and
  // partly the square's colour with them.
  EXPECT_EQ(At(pixels, 4, 20), 0xFF202020u) << "no fringe";
  EXPECT_NE(At(pixels, 4, 65), 0xFF202020u) << "a fringe";
  EXPECT_NE(At(pixels, 4, 65), At(pixels, 10, 65)) << "a fringe fades";
  ExpectGolden(pixels, "vector_fills_clip_fringes");
}

}  // namespace vector_gl_test
