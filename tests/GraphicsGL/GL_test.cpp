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
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Graphics_API/Device/VertexBuilderM_TexelGrid.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"

namespace {
constexpr int kWidth = 64, kHeight = 48;

// The batch's 24-byte vertex.
struct V {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// A 4 x 4 texture of sixteen different opaque texels.
std::vector<uint32_t> SixteenTexels() {
  std::vector<uint32_t> texels(16);
  for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 12) << 8 | (i * 5 + 3);
  return texels;
}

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
    Window_SetWindowSize(kWidth, kHeight);  // as the runner's start records it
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

  // count vertices of the 24-byte format drawn as a triangle list in a
  // batch (which must take all of them) or outside one (with no hints),
  // then the frame ended and read back.
  std::vector<uint32_t> DrawListAndReadBack(TextureD3D* texture, const void* vertices, int32_t count, bool batched) {
    DeviceVertexBuffer buffer;
    if (batched) {
      GR_Batch_Flush();
      const int32_t before = GR_Batch_GetStats().vertices;
      std::memcpy(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, count), vertices, size_t(count) * 24);
      GR_Batch_Flush();
      EXPECT_EQ(GR_Batch_GetStats().vertices - before, count);
    } else {
      buffer.Create(24, count, 0);
      buffer.Update(vertices, count * 24);
      GR_Batch_Flush();
      TextureD3D_Set(0, texture);
      GR_D3D_DrawBuffer(PR_TRIANGLELIST, count, 0, 24, buffer.buffer);
    }
    std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
    buffer.Release();
    return pixels;
  }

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

// A textured quad over the whole frame: uv 0..1 across, each corner white.
void DrawTexturedQuad(TextureD3D* texture, float width, float height, uint32_t colour = 0xFFFFFFFFu) {
  auto* q = static_cast<V*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, texture, 24, 4));
  q[0] = {0, 0, colour, 0, 0, 0};
  q[1] = {1, 0, colour, width, 0, 0};
  q[2] = {0, 1, colour, 0, height, 0};
  q[3] = {1, 1, colour, width, height, 0};
}

// While alpha test and fog are off the built-in pairs draw with a pixel stage
// that leaves both out; switching either on brings them back, and a fog that
// does not reach the quad leaves every pixel as the plain stage drew it.
TEST_F(GLDeviceTest, AlphaTestAndFogApplyAndOtherwiseThePixelsStayTheSame) {
  // Left half of the texture a quarter opaque, right half opaque.
  const uint32_t texels[4] = {0x40FF8040u, 0xFFFF8040u, 0x40FF8040u, 0xFFFF8040u};
  int32_t id = GR_Texture_CreateFromBitmap(2, 2, texels, sizeof(texels));
  TextureD3D* texture = GR_Texture_Get(id);
  ASSERT_NE(texture, nullptr);
  GR_SetTextureInterpolation(false);
  auto frame = [&](auto setStates) {
    EXPECT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    setStates();
    DrawTexturedQuad(texture, kWidth, kHeight);
    std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
    GR_State_SetRenderState(GR_RS_ALPHATESTENABLE, 0);
    GR_State_SetRenderState(GR_RS_FOGENABLE, 0);
    return pixels;
  };
  auto asFloat = [](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  };
  const std::vector<uint32_t> plain = frame([] {});
  EXPECT_NE(At(plain, 4, 4), 0xFF000000u) << "the quarter-opaque half is blended in";
  EXPECT_EQ(At(plain, kWidth - 4, 4), 0xFFFF8040u);

  const std::vector<uint32_t> tested = frame([] {
    GR_State_SetRenderState(GR_RS_ALPHATESTENABLE, 1);
    GR_State_SetRenderState(GR_RS_ALPHAREF, 0x80);
  });
  EXPECT_EQ(At(tested, 4, 4), 0xFF000000u) << "alpha at or under the reference is discarded";
  EXPECT_EQ(At(tested, kWidth - 4, 4), 0xFFFF8040u);

  const std::vector<uint32_t> fogged = frame([&] {
    GR_State_SetRenderState(GR_RS_FOGENABLE, 1);
    GR_State_SetRenderState(GR_RS_FOGCOLOR, 0x00FF00u);
    GR_State_SetRenderState(GR_RS_FOGSTART, asFloat(-2.0f));
    GR_State_SetRenderState(GR_RS_FOGEND, asFloat(-1.0f));
  });
  EXPECT_EQ(At(fogged, kWidth - 4, 4), 0xFF00FF00u) << "all fog: the fog colour";

  const std::vector<uint32_t> clear = frame([&] {
    GR_State_SetRenderState(GR_RS_FOGENABLE, 1);
    GR_State_SetRenderState(GR_RS_FOGSTART, asFloat(1.0e9f));  // beyond any depth the view gives
    GR_State_SetRenderState(GR_RS_FOGEND, asFloat(2.0e9f));
  });
  EXPECT_EQ(clear, plain) << "no fog reaches the quad: the full stage draws what the plain one drew";
  GR_Texture_Free(id);
}

// Stripes one texel wide minified eight times: a texture with mip levels
// is still sampled from the level of the size drawn (grey), a texture of
// one level from that level (white at the quad's centre).
TEST_F(GLDeviceTest, MipmappedTexturesAreSampledFromTheirLevelsOneLevelTexturesFromTheirOnly) {
  const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u, grey = 0xFF808080u;
  for (int32_t levels : {4, 1}) {
    GPUTextureDesc desc{8, 1, levels, GPU_FORMAT_RGBA8_UNORM, 1, true, false, false};
    GPUHandle texture = g_GPUDevice->CreateTexture(desc);
    ASSERT_NE(texture, 0u);
    std::vector<uint32_t> stripes(8);
    for (int x = 0; x < 8; ++x) stripes[size_t(x)] = x % 2 == 0 ? white : black;
    g_GPUDevice->UpdateTexture(texture, 0, 0, 0, 8, 1, stripes.data(), 32);
    for (int32_t level = 1, width = 4; level < levels; ++level, width /= 2) {
      std::vector<uint32_t> row(size_t(width), grey);
      g_GPUDevice->UpdateTexture(texture, level, 0, 0, width, 1, row.data(), width * 4);
    }
    GR_State_SetSamplerState(0, GR_SS_MAXMIP, [] {
      float f = 100.0f;
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      return bits;
    }());
    GR_SetTextureInterpolation(false);
    ASSERT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, 1);
    struct V {
      float u, v;
      uint32_t colour;
      float x, y, z;
    };
    const V quad[4] = {{0, 0, white, 0, 0, 0}, {1, 0, white, 1, 0, 0}, {0, 1, white, 0, 1, 0}, {1, 1, white, 1, 1, 0}};
    DeviceVertexBuffer buffer;
    buffer.Create(24, 4, 0);
    buffer.Update(quad, sizeof quad);
    GR_Batch_Flush();
    GR_State_ApplyDirty();
    g_GPUDevice->SetTexture(0, texture);
    GR_D3D_DrawBuffer(PR_TRIANGLESTRIP, 4, 0, 24, buffer.buffer);
    std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
    EXPECT_EQ(At(pixels, 0, 0), levels > 1 ? grey : white) << levels << " levels";
    buffer.Release();
    g_GPUDevice->Release(texture);
  }
}

// A batch of white or opaque vertices draws with a pixel stage without the
// colour, and over an opaque texture the device leaves blending off: the
// frame is the one the same vertices draw outside a batch, where nothing is
// known of them. A texel made translucent later, or translucent vertices,
// blend as before.
TEST_F(GLDeviceTest, WhiteAndOpaqueBatchesDrawWhatTheSameVerticesDrawOutsideABatch) {
  std::vector<uint32_t> texels = SixteenTexels();
  int32_t id = GR_Texture_CreateFromBitmap(4, 4, texels.data(), int32_t(texels.size() * 4));
  TextureD3D* texture = GR_Texture_Get(id);
  ASSERT_NE(texture, nullptr);
  GR_SetTextureInterpolation(true);  // filtered, scaled: texels in between too
  auto frame = [&](uint32_t colour, bool batched) {
    EXPECT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF2040A0u, 1.0f, 0, 1);
    const V quad[4] = {{0, 0, colour, 3, 2, 0},
                       {1, 0, colour, kWidth - 5.0f, 2, 0},
                       {0, 1, colour, 3, kHeight - 3.0f, 0},
                       {1, 1, colour, kWidth - 5.0f, kHeight - 3.0f, 0}};
    DeviceVertexBuffer buffer;
    if (batched) {
      std::memcpy(GR_Batch_Alloc(PR_TRIANGLESTRIP, texture, 24, 4), quad, sizeof quad);
    } else {
      buffer.Create(24, 4, 0);
      buffer.Update(quad, sizeof quad);
      GR_Batch_Flush();
      TextureD3D_Set(0, texture);
      GR_D3D_DrawBuffer(PR_TRIANGLESTRIP, 4, 0, 24, buffer.buffer);
    }
    std::vector<uint32_t> pixels = EndFrameAndReadBackBuffer();
    buffer.Release();
    return pixels;
  };
  for (uint32_t colour : {0xFFFFFFFFu, 0xFF80C0FFu, 0x80FFFFFFu}) {
    const std::vector<uint32_t> batched = frame(colour, true);
    EXPECT_EQ(batched, frame(colour, false)) << std::hex << colour;
    EXPECT_EQ(At(batched, 1, 1), 0xFF2040A0u) << "outside the quad";
  }
  const std::vector<uint32_t> opaque = frame(0xFFFFFFFFu, true);
  const uint32_t translucent = 0x40FFFFFFu;
  g_GPUDevice->UpdateTexture(texture->device->texture, 0, 0, 0, 1, 1, &translucent, 4);
  const std::vector<uint32_t> blended = frame(0xFFFFFFFFu, true);
  EXPECT_EQ(blended, frame(0xFFFFFFFFu, false));
  EXPECT_NE(At(blended, 4, 3), At(opaque, 4, 3)) << "the translucent texel blends with the background";
  GR_Texture_Free(id);
}

// Six-vertex quads (0, 1, 2, 2, 3, 0) in a batch go to the device as the
// quads' four corners through its quad index buffer: the frame is the one
// the same triangle list draws outside a batch, also for more quads than one
// run of the index buffer reaches and for lists that are not all quads. The
// batch still counts six vertices a quad.
TEST_F(GLDeviceTest, QuadListsInABatchDrawWhatTheSameTriangleListDrawsOutsideABatch) {
  ASSERT_TRUE(g_GPUDevice->DrawsQuads());
  std::vector<uint32_t> texels = SixteenTexels();
  int32_t id = GR_Texture_CreateFromBitmap(4, 4, texels.data(), int32_t(texels.size() * 4));
  TextureD3D* texture = GR_Texture_Get(id);
  ASSERT_NE(texture, nullptr);
  auto quadList = [](int quads, bool breakLast) {
    std::vector<V> v;
    for (int i = 0; i < quads; ++i) {
      const float x = float((i * 7919) % (kWidth - 3)), y = float((i * 104729) % (kHeight - 3));
      const float side = 1.0f + float(i % 3);
      const uint32_t c = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
      const V tl{0, 0, c, x, y, 0}, tr{1, 0, c, x + side, y, 0}, br{1, 1, c, x + side, y + side, 0},
          bl{0, 1, c, x, y + side, 0};
      v.insert(v.end(), {tl, tr, br, br, bl, tl});
    }
    if (breakLast) v.back().x += 1.5f;  // the last triangle is not half of a quad
    return v;
  };
  auto frame = [&](const std::vector<V>& vertices, bool batched) {
    EXPECT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF2040A0u, 1.0f, 0, 1);
    return DrawListAndReadBack(texture, vertices.data(), int32_t(vertices.size()), batched);
  };
  for (int quads : {1, 300, 17000}) {
    for (bool breakLast : {false, true}) {
      const std::vector<V> vertices = quadList(quads, breakLast);
      const std::vector<uint32_t> batched = frame(vertices, true);
      EXPECT_EQ(batched, frame(vertices, false)) << quads << " quads" << (breakLast ? ", the last broken" : "");
      EXPECT_NE(batched, std::vector<uint32_t>(batched.size(), 0xFF2040A0u)) << "something is drawn";
    }
  }
  GR_Texture_Free(id);
}

// Sprites drawn one texel a pixel with their corners on whole pixels and
// texels sample texel centres only: the batch then lets the device read
// them without filtering, and the frame is the one filtering draws (the
// same vertices outside a batch) and the one no filtering draws. Half a
// pixel off or scaled, the batch filters, and filtering shows.
TEST_F(GLDeviceTest, ABatchOneTexelAPixelDrawsFilteredWhatItDrawsUnfiltered) {
  std::vector<uint32_t> texels = SixteenTexels();
  texels[5] = 0x60FFFFFFu;  // a translucent texel: blended over what lies below
  int32_t id = GR_Texture_CreateFromBitmap(4, 4, texels.data(), int32_t(texels.size() * 4));
  TextureD3D* texture = GR_Texture_Get(id);
  ASSERT_NE(texture, nullptr);
  struct CCase {
    const char* name;
    float shift, side;
    bool mirrored, onTexels;
  };
  const CCase kCases[] = {
      {"one texel a pixel", 0, 4, false, true},
      {"mirrored", 0, 4, true, true},
      {"half a pixel off", 0.5f, 4, false, false},
      {"twice the size", 0, 8, false, false},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<V> quads;
    for (int i = 0; i < 200; ++i) {
      const float x = float((i * 7919) % (kWidth - 9)) + c.shift, y = float((i * 104729) % (kHeight - 9));
      const uint32_t colour = i % 3 == 0 ? 0xFFFFFFFFu : 0xC0000000u | uint32_t(i * 2654435761u) >> 8;
      const float u0 = c.mirrored ? 1.0f : 0.0f, u1 = 1.0f - u0;
      const V tl{u0, 0, colour, x, y, 0}, tr{u1, 0, colour, x + c.side, y, 0}, br{u1, 1, colour, x + c.side, y + c.side, 0},
          bl{u0, 1, colour, x, y + c.side, 0};
      quads.insert(quads.end(), {tl, tr, br, br, bl, tl});
    }
    const int32_t count = int32_t(quads.size());
    auto frame = [&](bool batched, bool filtered) {
      GR_SetTextureInterpolation(filtered);
      EXPECT_TRUE(Start_Frame());
      GR_D3D_Clear(0xFF2040A0u, 1.0f, 0, 1);
      if (filtered && batched) {
        TextureD3D_Set(0, texture);  // made on the device
        EXPECT_EQ(GR_Batch_TexelsAtPixels(reinterpret_cast<const uint8_t*>(quads.data()), count, PR_TRIANGLELIST,
                                          24, texture),
                  c.onTexels);
      }
      return DrawListAndReadBack(texture, quads.data(), count, batched);
    };
    const std::vector<uint32_t> batched = frame(true, true);
    EXPECT_EQ(batched, frame(false, true)) << "filtered outside a batch";
    if (c.onTexels) {
      EXPECT_EQ(batched, frame(true, false)) << "unfiltered";
    } else {
      EXPECT_NE(batched, frame(true, false)) << "filtering shows";
    }
  }
  GR_SetTextureInterpolation(false);
  GR_Texture_Free(id);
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
