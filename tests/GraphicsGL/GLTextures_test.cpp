// Texture pages and game shaders on the OpenGL device, on a hidden 64 x 64
// window. A writer-made file's page is decoded on first use and its entries
// are drawn, with point sampling, at the corner positions the drawing
// routines specify; the frame is compared pixel for pixel with a golden
// image (on a mismatch the frame is written beside the build). A GLSL
// shader from the file's SHDR chunk is compiled and its uniforms set by
// name, and given a new pixel program while it is in use. Skipped, with the reason, only where no OpenGL 3.3 context exists.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/CaptureConsole.h"
#include "Common/Requires.h"
#include "Common/RunnerState.h"
#include "Common/TestShaders.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Shader/Shader_Replace.h"
#include "GraphicsGL/Golden.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "tools/pack/Pack.h"

namespace {
constexpr int kSide = 64;

// A 16 x 16 page: red, green, blue and white quarters, with a yellow
// pixel at (1, 1) so that a flip shows.
std::string PagePixels() {
  std::string hex;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const char* c = y < 8 ? (x < 8 ? "ff0000ff" : "00ff00ff") : (x < 8 ? "0000ffff" : "ffffffff");
      if (x == 1 && y == 1) c = "ffff00ff";
      hex += c;
    }
  }
  return hex;
}

// The shared vertex program; the pixel program tints by two uniforms.
const char* const kTintVertex = kTestVertexShader;
const char* const kTintPixel =
    "#version 330 core\n"
    "uniform sampler2D cv_BaseTexture;\n"
    "uniform vec4 u_tint;\n"
    "uniform float u_keep[2];\n"
    "in vec2 v_uv;\n"
    "in vec4 v_colour;\n"
    "out vec4 out_Colour;\n"
    "void main() { out_Colour = texture(cv_BaseTexture, v_uv) * v_colour * u_tint * u_keep[1]; }\n";

class GLTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Console_SetDebug(&m_console);
    QZ_SKIP_UNLESS(LinuxSDL_Init(SDL_INIT_VIDEO), "no video: " << m_console.text << Test_DisplayNote());
    m_sdl = true;
    LinuxGL_PrepareWindow();
    m_window = SDL_CreateWindow("gl textures", 0, 0, kSide, kSide, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    QZ_SKIP_UNLESS(m_window, "no OpenGL window: " << SDL_GetError() << Test_DisplayNote());
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetFrameSize(kSide, kSide);
    Window_SetWindowSize(kSide, kSide);  // as the runner's start records it
    QZ_SKIP_UNLESS(GR_D3D_Init(m_window, kSide, kSide, 0),
                   "no OpenGL 3.3 core context: " << m_console.text << Test_DisplayNote());
    GR_D3D_SetWindowNotShown(false);
  }

  void TearDown() override {
    Shader_SetPending(nullptr);
    if (GR_D3D_HasDevice()) Shader_ApplyPending();
    Shader_FreeAll();
    DeviceShader_FreeAll();
    if (GR_D3D_HasDevice()) Graphics_Shutdown();
    GR_Texture_FreeAll();
    Textures_Reset();
    GameFile_SetImage(nullptr, 0, false);
    m_dataVersion2.Set(false);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdl) LinuxSDL_Quit(SDL_INIT_VIDEO);
    Console_SetDebug(m_previous);
  }

  // A file of the one tint shader; the shader, or null unless the device
  // built it.
  Shader* LoadTint() {
    Load(std::string(R"({"tag": "SHDR", "shaders": [{"name": "shd_tint", "vertex": )") + TestShader_Json(kTintVertex) +
         R"(, "pixel": )" + TestShader_Json(kTintPixel) + "}]}");
    Shader* tint = Shader_Get(0);
    return tint && tint->deviceShader >= 0 ? tint : nullptr;
  }

  // The writer makes the file; its graphics chunks go to their readers.
  void Load(const std::string& chunks) {
    m_dataVersion2.Set(true);  // as the writer's files are by default
    std::string error;
    ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [)" + chunks + "]}", &m_file, &error)) << error;
    GameFile_SetImage(m_file.data(), m_file.size(), false);
    GameFile_WalkChunks(
        m_file.data(), m_file.size(),
        [](const CGameChunk& chunk, void*) {
          const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
          for (const char* tag : {"TPAG", "TXTR", "SHDR"}) {
            if (std::memcmp(chunk.tag, tag, 4) == 0 && handler && handler->reader) {
              handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
            }
          }
          return true;
        },
        nullptr);
  }

  // The frame target's pixels (rows top first) once the batch is drawn.
  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> pixels(kSide * kSide, 0xDEADBEEFu);
    uint8_t* block = GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), 0, 0, kSide, kSide);
    EXPECT_NE(block, nullptr);
    if (block) std::memcpy(pixels.data(), block, pixels.size() * 4);
    QZ_FREE(block);
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * kSide + x]; }

  CaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
  SDL_Window* m_window = nullptr;
  bool m_sdl = false;
  std::vector<uint8_t> m_file;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

TEST_F(GLTexturesTest, AFilesPageEntriesDrawAtTheirCornersPixelForPixel) {
  Load(R"({"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 8, "y": 0, "w": 8, "h": 8, "tx": 2, "ty": 3, "tw": 8, "th": 8, "fw": 16, "fh": 16, "page": 0},
          {"x": 0, "y": 8, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0}]},
       {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 16, "height": 16, "pixels": ")" +
       PagePixels() + R"("}}]})");
  ASSERT_EQ(TPage_Count(), 3);
  TPageEntry* whole = TPage_Get(0);
  TPageEntry* cropped = TPage_Get(1);
  TPageEntry* blue = TPage_Get(2);
  ASSERT_NE(GR_Texture_Get(whole->texturePage), nullptr);
  EXPECT_EQ(GR_Texture_Get(whole->texturePage)->device, nullptr) << "the page waits for its first use";

  ASSERT_TRUE(Start_Frame());
  GR_SetTextureInterpolation(false);
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
  // The whole image at (4, 4); mirrored about x = 60; the cropped entry
  // from its origin (8, 8): its stored rectangle lands at (34, 11); the
  // blue quarter twice as large at (4, 36); part of the whole image.
  ASSERT_TRUE(GR_TPE_Draw(whole, 0, 0, 4, 4, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(GR_TPE_Draw(whole, 0, 0, 60, 4, -1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(GR_TPE_Draw(cropped, 8, 8, 40, 16, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(GR_TPE_Draw(blue, 0, 0, 4, 36, 2, 2, 0, 0x8080FF, 1));
  ASSERT_TRUE(GR_TPE_DrawPart(whole, 4, 4, 8, 8, 40, 40, 1, 2, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  std::vector<uint32_t> frame = Frame();
  GR_D3D_EndFrameDraw();
  GR_D3D_CopyFrameToBackBuffer();
  g_GPUDevice->Present(0);

  // The corners the routines promise, then every pixel.
  EXPECT_EQ(At(frame, 4, 4), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 5, 5), 0xFF00FFFFu);
  EXPECT_EQ(At(frame, 19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(At(frame, 20, 20), 0xFF000000u);
  EXPECT_EQ(At(frame, 58, 5), 0xFF00FFFFu) << "mirrored";
  EXPECT_EQ(At(frame, 34, 11), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 33, 11), 0xFF000000u);
  EXPECT_EQ(At(frame, 41, 18), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 4, 36), 0xFF800000u) << "blue times the colour's half blue";
  EXPECT_EQ(At(frame, 19, 51), 0xFF800000u);

  Golden_Expect(frame, kSide, kSide, "texture_pages");
}

TEST_F(GLTexturesTest, AGLSLShaderFromTheFileCompilesAndTakesItsUniformsByName) {
  Load(std::string(R"({"tag": "SHDR", "shaders": [{"name": "shd_tint", "vertex": )") + TestShader_Json(kTintVertex) +
       R"(, "pixel": )" + TestShader_Json(kTintPixel) + R"(}, {"name": "shd_typo", "vertex": "#version 330 core\nvoid main() { oops }\n", "pixel": )" +
       TestShader_Json(kTintPixel) + "}]}");
  Shader* tint = Shader_Get(0);
  ASSERT_NE(tint, nullptr);
  ASSERT_EQ(tint->errorText, nullptr) << m_console.text;
  ASSERT_GE(tint->deviceShader, 0);
  EXPECT_EQ(Shader_GetSamplerIndex(tint, "cv_BaseTexture"), 0);
  EXPECT_GE(tint->matricesUniform, 0);
  const int32_t tintHandle = Shader_GetUniform(tint, "u_tint");
  const int32_t keepHandle = Shader_GetUniform(tint, "u_keep");
  ASSERT_GE(tintHandle, 0);
  ASSERT_GE(keepHandle, 0);
  // The shader that does not build keeps the reason; the compiler's log is on the console.
  ASSERT_NE(Shader_Get(1), nullptr);
  EXPECT_STREQ(Shader_Get(1)->errorText, "Vertex shader not compatible with this device");
  EXPECT_NE(m_console.text.find("Shader does not build"), std::string::npos);

  const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const int32_t id = GR_Texture_CreateFromBitmap(2, 2, white, sizeof white);
  ASSERT_TRUE(Start_Frame());
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
  Shader_SetPending(tint);
  Shader_ApplyPending();
  const float keep[2] = {0.0f, 1.0f};
  ASSERT_TRUE(Shader_SetUniformFArray(keepHandle, 2, keep));
  const double red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
  ASSERT_TRUE(Shader_SetUniformF(tintHandle, 4, red));
  GR_Texture_Draw(id, 0, 0, 0, 0, kSide / 4.0f, kSide / 2.0f, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
  ASSERT_TRUE(Shader_SetUniformF(tintHandle, 4, blue));
  GR_Texture_Draw(id, 0, 0, kSide / 2.0f, 0, kSide / 4.0f, kSide / 2.0f, 0, 0x00FF00, 1);
  GR_Batch_Flush();
  std::vector<uint32_t> frame = Frame();
  EXPECT_EQ(At(frame, 8, 8), 0xFF0000FFu) << "tinted red";
  EXPECT_EQ(At(frame, 40, 40), 0xFF000000u) << "green vertices tinted blue give black";
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
  GR_Texture_Draw(id, 0, 0, kSide / 2.0f, 0, kSide / 4.0f, kSide / 2.0f, 0, 0x00FF00, 1);
  GR_Batch_Flush();
  frame = Frame();
  EXPECT_EQ(At(frame, 40, 40), 0xFF00FF00u) << "the built-in shaders again";
  EXPECT_EQ(At(frame, 8, 8), 0xFF0000FFu);
  GR_D3D_EndFrameDraw();
  GR_Texture_Free(id);
}

// A game shader still current when the frame ends draws the frame pass's
// quad too: the pass is not a plain copy then, and the back buffer holds
// the frame as the shader draws it.
TEST_F(GLTexturesTest, AGameShaderCurrentAtTheFramesEndDrawsTheFramePass) {
  Shader* tint = nullptr;
  ASSERT_NO_FATAL_FAILURE(tint = LoadTint());
  ASSERT_NE(tint, nullptr) << m_console.text;
  auto pass = [&](void (*framePass)(), bool* drew) {
    EXPECT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFFFFFFFFu, 1.0f, 0, 1);
    Shader_SetPending(tint);
    Shader_ApplyPending();
    const float keep[2] = {1.0f, 1.0f};
    EXPECT_TRUE(Shader_SetUniformFArray(Shader_GetUniform(tint, "u_keep"), 2, keep));
    const double red[4] = {1, 0, 0, 1};
    EXPECT_TRUE(Shader_SetUniformF(Shader_GetUniform(tint, "u_tint"), 4, red));
    GR_D3D_EndFrameDraw();
    const int32_t draws = GR_Batch_GetStats().drawCalls;
    framePass();
    *drew = GR_Batch_GetStats().drawCalls != draws;
    std::vector<uint32_t> pixels(kSide * kSide, 0xDEADBEEFu);
    EXPECT_TRUE(g_GPUDevice->ReadPixels(0, 0, 0, kSide, kSide, pixels.data()));
    g_GPUDevice->Present(0);
    Shader_SetPending(nullptr);
    Shader_ApplyPending();
    return pixels;
  };
  bool quadDrew = false, copyDrew = false;
  const std::vector<uint32_t> drawn = pass(&GR_D3D_DrawFrameToBackBuffer, &quadDrew);
  const std::vector<uint32_t> copied = pass(&GR_D3D_CopyFrameToBackBuffer, &copyDrew);
  EXPECT_TRUE(quadDrew);
  EXPECT_TRUE(copyDrew) << "the shader's quad, not a copy";
  EXPECT_EQ(At(copied, 10, 10), 0xFF0000FFu) << "the white frame tinted red";
  EXPECT_TRUE(copied == drawn);
}
}  // namespace

// An edited fragment program changes what the shader draws; an edit that
// does not compile leaves the last good one drawing, the compiler's text on
// the console, and the tint set before the edits still applies.
TEST_F(GLTexturesTest, ANewFragmentProgramChangesTheDrawnPixelAndABrokenOneKeepsTheOld) {
  Shader* tint = nullptr;
  ASSERT_NO_FATAL_FAILURE(tint = LoadTint());
  ASSERT_NE(tint, nullptr) << m_console.text;
  const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const int32_t id = GR_Texture_CreateFromBitmap(2, 2, white, sizeof white);
  ASSERT_TRUE(Start_Frame());
  Shader_SetPending(tint);
  Shader_ApplyPending();
  const int32_t tintHandle = Shader_GetUniform(tint, "u_tint");
  const double green[4] = {0, 1, 0, 1};
  ASSERT_TRUE(Shader_SetUniformF(tintHandle, 4, green));
  const float keep[2] = {1.0f, 1.0f};
  ASSERT_TRUE(Shader_SetUniformFArray(Shader_GetUniform(tint, "u_keep"), 2, keep));
  auto drawn = [&] {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_Texture_Draw(id, 0, 0, 0, 0, kSide / 2.0f, kSide / 2.0f, 0, 0xFFFFFF, 1);
    GR_Batch_Flush();
    return At(Frame(), 16, 16);
  };
  EXPECT_EQ(drawn(), 0xFF00FF00u) << "tinted green";
  std::string halved = kTintPixel;
  halved.replace(halved.find("u_keep[1];"), 10, "u_keep[1] * vec4(1.0, 0.5, 1.0, 1.0);");
  ASSERT_TRUE(Shader_ReplaceSource(0, kTintVertex, halved.c_str())) << m_console.text;
  EXPECT_EQ(Shader_GetUniform(tint, "u_tint"), tintHandle);
  const uint32_t edited = drawn();
  EXPECT_EQ(edited & 0xFF00FF, 0u);
  EXPECT_NEAR(double((edited >> 8) & 0xFF), 128.0, 1.0) << "the green halved, the tint kept";

  m_console.text.clear();
  EXPECT_FALSE(Shader_ReplaceSource(0, kTintVertex, "#version 330 core\nvoid main() { oops }\n"));
  const std::string log = g_GPUDevice->GetShaderLog();
  EXPECT_FALSE(log.empty());
  EXPECT_NE(m_console.text.find("Shader shd_tint does not build and keeps its program: " + log), std::string::npos)
      << "the compiler's own words: " << m_console.text;
  EXPECT_EQ(drawn(), edited) << "the last good program still draws";
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
  GR_D3D_EndFrameDraw();
  GR_Texture_Free(id);
}
