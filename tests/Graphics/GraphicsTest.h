// A graphics device that records what it is asked, started through the
// device module as the game starts its own, over a window that keeps values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Shader/Shader_Main.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "tools/pack/Pack.h"

struct GraphicsCaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

// A 24-byte vertex: texture coordinate, colour, position.
struct TexturedVertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};
static_assert(sizeof(TexturedVertex) == 24);

// A 16-byte vertex: position, colour.
struct ColourVertex {
  float x, y, z;
  uint32_t colour;
};
static_assert(sizeof(ColourVertex) == 16);

class GraphicsTest : public ::testing::Test {
 protected:
  static inline CRecordingDevice* s_device = nullptr;
  static inline int s_devicesMade = 0;
  static IGPUDevice* MakeDevice(void*) {
    ++s_devicesMade;
    return s_device = new CRecordingDevice;
  }

  void SetUp() override {
    m_previousConsole = Console_SetDebug(&m_console);
    GR_D3D_SetDeviceFactory(&MakeDevice);
    GR_D3D_SetDisplayWindow(&m_window);
    GR_D3D_SetFrameSize(m_frameWidth, m_frameHeight);
    ASSERT_TRUE(GR_D3D_Init(nullptr, m_frameWidth, m_frameHeight, m_initFlags));
    device().ClearLog();
    m_console.text.clear();
  }

  void TearDown() override {
    // A loaded file's particle shapes point into its pages, which go below:
    // a later test's shape particle would draw from a freed page.
    Particle_FreeTextures();
    while (GR_State_GetStackDepth() > 0) GR_State_PopState();
    while (GR_Target_GetLevel() > 0) GR_Target_Pop();
    Shader_SetPending(nullptr);
    Shader_ApplyPending();
    Shader_FreeAll();
    DeviceShader_FreeAll();
    GR_Surface_Reset();
    Graphics_Shutdown();
    GR_Texture_FreeAll();
    TPage_Clear();
    TextureGroup_FreeAll();
    EmbeddedImage_FreeAll();
    EmbeddedImage_Init(nullptr, 0);
    Textures_Reset();
    GameFile_SetImage(nullptr, 0, false);
    GameFile_ClearRefusal();
    Draw_ResetState();
    Texture_SetGlobalScale(1);
    GR_D3D_SetDisplayWindow(nullptr);
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetDisplayCountdown(0);
    GR_D3D_SetFullscreenWanted(false);
    GR_D3D_SetSavedWindowedSize(-1, -1);
    GR_D3D_SetFrameTiming(60, 1);
    GR_D3D_SetSleepTiming(false);
    GR_D3D_SetPacingHooks({});
    Window_ResetRecord();
    m_dataVersion2.Set(false);
    Error_ResetState();
    Console_SetDebug(m_previousConsole);
    s_device = nullptr;
  }

  static CRecordingDevice& device() { return *s_device; }

  // Writes one quad as two triangles (six vertices) into the batch.
  static void WriteQuad(TextureD3D* texture, float x, float y, float size, uint32_t colour = 0xFFFFFFFFu) {
    auto* v = static_cast<TexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, 6));
    const float xs[6] = {x, x + size, x, x + size, x + size, x};
    const float ys[6] = {y, y, y + size, y, y + size, y + size};
    for (int i = 0; i < 6; ++i) v[i] = {0, 0, colour, xs[i], ys[i], 0};
  }

  // The vertices of the draw, as the device got them.
  static std::vector<TexturedVertex> DrawnVertices(size_t draw) {
    std::vector<TexturedVertex> out;
    if (draw >= device().draws.size()) return out;
    const auto& bytes = device().draws[draw].vertices;
    out.resize(bytes.size() / sizeof(TexturedVertex));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(TexturedVertex));
    return out;
  }

  // Every vertex drawn since the log was last cleared, the batch flushed;
  // the log is cleared.
  static std::vector<TexturedVertex> FlushDrawn() {
    GR_Batch_Flush();
    std::vector<TexturedVertex> all;
    for (size_t i = 0; i < device().draws.size(); ++i) {
      std::vector<TexturedVertex> v = DrawnVertices(i);
      all.insert(all.end(), v.begin(), v.end());
    }
    device().ClearLog();
    return all;
  }

  // A file from the writer's description; fails the test when it is refused.
  static std::vector<uint8_t> PackFile(const std::string& json) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(Pack_BuildFromJson(json, &file, &error)) << error;
    return file;
  }

  // The graphics chunks of a file read as the loader reads them: the file
  // becomes the game file and each chunk goes to its reader in the table.
  static void LoadGraphicsChunks(std::vector<uint8_t>& file) {
    GameFile_SetImage(file.data(), file.size(), false);
    GameFile_WalkChunks(
        file.data(), file.size(),
        [](const CGameChunk& chunk, void*) {
          for (const char* tag : {"TPAG", "TXTR", "TGIN", "EMBI", "SHDR"}) {
            if (std::memcmp(chunk.tag, tag, 4) != 0) continue;
            const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
            if (handler && handler->reader) handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
          }
          return true;
        },
        nullptr);
  }

  GraphicsCaptureConsole m_console;
  tagIConsole* m_previousConsole = nullptr;
  CNullDisplayWindow m_window;
  int32_t m_frameWidth = 640, m_frameHeight = 480;
  int32_t m_initFlags = 0;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};
