// Elements of room data drawn by the layer walk: a background without a
// sprite fills the whole target whatever the view, and a tilemap draws its
// visible cells at the layer's offset and depth.
#include <algorithm>
#include <cstring>

#include "Draw/DrawFixture.h"
#include "Files/Run/Run_FrameTimer.h"

namespace {

struct TexturedVertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

class DrawLayersTest : public DrawTest {
 protected:
  // The draws made with the texture of the page, as quads (six vertices).
  std::vector<TexturedVertex> PageVertices(int32_t page) {
    std::vector<TexturedVertex> out;
    TextureD3D* t = GR_Texture_Get(page);
    for (const GPUDrawRecord& d : device().draws) {
      if (d.stride != 24 || !t || !t->device || d.textures[0] != t->device->texture) continue;
      const size_t n = d.vertices.size() / sizeof(TexturedVertex);
      const size_t at = out.size();
      out.resize(at + n);
      std::memcpy(out.data() + at, d.vertices.data(), n * sizeof(TexturedVertex));
    }
    return out;
  }
};

TEST_F(DrawLayersTest, ABackgroundWithoutSpriteFillsTheTargetAndATilemapDrawsItsCells) {
  const std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
  const int32_t page = GR_Texture_CreateFromBitmap(32, 32, white.data(), 32 * 32 * 4);
  const std::string chunks = R"(, {"tag": "TPAG", "entries": [{"w": 32, "h": 32, "tw": 32, "th": 32, "fw": 32,
      "fh": 32, "page": )" + std::to_string(page) + R"(}]}, {"tag": "BGND", "backgrounds": [{"name": "tiles", "page": 0,
      "tile_width": 16, "tile_height": 16, "tile_columns": 2, "tiles": [0, 1, 2, 3]}]})";
  // A view of the room's corner (32, 16)-(96, 64) through a 128 x 96 port.
  Start(R"("flags": 1, "views": [{"visible": 1, "x": 32, "y": 16, "width": 64, "height": 48, "port_width": 128,
      "port_height": 96}], "layers": [
      {"name": "Tiles", "id": 20, "type": "tilemap", "depth": 50, "x": 8, "y": 4, "tileset": 0, "width": 8,
       "height": 2, "cells": [1, 2, 3, 1, 2, 3, 1, 2, 0, 3, 0, 3, 0, 3, 0, 3]},
      {"name": "Fill", "id": 21, "type": "background", "depth": 100, "background": {"colour": 4278190335}}])",
        R"("major": 2)", chunks);
  device().ClearLog();
  Frame();
  // The fill: four vertices over the whole target in clip space, first.
  const GPUDrawRecord* fill = nullptr;
  for (const GPUDrawRecord& d : device().draws) {
    if (d.stride == 16 && d.count >= 4 && !fill) fill = &d;
  }
  ASSERT_NE(fill, nullptr);
  float corner[3];
  uint32_t colour = 0;
  std::memcpy(corner, fill->vertices.data(), 12);
  std::memcpy(&colour, fill->vertices.data() + 12, 4);
  EXPECT_EQ(corner[0], -1.0f);
  EXPECT_EQ(corner[1], -1.0f);
  EXPECT_EQ(corner[2], 1.0f);
  EXPECT_EQ(colour, 0xFF0000FFu) << "the blend colour with the alpha byte";

  // The tilemap's cells from (8, 4) in 16 x 16 tiles: the view shows
  // columns 1..5 of row 0 and row 1 up to y 64, and only cells whose
  // frame entry is not 0 draw.
  const std::vector<TexturedVertex> v = PageVertices(page);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.size() % 6, 0u);
  EXPECT_EQ(v[0].x, 24.0f) << "column 1 at the layer's offset";
  EXPECT_EQ(v[0].y, 4.0f);
  EXPECT_EQ(v[0].z, 50.0f) << "at the layer's depth";
  float left = 1e9f, right = -1e9f;
  for (const TexturedVertex& q : v) {
    left = std::min(left, q.x);
    right = std::max(right, q.x);
  }
  EXPECT_EQ(left, 24.0f);
  EXPECT_EQ(right, 104.0f) << "column 5 ends at 8 + 6 x 16";
}

}  // namespace

namespace {

// The calls of one draw event number (handlers and layer scripts).
std::vector<std::string> CallsOfNumber(int32_t number) {
  std::vector<std::string> out;
  for (const HandlerCall& c : g_HandlerCalls)
    if (c.type == EV_DRAW && c.number == number) out.push_back(c.handler);
  return out;
}

// A tile set of one animated tile: frame 0 shows image cell 1, frame 1
// image cell 2 (16 x 16 cells, two to a row of a 32 x 32 page); 250 ms a
// frame.
class AnimatedTilemapTest : public DrawLayersTest {};

TEST_F(AnimatedTilemapTest, EachFrameDrawsTheCellItsTimeReached) {
  const std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
  const int32_t page = GR_Texture_CreateFromBitmap(32, 32, white.data(), 32 * 32 * 4);
  const std::string chunks = R"(, {"tag": "TPAG", "entries": [{"w": 32, "h": 32, "tw": 32, "th": 32, "fw": 32,
      "fh": 32, "page": )" + std::to_string(page) + R"(}]}, {"tag": "BGND", "backgrounds": [{"name": "tiles", "page": 0,
      "tile_width": 16, "tile_height": 16, "tile_columns": 2, "frames_per_tile": 2, "frame_time": 250000,
      "tiles": [0, 0, 1, 2]}]})";
  Start(R"("layers": [{"name": "Tiles", "id": 20, "type": "tilemap", "depth": 50, "tileset": 0, "width": 1,
      "height": 1, "cells": [1]}])",
        R"("major": 2)", chunks);
  const double oldRate = FrameTimer::HasRate() ? FrameTimer::GetFPS() : 0;
  FrameTimer::SetFPS(4);
  std::vector<std::pair<float, float>> corners;
  for (int frame = 0; frame < 3; ++frame) {
    device().ClearLog();
    Frame();
    const std::vector<TexturedVertex> v = PageVertices(page);
    ASSERT_EQ(v.size(), 6u) << frame;
    float u = 1, w = 1;
    for (const TexturedVertex& q : v) u = std::min(u, q.u), w = std::min(w, q.v);
    corners.push_back({u, w});
    Layer_AnimateElements(g_CurrentRoom);
  }
  FrameTimer::SetFPS(oldRate);
  EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}}))
      << "image cell 1, then 2, then 1 again";
}

// Four layers drawn from the farthest: Far (22, with instance 100001),
// Mid (21), Next (20) and Near (23, with instance 100002), each with its
// scripts; in the pass of the event number, Mid's begin script destroys
// Mid and Next.
class DestroyingScriptTest : public DrawLayersTest {
 protected:
  void DrawDestroyingIn(int32_t number) {
    Start(R"("instances": [)" + GameJson_Instance(kObjDrawn, 100001) + ", " + GameJson_Instance(kObjDrawn, 100002) +
          R"(], "layers": [
        {"name": "Near", "id": 23, "type": "instances", "depth": 50, "instances": [100002]},
        {"name": "Next", "id": 20, "type": "background", "depth": 100, "background": {"colour": 255}},
        {"name": "Mid", "id": 21, "type": "background", "depth": 200, "background": {"colour": 255}},
        {"name": "Far", "id": 22, "type": "instances", "depth": 300, "instances": [100001]}])");
    for (int32_t id : {20, 21, 22, 23}) GiveScripts(Layer(id));
    g_LayerBeginHook = [number](int32_t layer, int32_t at) {
      if (layer != 21 || at != number) return;
      Layer_Destroy(g_CurrentRoom, 21);
      Layer_Destroy(g_CurrentRoom, 20);
    };
    Frame();
    const std::string drawn = "objDrawn_Draw_" + std::to_string(number);
    EXPECT_EQ(CallsOfNumber(number), (std::vector<std::string>{"begin@22", drawn, "end@22", "begin@21", "begin@23",
                                                               drawn, "end@23"}));
    EXPECT_EQ(Layer(21), nullptr);
    EXPECT_EQ(Layer(20), nullptr);
  }
};

TEST_F(DestroyingScriptTest, TheRoomPassGoesOnWithTheLayersLeft) { DrawDestroyingIn(EV_DRAW_NORMAL); }

TEST_F(DestroyingScriptTest, ADrawEventPassGoesOnWithTheLayersLeft) { DrawDestroyingIn(EV_DRAW_BEGIN); }

}  // namespace
