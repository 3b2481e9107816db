// A whole frame of a writer-made room on the OpenGL device: a colour-fill
// background layer, a tilemap layer over a texture page made from pixels,
// instance layers whose instances draw texture-page entries from their
// Draw handlers, and a view whose camera follows an instance. The frame
// is compared pixel for pixel with a golden image (on a mismatch the frame
// is written beside the build; QZ_WRITE_GOLDEN=1 rewrites the golden
// file). Layers draw from the farthest with their begin and end scripts,
// and a depth change moves an instance onto a dynamic layer in front.
// Skipped, with the reason, only where no OpenGL 3.3 context exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "GraphicsGL/GLRoomTest.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "Files/Script/Table/Script_Main.h"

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

constexpr int kFrameWidth = 96, kFrameHeight = 64;
constexpr int32_t kHero = 100001, kBox = 100002;

// A 32 x 32 page: four 8 x 8 tiles in the top-left 16 x 16 (cell 0 black,
// 1 red, 2 green, 3 blue, each with a white top-left pixel), the hero
// (yellow with a black centre) at (16, 0) and the box (magenta) at (16, 8).
std::string RoomPagePixels() {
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

class RoomFrameTest : public GLRoomTest {
 protected:
  RoomFrameTest() : GLRoomTest(kFrameWidth, kFrameHeight) {}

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
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 32, "height": 32, "pixels": ")" + RoomPagePixels() +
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
