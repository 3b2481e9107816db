// Elements of room data drawn by the layer walk: a background without a
// sprite fills the whole target whatever the view, and a tilemap draws its
// visible cells at the layer's offset and depth.
#include <algorithm>
#include <cstring>

#include "Draw/DrawFixture.h"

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
