// Writer-made rooms run on the OpenGL device of a hidden window: the
// device opened at the frame size, each step drawn into the frame target
// and read back. Skipped, with the reason, only where no OpenGL 3.3
// context exists.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/Requires.h"
#include "GraphicsGL/Golden.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Rooms/RoomsFixture.h"

// Opens a fresh OpenGL device on a hidden window for each test, runs the room a step at a time and
// hands back the frame target's pixels for single-pixel or golden-image checks. The width and
// height given by the derived fixture size the window, the frame and the readback alike, so pixel
// indices agree throughout. SetUp may skip partway, and TearDown still runs then, so it releases
// only what was reached.
class GLRoomTest : public RoomFileTest {
 protected:
  GLRoomTest(int width, int height) : m_width(width), m_height(height) {}

  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    QZ_SKIP_UNLESS(LinuxSDL_Init(SDL_INIT_VIDEO), "no video: " << debug.text << Test_DisplayNote());
    m_sdl = true;
    LinuxGL_PrepareWindow();
    m_window = SDL_CreateWindow("room frame", 0, 0, m_width, m_height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    QZ_SKIP_UNLESS(m_window, "no OpenGL window: " << SDL_GetError() << Test_DisplayNote());
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetFrameSize(m_width, m_height);
    Window_SetWindowSize(m_width, m_height);  // as the runner's start records it
    QZ_SKIP_UNLESS(GR_D3D_Init(m_window, m_width, m_height, 0),
                   "no OpenGL 3.3 core context: " << debug.text << Test_DisplayNote());
    GR_D3D_SetWindowNotShown(false);
    Window_InitViews();
  }

  void TearDown() override {
    ResetRunState();
    AppSurface_Reset();
    GUI_Reset();
    // A skip before the device was made leaves nothing here to shut down.
    if (GR_D3D_HasDevice()) {
      while (GR_Surface_GetStackDepth() > 0) GR_Surface_PopTarget();
      // Targets are popped first, so no surface is still being drawn to when the surfaces are
      // reset.
      GR_Surface_Reset();
      Graphics_Shutdown();
      DeviceShader_FreeAll();  // the game's shaders
    }
    GR_Texture_FreeAll();
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    Window_InitViews();
    // The window outlives the device drawing into it, and goes before SDL's video does.
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdl) LinuxSDL_Quit(SDL_INIT_VIDEO);
    RoomFileTest::TearDown();
  }

  // One step of the game with its frame; the frame target as drawn.
  std::vector<uint32_t> Step() {
    // If the readback fails, this filler is returned, which is easier to recognise than a black
    // frame.
    std::vector<uint32_t> pixels(size_t(m_width) * m_height, 0xDEADBEEFu);
    EXPECT_TRUE(Start_Frame());
    GR_SetTextureInterpolation(false);
    Run_Step();
    // Vertices still waiting in the batch would be missing from the readback below.
    GR_Batch_Flush();
    uint8_t* block = GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), 0, 0, m_width, m_height);
    EXPECT_NE(block, nullptr);
    // EXPECT_NE does not stop the step, so a null block must be skipped here. Four bytes a pixel:
    // 64 x 48 copies 12288.
    if (block) std::memcpy(pixels.data(), block, pixels.size() * 4);
    QZ_FREE(block);
    GR_D3D_EndFrameDraw();
    GR_D3D_CopyFrameToBackBuffer();
    g_GPUDevice->Present(0);
    return pixels;
  }

  void ExpectGolden(const std::vector<uint32_t>& frame, const std::string& name) const {
    Golden_Expect(frame, m_width, m_height, name);
  }

  // Rows run top first without padding: at width 64, (3, 2) is index 131. x and y must lie inside
  // the frame.
  uint32_t At(const std::vector<uint32_t>& p, int x, int y) const { return p[size_t(y) * m_width + x]; }

  const int m_width, m_height;
  SDL_Window* m_window = nullptr;
  bool m_sdl = false;
};
