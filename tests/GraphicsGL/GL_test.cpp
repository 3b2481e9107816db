// The OpenGL device on a hidden window: the built-in shader pairs build,
// and what is drawn into the frame target reaches the back buffer the right
// way up, with the colour word's red in the low byte. Runs on Mesa's
// software renderer under a virtual display; skipped, with the reason, only
// where no OpenGL 3.3 context can be made at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/CaptureConsole.h"
#include "Common/Requires.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"

namespace {
constexpr int kWidth = 64, kHeight = 48;

class GLDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Console_SetDebug(&m_console);
    QZ_SKIP_UNLESS(LinuxSDL_Init(SDL_INIT_VIDEO), "no video: " << m_console.text << Test_DisplayNote());
    m_sdl = true;
    LinuxGL_PrepareWindow();
    m_window = SDL_CreateWindow("gl test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    QZ_SKIP_UNLESS(m_window, "no OpenGL window: " << SDL_GetError() << Test_DisplayNote());
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetFrameSize(kWidth, kHeight);
    QZ_SKIP_UNLESS(GR_D3D_Init(m_window, kWidth, kHeight, 0),
                   "no OpenGL 3.3 core context: " << m_console.text << Test_DisplayNote());
    GR_D3D_SetWindowNotShown(false);  // stays hidden
  }

  void TearDown() override {
    if (GR_D3D_HasDevice()) Graphics_Shutdown();
    GR_Texture_FreeAll();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdl) LinuxSDL_Quit(SDL_INIT_VIDEO);
    Console_SetDebug(m_previous);
  }

  // The back buffer as it is after the frame pass, before the swap.
  std::vector<uint32_t> EndFrameAndReadBackBuffer() {
    GR_D3D_EndFrameDraw();
    GR_D3D_CopyFrameToBackBuffer();
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xDEADBEEFu);
    EXPECT_TRUE(g_GPUDevice->ReadPixels(0, 0, 0, kWidth, kHeight, pixels.data()));
    g_GPUDevice->Present(0);
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * kWidth + x]; }

  CaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
  SDL_Window* m_window = nullptr;
  bool m_sdl = false;
};

TEST_F(GLDeviceTest, TheBuiltInShaderPairsBuild) {
  EXPECT_TRUE(GR_D3D_BuiltinShadersReady());
  EXPECT_EQ(m_console.text.find("does not"), std::string::npos) << m_console.text;
  for (int pair = 0; pair < 4; ++pair) {
    EXPECT_TRUE(g_GPUDevice->PrepareShaderPair(GR_D3D_GetBuiltinShader(pair, GPU_STAGE_VERTEX),
                                               GR_D3D_GetBuiltinShader(pair, GPU_STAGE_PIXEL)))
        << pair;
  }
}

TEST_F(GLDeviceTest, AClearedFrameReachesTheBackBufferWithRedInTheLowByte) {
  ASSERT_TRUE(Start_Frame());
  GR_D3D_Clear(0xFF204080u, 1.0f, 0, 1);  // red 0x80, green 0x40, blue 0x20
  std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
  EXPECT_EQ(At(pixels, 0, 0), 0xFF204080u);
  EXPECT_EQ(At(pixels, kWidth - 1, kHeight - 1), 0xFF204080u);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
  EXPECT_EQ(bytes[0], 0x80);  // R
  EXPECT_EQ(bytes[1], 0x40);  // G
  EXPECT_EQ(bytes[2], 0x20);  // B
}

TEST_F(GLDeviceTest, DrawingKeepsRoomTopAndTextureTopUp) {
  ASSERT_TRUE(Start_Frame());
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
  // A 2 x 2 texture: top row red, bottom row blue.
  const uint32_t texels[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u};
  int32_t id = GR_Texture_CreateFromBitmap(2, 2, texels, sizeof(texels));
  TextureD3D* texture = GR_Texture_Get(id);
  ASSERT_NE(texture, nullptr);
  GR_SetTextureInterpolation(false);
  // One quad over the left half of the room, the whole texture on it.
  struct V {
    float u, v;
    uint32_t colour;
    float x, y, z;
  };
  auto* q = static_cast<V*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, 6));
  const float w = kWidth / 2.0f, h = kHeight;
  q[0] = {0, 0, 0xFFFFFFFFu, 0, 0, 0};
  q[1] = {1, 0, 0xFFFFFFFFu, w, 0, 0};
  q[2] = {0, 1, 0xFFFFFFFFu, 0, h, 0};
  q[3] = {1, 0, 0xFFFFFFFFu, w, 0, 0};
  q[4] = {1, 1, 0xFFFFFFFFu, w, h, 0};
  q[5] = {0, 1, 0xFFFFFFFFu, 0, h, 0};
  // An untextured green square in the room's top-right corner.
  struct C {
    float x, y, z;
    uint32_t colour;
  };
  auto* c = static_cast<C*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, 16, 4));
  c[0] = {kWidth - 8.0f, 0, 0, 0xFF00FF00u};
  c[1] = {float(kWidth), 0, 0, 0xFF00FF00u};
  c[2] = {kWidth - 8.0f, 8, 0, 0xFF00FF00u};
  c[3] = {float(kWidth), 8, 0, 0xFF00FF00u};
  std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
  EXPECT_EQ(At(pixels, 4, 4), 0xFF0000FFu) << "the texture's top row belongs at the top";
  EXPECT_EQ(At(pixels, 4, kHeight - 4), 0xFFFF0000u);
  EXPECT_EQ(At(pixels, kWidth - 4, 4), 0xFF00FF00u) << "room y grows downwards";
  EXPECT_EQ(At(pixels, kWidth - 4, kHeight - 4), 0xFF000000u);
  GR_Texture_Free(id);
}

TEST_F(GLDeviceTest, AViewportClearColoursOnlyItsRectangle) {
  ASSERT_TRUE(Start_Frame());
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
  GR_SetViewport(0, 0, kWidth / 2, kHeight / 2);  // the top-left quarter
  GR_D3D_Clear(0xFFFFFFFFu, 1.0f, 0, 1);
  GR_SetViewport(0, 0, kWidth, kHeight);
  std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
  EXPECT_EQ(At(pixels, 2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, kWidth - 2, 2), 0xFF000000u);
  EXPECT_EQ(At(pixels, 2, kHeight - 2), 0xFF000000u);
}

TEST_F(GLDeviceTest, LitAndUnlitVerticesDrawWithTheirColours) {
  for (bool lighting : {false, true}) {
    ASSERT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_State_SetRenderState(GR_RS_LIGHTING, lighting);
    struct V {
      float x, y, z, nx, ny, nz;
      uint32_t colour;
      float u, v;
    };
    auto* t = static_cast<V*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, 36, 4));
    t[0] = {0, 0, 0, 0, 0, -1, 0xFF8040C0u, 0, 0};
    t[1] = {float(kWidth), 0, 0, 0, 0, -1, 0xFF8040C0u, 0, 0};
    t[2] = {0, float(kHeight), 0, 0, 0, -1, 0xFF8040C0u, 0, 0};
    t[3] = {float(kWidth), float(kHeight), 0, 0, 0, -1, 0xFF8040C0u, 0, 0};
    std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
    // Lit with no lights and no ambient colour it is black; unlit, its own colour.
    EXPECT_EQ(At(pixels, kWidth / 2, kHeight / 2), lighting ? 0xFF000000u : 0xFF8040C0u) << lighting;
  }
  GR_State_SetRenderState(GR_RS_LIGHTING, 0);
}
}  // namespace
