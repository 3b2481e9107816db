// The frame pass on the OpenGL device: where its full-screen quad would
// show the frame target's texels unchanged, the device copies them instead
// (no draw), and the back buffer holds what the quad draws; wherever the
// quad would change them (fog, a stencil test, wireframe, anisotropic
// filtering, a frame target larger than the window) the quad is drawn. The
// frame target holds noise, so that a texel moved, filtered or mixed with a
// neighbour shows. Sizes: the tests' small window, an odd one and the
// game's 1440 x 810. The frame after a copied pass draws as the frame after
// a drawn one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Common/CaptureConsole.h"
#include "Common/Requires.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The window's size and the frame target's.
struct PassSizes {
  int width, height, frameWidth, frameHeight;
};

std::string PassSizesName(const ::testing::TestParamInfo<PassSizes>& info) {
  const PassSizes& s = info.param;
  return std::to_string(s.width) + "x" + std::to_string(s.height) + "_frame" + std::to_string(s.frameWidth) + "x" +
         std::to_string(s.frameHeight);
}

// A state the frame pass meets, set before the frame ends and undone after.
struct PassState {
  const char* name;
  std::function<void()> set;
  bool plain;  // the quad would show the texels unchanged
};

uint32_t FloatWord(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

std::vector<PassState> PassStates() {
  return {
      {"point sampling", [] { GR_SetTextureInterpolation(false); }, true},
      {"linear filtering", [] { GR_SetTextureInterpolation(true); }, true},
      {"linear filtering, repeating",
       [] {
         GR_SetTextureInterpolation(true);
         GR_State_SetSamplerState(0, GR_SS_ADDRESSU, 0);
         GR_State_SetSamplerState(0, GR_SS_ADDRESSV, 0);
       },
       true},
      {"linear magnification, point minification, a level-of-detail bias",
       [] {
         GR_SetTextureInterpolation(true);
         GR_State_SetSamplerState(0, GR_SS_MINFILTER, 0);
         GR_State_SetSamplerState(0, GR_SS_MIPBIAS, FloatWord(3.0f));
       },
       true},
      {"fog",
       [] {
         GR_State_SetRenderState(GR_RS_FOGENABLE, 1);
         GR_State_SetRenderState(GR_RS_FOGCOLOR, 0x00FF00u);
         GR_State_SetRenderState(GR_RS_FOGSTART, FloatWord(-2.0f));
         GR_State_SetRenderState(GR_RS_FOGEND, FloatWord(-1.0f));
       },
       false},
      {"a stencil test", [] { GR_State_SetRenderState(GR_RS_STENCILENABLE, 1); }, false},
      {"wireframe", [] { GR_State_SetRenderState(GR_RS_FILLMODE, 2); }, false},
      {"anisotropic filtering", [] { GR_State_SetSamplerState(0, GR_SS_MIPFILTER, 2); }, false},
  };
}

void ResetPassStates() {
  GR_State_SetRenderState(GR_RS_FOGENABLE, 0);
  GR_State_SetRenderState(GR_RS_STENCILENABLE, 0);
  GR_State_SetRenderState(GR_RS_FILLMODE, 3);
  for (uint32_t s : {GR_SS_MAGFILTER, GR_SS_MINFILTER, GR_SS_ADDRESSU, GR_SS_ADDRESSV, GR_SS_MIPFILTER, GR_SS_MIPBIAS}) {
    GR_State_SetSamplerState(0, s, g_SamplerStateTable[s].defaultValue);
  }
  GR_SetTextureInterpolation(false);
}

class FramePassTest : public ::testing::TestWithParam<PassSizes> {
 protected:
  void SetUp() override {
    m_previous = Console_SetDebug(&m_console);
    QZ_SKIP_UNLESS(LinuxSDL_Init(SDL_INIT_VIDEO), "no video: " << m_console.text << Test_DisplayNote());
    m_sdl = true;
    const PassSizes& s = GetParam();
    LinuxGL_PrepareWindow();
    m_window = SDL_CreateWindow("frame pass", 0, 0, s.width, s.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    QZ_SKIP_UNLESS(m_window, "no OpenGL window: " << SDL_GetError() << Test_DisplayNote());
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetFrameSize(s.frameWidth, s.frameHeight);
    Window_SetWindowSize(s.width, s.height);
    QZ_SKIP_UNLESS(GR_D3D_Init(m_window, s.width, s.height, 0),
                   "no OpenGL 3.3 core context: " << m_console.text << Test_DisplayNote());
    GR_D3D_SetWindowNotShown(false);
  }

  void TearDown() override {
    if (GR_D3D_HasDevice()) {
      ResetPassStates();
      Graphics_Shutdown();
    }
    GR_Texture_FreeAll();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdl) LinuxSDL_Quit(SDL_INIT_VIDEO);
    Console_SetDebug(m_previous);
  }

  // Noise of every byte, alpha included, straight into the frame target.
  void FillFrameWithNoise() {
    const PassSizes& s = GetParam();
    std::vector<uint32_t> noise(size_t(s.frameWidth) * s.frameHeight);
    uint32_t seed = 12345;
    for (uint32_t& texel : noise) {
      seed = seed * 1664525u + 1013904223u;
      texel = seed ^ (seed >> 13);
    }
    TextureD3D* frame = TextureD3D_GetFrameTarget();
    ASSERT_TRUE(frame && frame->device && frame->device->texture);
    g_GPUDevice->UpdateTexture(frame->device->texture, 0, 0, 0, s.frameWidth, s.frameHeight, noise.data(),
                               s.frameWidth * 4);
  }

  // The back buffer after a frame of noise and the pass, over a back
  // buffer cleared to grey first; whether the pass drew its quad.
  std::vector<uint32_t> PassOverNoise(const PassState& state, void (*pass)(), bool* drew) {
    const PassSizes& s = GetParam();
    EXPECT_TRUE(Start_Frame());
    FillFrameWithNoise();
    state.set();
    GR_D3D_EndFrameDraw();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    g_GPUDevice->ClearColour(0, grey);
    const int32_t draws = GR_Batch_GetStats().drawCalls;
    pass();
    *drew = GR_Batch_GetStats().drawCalls != draws;
    std::vector<uint32_t> pixels(size_t(s.width) * s.height, 0xDEADBEEFu);
    EXPECT_TRUE(g_GPUDevice->ReadPixels(0, 0, 0, s.width, s.height, pixels.data()));
    g_GPUDevice->Present(0);
    ResetPassStates();
    return pixels;
  }

  // The frame target of a frame drawn next: a blended rectangle over a
  // cleared part and a scissored clear, drawn in the room's pixels.
  std::vector<uint32_t> NextFrame() {
    const PassSizes& s = GetParam();
    EXPECT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF102030u, 1.0f, 0, 1);
    GR_SetupTargetMatrices(0, 0, float(s.width), float(s.height), 0);
    struct C {
      float x, y, z;
      uint32_t colour;
    };
    auto* c = static_cast<C*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, 16, 4));
    c[0] = {2, 3, 0, 0x80FF8000u};
    c[1] = {s.width / 2.0f, 3, 0, 0x80FF8000u};
    c[2] = {2, s.height / 2.0f, 0, 0x80FF8000u};
    c[3] = {s.width / 2.0f, s.height / 2.0f, 0, 0x80FF8000u};
    GR_Batch_Flush();
    uint8_t* block = GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), 0, 0, s.width, s.height);
    std::vector<uint32_t> pixels(size_t(s.width) * s.height, 0xDEADBEEFu);
    EXPECT_NE(block, nullptr);
    if (block) std::memcpy(pixels.data(), block, pixels.size() * 4);
    QZ_FREE(block);
    GR_D3D_EndFrameDraw();
    GR_D3D_DrawFrameToBackBuffer();
    g_GPUDevice->Present(0);
    return pixels;
  }

  CaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
  SDL_Window* m_window = nullptr;
  bool m_sdl = false;
};

TEST_P(FramePassTest, TheBackBufferHoldsWhatTheQuadDrawsCopiedWhereTheQuadKeepsTheTexels) {
  const PassSizes& s = GetParam();
  const bool sameSize = s.width == s.frameWidth && s.height == s.frameHeight;
  for (const PassState& state : PassStates()) {
    bool quadDrew = false, copyDrew = false;
    const std::vector<uint32_t> drawn = PassOverNoise(state, &GR_D3D_DrawFrameToBackBuffer, &quadDrew);
    const std::vector<uint32_t> afterQuad = NextFrame();
    const std::vector<uint32_t> copied = PassOverNoise(state, &GR_D3D_CopyFrameToBackBuffer, &copyDrew);
    const std::vector<uint32_t> afterCopy = NextFrame();
    EXPECT_TRUE(quadDrew) << state.name;
    EXPECT_EQ(copyDrew, !(state.plain && sameSize)) << state.name << ": copied only where the quad keeps the texels";
    EXPECT_TRUE(copied == drawn) << state.name << ": the pixels differ";
    EXPECT_TRUE(afterCopy == afterQuad) << state.name << ": the next frame differs";
    if (state.plain) {
      EXPECT_NE(drawn, std::vector<uint32_t>(drawn.size(), drawn[0])) << state.name << ": the noise reaches the window";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FramePassTest,
                         ::testing::Values(PassSizes{64, 48, 64, 48}, PassSizes{333, 211, 333, 211},
                                           PassSizes{1440, 810, 1440, 810}, PassSizes{64, 48, 128, 96}),
                         PassSizesName);
}  // namespace
