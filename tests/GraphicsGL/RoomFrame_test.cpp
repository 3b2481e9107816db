// A whole frame of a writer-made room on the OpenGL device: a colour-fill
// background layer, a tilemap layer over a texture page made from pixels,
// instance layers whose instances draw texture-page entries from their
// Draw handlers, and a view whose camera follows an instance. The frame
// is compared pixel for pixel with a golden image (on a mismatch the frame
// is written beside the build; QZ_WRITE_GOLDEN=1 rewrites the golden
// file). Layers draw from the farthest with their begin and end scripts,
// and a depth change moves an instance onto a dynamic layer in front.
// Skipped, with the reason, only where no OpenGL 3.3 context exists.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "GraphicsGL/Golden.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Graphics_TexturePage.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Room/Room_AppSurface.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_DrawGUI.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_Step.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Script/Script_Main.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Rooms/RoomsFixture.h"

QZ_LOGGED_HANDLER(vrs_Object_objHero_Draw_0)
QZ_LOGGED_HANDLER(vrs_Object_objBox_Draw_0)
QZ_LOGGED_HANDLER(vrs_Object_objBox_Step_0)

namespace {
void LogLayerScript(const char* what) {
  g_HandlerCalls.push_back({std::string(what) + "@" + std::to_string(g_CurrentEventObject), -1, -1, g_RoomIndex,
                            nullptr, g_CurrentEventType, g_CurrentEventNumber, g_CurrentEventObject, g_EventDepth});
}
}  // namespace

QZ_SCRIPT(vrs_Script_scrFrameBegin);
QZ_SCRIPT(vrs_Script_scrFrameEnd);

RValue* vrs_Script_scrFrameBegin(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  LogLayerScript("begin");
  return result;
}

RValue* vrs_Script_scrFrameEnd(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  LogLayerScript("end");
  return result;
}

namespace {

constexpr int kWidth = 96, kHeight = 64;
constexpr int32_t kHero = 100001, kBox = 100002;

// A 32 x 32 page: four 8 x 8 tiles in the top-left 16 x 16 (cell 0 black,
// 1 red, 2 green, 3 blue, each with a white top-left pixel), the hero
// (yellow with a black centre) at (16, 0) and the box (magenta) at (16, 8).
std::string PagePixels() {
  std::string hex;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const char* c = "00000000";
      if (x < 16 && y < 16) {
        static const char* const kTiles[4] = {"000000ff", "e02020ff", "20c020ff", "2040e0ff"};
        c = (x % 8 == 0 && y % 8 == 0) ? "ffffffff" : kTiles[(y / 8) * 2 + x / 8];
      } else if (x >= 16 && x < 24 && y < 8) {
        c = (x >= 19 && x < 21 && y >= 3 && y < 5) ? "000000ff" : "ffff00ff";
      } else if (x >= 16 && x < 24 && y >= 8 && y < 16) {
        c = "ff00ffff";
      }
      hex += c;
    }
  }
  return hex;
}

// A 12 x 8 map over the room: tiles 1-3 in diagonal bands, some cells
// empty (the sky shows through).
std::string Cells() {
  std::string cells;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 12; ++c) {
      const int tile = (c * r) % 5 == 0 ? 0 : 1 + (c + r) % 3;
      cells += (cells.empty() ? "" : ", ") + std::to_string(tile);
    }
  }
  return cells;
}

class RoomFrameTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    if (!LinuxSDL_Init(SDL_INIT_VIDEO)) GTEST_SKIP() << "no video: " << debug.text;
    m_sdl = true;
    LinuxGL_PrepareWindow();
    m_window = SDL_CreateWindow("room frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetFrameSize(kWidth, kHeight);
    if (!GR_D3D_Init(m_window, kWidth, kHeight, 0)) GTEST_SKIP() << "no OpenGL 3.3 core context: " << debug.text;
    GR_D3D_SetWindowNotShown(false);
    GR_Texture_InstallPageLoader();
    Window_InitViews();
  }

  void TearDown() override {
    ResetRunState();
    AppSurface_Reset();
    GUI_Reset();
    if (GR_D3D_HasDevice()) {
      while (GR_Surface_GetStackDepth() > 0) GR_Surface_PopTarget();
      GR_Surface_Reset();
      Graphics_Shutdown();
    }
    GR_Texture_FreeAll();
    Texture_SetCreateFunction(nullptr);
    Texture_SetLoadedFunction(nullptr);
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    Window_InitViews();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdl) LinuxSDL_Quit(SDL_INIT_VIDEO);
    RoomFileTest::TearDown();
  }

  void StartRoom() {
    const std::string objects =
        R"([{"name": "objHero", )" + GameJson_Events({{8, GameJson_Event(0, "objHero_Draw_0")}}) +
        R"(}, {"name": "objBox", )" +
        GameJson_Events({{3, GameJson_Event(0, "objBox_Step_0")}, {8, GameJson_Event(0, "objBox_Draw_0")}}) + "}]";
    const std::string scripts = R"({"tag": "SCPT", "scripts": [{"name": "scrFrameBegin", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrFrameBegin")) +
                                R"(}, {"name": "scrFrameEnd", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrFrameEnd")) + "}]}";
    // The camera of view 0 follows the hero (object 0) in a 48 x 32 view
    // shown twice as large; the hero at (56, 36) moves it to (16, 12).
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        )" + scripts + R"(, {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "BGND", "backgrounds": [{"name": "tsTiles", "page": 0, "tile_width": 8, "tile_height": 8,
                                         "tile_columns": 2, "tiles": [0, 1, 2, 3]}]},
        {"tag": "ROOM", "rooms": [{"name": "rmFrame", "level": 2, "width": 96, "height": 64, "flags": 1,
          "views": [{"visible": 1, "width": 48, "height": 32, "port_width": 96, "port_height": 64,
                     "border_x": 8, "border_y": 8, "object": 0}],
          "instances": [)" + GameJson_Instance(0, kHero, R"(, "x": 56, "y": 36)") + ", " +
                     GameJson_Instance(1, kBox, R"(, "x": 52, "y": 32)") + R"(],
          "layers": [
            {"name": "Actors", "id": 12, "type": "instances", "depth": 100, "instances": [100001]},
            {"name": "Back", "id": 13, "type": "instances", "depth": 150, "instances": [100002]},
            {"name": "Tiles", "id": 11, "type": "tilemap", "depth": 200, "tileset": 0, "width": 12, "height": 8,
             "cells": [)" + Cells() + R"(]},
            {"name": "Sky", "id": 10, "type": "background", "depth": 300, "background": {"colour": 4282392608}}]}]},
        {"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 16, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 16, "y": 8, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0}]},
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 32, "height": 32, "pixels": ")" + PagePixels() +
                     R"("}}]}]})"));
    ASSERT_TRUE(Script_Prepare());
    Run_StartFirstRoom();
    // Every layer but the tilemap has begin and end scripts.
    const RValue begin = RValue_MakeReal(0), end = RValue_MakeReal(1);
    for (int32_t id : {10, 12, 13}) {
      Layer_SetBeginScript(Layer_GetById(g_CurrentRoom, id), &begin);
      Layer_SetEndScript(Layer_GetById(g_CurrentRoom, id), &end);
    }
    auto drawEntry = [](int32_t entry) {
      return [entry](CInstance* self, CInstance*) {
        GR_TPE_Draw(TPage_Get(entry), 0, 0, self->x, self->y, 1, 1, 0, 0xFFFFFF, 1);
      };
    };
    Handlers_SetHook("objHero_Draw_0", drawEntry(1));
    Handlers_SetHook("objBox_Draw_0", drawEntry(2));
    g_HandlerCalls.clear();
  }

  // One step of the game with its frame; the frame target as drawn.
  std::vector<uint32_t> Step() {
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xDEADBEEFu);
    EXPECT_TRUE(Start_Frame());
    GR_SetTextureInterpolation(false);
    Run_Step();
    GR_Batch_Flush();
    uint8_t* block = GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), 0, 0, kWidth, kHeight);
    EXPECT_NE(block, nullptr);
    if (block) std::memcpy(pixels.data(), block, pixels.size() * 4);
    QZ_FREE(block);
    GR_D3D_EndFrameDraw();
    GR_D3D_CopyFrameToBackBuffer();
    g_GPUDevice->Present(0);
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * kWidth + x]; }

  static void ExpectGolden(const std::vector<uint32_t>& frame, const std::string& name) {
    Golden_Expect(frame, kWidth, kHeight, name);
  }

  SDL_Window* m_window = nullptr;
  bool m_sdl = false;
};

// The layer pass's calls (event number 0): scripts and Draw handlers.
std::vector<std::string> LayerPassCalls() {
  std::vector<std::string> out;
  for (const HandlerCall& c : g_HandlerCalls) {
    if (c.type == EV_DRAW && c.number == 0) out.push_back(c.handler);
  }
  return out;
}

TEST_F(RoomFrameTest, ARoomsLayersTilemapAndFollowingViewMakeTheGoldenFrame) {
  StartRoom();
  const std::vector<uint32_t> first = Step();
  // The camera followed the hero: the view shows (16, 12)-(64, 44).
  CViewCamera* camera = CameraManager_GetCamera(g_CurrentRoom->views[0].camera);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->viewX, 16.0f);
  EXPECT_EQ(camera->viewY, 12.0f);
  EXPECT_EQ(LayerPassCalls(), (std::vector<std::string>{"begin@10", "end@10", "begin@13", "objBox_Draw_0", "end@13",
                                                        "begin@12", "objHero_Draw_0", "end@12"}));
  // The hero (56, 36)-(64, 44) lies over the box (52, 32)-(60, 40): at
  // room (57, 37), window (82, 50), the hero's yellow.
  EXPECT_EQ(At(first, 82, 50), 0xFF00FFFFu);
  EXPECT_EQ(At(first, 74, 42), 0xFFFF00FFu) << "the box where the hero is not";
  ExpectGolden(first, "room_frame_first");

  // The box's step moves it in front: onto a dynamic layer of its own.
  Handlers_SetHook("objBox_Step_0", [](CInstance* self, CInstance*) {
    self->depth = -10;
    InstanceList_Add(&g_DepthChangedInstances, self);
  });
  g_HandlerCalls.clear();
  const std::vector<uint32_t> second = Step();
  const CRoomLayer* front = Layer_GetById(g_CurrentRoom, Instance_Find(kBox)->layerId);
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(front->dynamic);
  EXPECT_EQ(front->depth, -10);
  EXPECT_EQ(LayerPassCalls(), (std::vector<std::string>{"begin@10", "end@10", "begin@13", "end@13", "begin@12",
                                                        "objHero_Draw_0", "end@12", "objBox_Draw_0"}));
  EXPECT_EQ(At(second, 82, 50), 0xFFFF00FFu) << "the box now lies over the hero";
  ExpectGolden(second, "room_frame_second");
}

}  // namespace
