// Drawing vector frames on the recording device: vertex tables of the
// transform and colour terms, fringes, oversized meshes, textured fills,
// the clip-mask stencil passes and the states put back.
#include <cmath>

#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "VectorSprite/VectorSpriteTest.h"

namespace vector_draw_test {

std::string Objects(const std::string& objects) {
  return Timeline(R"([{"bounds": [0, 0, 0, 0], "objects": )" + objects + "}]");
}

const std::string kTriangle = SolidShape(1, 0xFF0000FFu, "[0, 0, 200, 0, 0, 200]", "[0, 1, 2]");

class VectorDrawTest : public VectorSpriteTest {
 protected:
  void SetUp() override {
    VectorSpriteTest::SetUp();
    // Room units are the target's pixels.
    float identity[16], ortho[16];
    Matrix_Identity(identity);
    Matrix_BuildOrtho(ortho, 640, 480, 0, 1);
    GR_Matrix_Set(GR_MATRIX_WORLD, identity);
    GR_Matrix_Set(GR_MATRIX_VIEW, identity);
    GR_Matrix_Set(GR_MATRIX_PROJECTION, ortho);
  }
};

// Positions: origin, scales (the block's twentieths), angle, position.
TEST_F(VectorDrawTest, TheFrameTransform) {
  CSprite* s = Load(SpriteFile(Block(kTriangle, Objects(R"([{"item": 0, "depth": 1}])"))));
  struct Case {
    float ox, oy, x, y, xs, ys, angle;
  } cases[] = {{0, 0, 100, 50, 1, 1, 0}, {5, 5, 100, 100, 2, 1, 90}, {2, 0, 10, 20, -1, 3, 30}};
  const float local[3][2] = {{0, 0}, {10, 0}, {0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    s->DrawSWF(0, c.ox, c.oy, c.x, c.y, c.xs, c.ys, c.angle, 0xFFFFFF, 1);
    const std::vector<ColourVertex> v = FlushPlain();
    ASSERT_EQ(v.size(), 3u);
    const double a = c.angle * M_PI / 180;
    for (int i = 0; i < 3; ++i) {
      const double px = (local[i][0] - c.ox) * c.xs, py = (local[i][1] - c.oy) * c.ys;
      EXPECT_NEAR(v[static_cast<size_t>(i)].x, px * std::cos(a) + py * std::sin(a) + c.x, 1e-3) << i;
      EXPECT_NEAR(v[static_cast<size_t>(i)].y, -px * std::sin(a) + py * std::cos(a) + c.y, 1e-3) << i;
    }
  }
}

// The object's multiply (256 is one) and add terms per byte: red takes the
// third of each, blue the first; the colour vector scales first.
TEST_F(VectorDrawTest, ColourTerms) {
  struct Case {
    const char* terms;
    uint32_t colour;
    float alpha;
    uint32_t word;
  } cases[] = {
      {"", 0xFFFFFF, 1, 0xFE0000FEu},
      {R"(, "multiply": [256, 256, 128, 256])", 0xFFFFFF, 1, 0xFE00007Fu},
      {R"(, "add": [-20, 30, 10, 0])", 0xFFFFFF, 1, 0xFE001EFFu},
      {"", 0xFFFFFF, 0.5f, 0x7E0000FEu},
      {"", 0xFFFF00, 1, 0xFE000000u},
      {R"(, "multiply": [256, 256, 256, 0], "add": [0, 0, 0, 300])", 0xFFFFFF, 1, 0xFF0000FEu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terms);
    CSprite* s =
        Load(SpriteFile(Block(kTriangle, Objects(R"([{"item": 0, "depth": 1)" + std::string(c.terms) + "}]"))));
    s->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, c.colour, c.alpha);
    const std::vector<ColourVertex> v = FlushPlain();
    ASSERT_EQ(v.size(), 3u);
    for (const ColourVertex& p : v) EXPECT_EQ(p.colour, c.word);
  }
}

// With vector anti-aliasing on, each fringe edge draws a quad first, from
// the inner colour to the outer one (alpha 0), as wide as the level makes
// it in pixels; off, only the triangles.
TEST_F(VectorDrawTest, FringesUnderTheSwitchAndLevel) {
  const std::string mesh = R"(, "fill_fringe_edges": [0, 1], "fill_fringe_offsets": [0, -1, 0, -1, 0, 0])";
  CSprite* s = Load(SpriteFile(Block(SolidShape(1, 0xFF0000FFu, "[0, 0, 200, 0, 0, 200]", "[0, 1, 2]", mesh),
                                     Objects(R"([{"item": 0, "depth": 1}])"))));
  struct Case {
    bool on;
    float level, xscale;
    size_t vertices;
    float width;
  } cases[] = {{false, 1, 1, 3, 0}, {true, 1, 1, 9, 2}, {true, 0.5f, 1, 9, 1}, {true, 1, 2, 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Draw_SetSWFAntialias(c.on);
    Draw_SetSWFAntialiasLevel(c.level);
    s->DrawSWF(0, 0, 0, 100, 100, c.xscale, 1, 0, 0xFFFFFF, 1);
    const std::vector<ColourVertex> v = FlushPlain();
    ASSERT_EQ(v.size(), c.vertices);
    if (!c.on) continue;
    // Inner a, inner b, outer a; inner b, outer b, outer a.
    const int outer[6] = {0, 0, 1, 0, 1, 1};
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(v[i].colour, outer[i] ? 0x000000FEu : 0xFE0000FEu) << i;
      EXPECT_NEAR(v[i].y, outer[i] ? 100 - c.width : 100, 1e-3) << i;
    }
    EXPECT_NEAR(v[5].x, 100, 1e-3);
    EXPECT_NEAR(v[4].x, 100 + 10 * c.xscale, 1e-3);
  }
}

// A mesh of more fill (or fill fringe) vertices than the buffers hold
// says so and draws nothing of its fill; the next mesh still draws. Line
// vertices past the buffer are cut without a word, their triangles kept.
TEST_F(VectorDrawTest, MeshesOfTooManyVertices) {
  std::string many = "[";
  for (int i = 0; i < SWF_MAX_VERTS + 1; ++i) many += i ? ", 0, 0" : "0, 0";
  many += "]";
  const std::string next = R"({"fill": 0, "fill_vertices": [0, 0, 20, 0, 0, 20], "fill_triangles": [0, 1, 2]})";
  struct Case {
    const char* mesh;
    bool antialias;
    size_t vertices;
    const char* message;
  } cases[] = {
      {R"("fill_vertices": %, "fill_triangles": [0, 1, 2])", false, 3, "SWF subshape has too many verts!!\n"},
      {R"("fill_vertices": [0, 0, 20, 0, 0, 20], "fill_triangles": [0, 1, 2], "fill_fringe_edges": [0, 1],
          "fill_fringe_offsets": %)",
       true, 3, "SWF subshape has too many aa verts!!\n"},
      {R"("line": 0, "line_vertices": %, "line_triangles": [0, 1, 65535])", false, 6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertices);
    std::string mesh = c.mesh;
    mesh.replace(mesh.find('%'), 1, many);
    const std::string shape = R"({"type": "shape", "id": 1, "subshapes": [{"fills": [{"solid": 255}], "lines": [255],
        "meshes": [{"fill": 0, )" +
                              mesh + "}, " + next + "]}]}";
    CSprite* s = Load(SpriteFile(Block(shape, Objects(R"([{"item": 0, "depth": 1}])"))));
    ASSERT_NE(s->GetSWF(), nullptr);
    Draw_SetSWFAntialias(c.antialias);
    m_console.text.clear();
    s->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(FlushPlain().size(), c.vertices);
    if (c.message) {
      EXPECT_NE(m_console.text.find(c.message), std::string::npos) << m_console.text;
    } else {
      EXPECT_EQ(m_console.text, "");
    }
  }
}

// Objects that draw nothing, and frames taken modulo the count.
TEST_F(VectorDrawTest, WhatDrawsAndWhichFrame) {
  const std::string frames = R"([{"bounds": [0, 0, 0, 0], "objects": [{"item": 0, "depth": 1}, {"item": 0,
      "present": false}, {"item": 7}, {"item": 1}]}, {"bounds": [0, 0, 0, 0], "objects": [{"item": 0}, {"item": 0}]}])";
  CSprite* s = Load(SpriteFile(Block(kTriangle + R"(, {"type": "bitmap", "id": 2, "page": -1})", Timeline(frames))));
  struct Case {
    int32_t frame;
    size_t vertices;
  } cases[] = {{0, 3}, {1, 6}, {2, 3}, {-1, 6}, {-2, 3}};
  for (const Case& c : cases) {
    s->DrawSWF(c.frame, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(FlushPlain().size(), c.vertices) << c.frame;
  }
}

// Gradient and bitmap fills draw textured, their coordinates from the
// shape-space positions through the fill's matrix; sampler addressing
// clamps gradients and repeats bitmap fills of kinds 0 and 2.
TEST_F(VectorDrawTest, TexturedFills) {
  const std::string mesh = R"("fill_vertices": [0, 0, 16384, 0, 0, 16384], "fill_triangles": [0, 1, 2]})";
  const std::string items = R"({"type": "bitmap", "id": 3, "kind": 9, "width": 2, "height": 2,
      "image": "ff0000ff 00ff00ff 0000ffff ffffffff"}, {"type": "shape", "id": 1, "subshapes": [{"fills": [
      {"gradient": 0, "records": [[0, 4278190080], [255, 4294967295]]}, {"bitmap": 0, "item": 3, "matrix":
      [0.0001220703125, 0, 0, 0, 0.0001220703125, 0, 0, 0, 1]}, {"bitmap": 1, "item": 3}], "meshes": [
      {"fill": 0, )" + mesh +
                            R"(, {"fill": 1, )" + mesh + R"(, {"fill": 2, )" + mesh + "]}]}";
  CSprite* s = Load(SpriteFile(Block(items, Objects(R"([{"item": 1, "depth": 1}])"), "", 4)));
  ASSERT_NE(s->GetSWF(), nullptr);
  const uint32_t u = GR_State_GetSamplerState(0, GR_SS_ADDRESSU);
  s->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 3u) << "three textures or addressings";
  // The stage-0 sampler each draw ran with.
  std::vector<const GPUCallRecord*> samplers;
  const GPUCallRecord* last = nullptr;
  for (const GPUCallRecord& call : device().calls) {
    if (call.kind == GPU_CALL_SAMPLER && call.stage == 0) last = &call;
    if (call.kind == GPU_CALL_DRAW) samplers.push_back(last);
  }
  struct Expect {
    float u1, v2;  // at the vertices (16384, 0) and (0, 16384)
    bool wrap;
  } expect[3] = {
      {1.0f, 1.0f, false}, {1.0f, 1.0f, true}, {8192.0f, 8192.0f, false}};  // 16384 / 32768 + 0.5; 2 of 2; 16384 of 2
  for (size_t d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    const std::vector<TexturedVertex> v = DrawnVertices(d);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(device().draws[d].stride, 24u);
    EXPECT_NEAR(v[1].u, expect[d].u1, 1e-4);
    EXPECT_NEAR(v[2].v, expect[d].v2, 1e-4);
    EXPECT_EQ(v[0].colour, 0xFEFEFEFEu);
    ASSERT_LT(d, samplers.size());
    ASSERT_NE(samplers[d], nullptr);
    EXPECT_EQ(samplers[d]->sampler.wrapU, expect[d].wrap);
  }
  device().ClearLog();
  EXPECT_EQ(GR_State_GetSamplerState(0, GR_SS_ADDRESSU), u) << "addressing put back";
}

// A mask of clip depth 5 marks the stencil (no colour), what lies up to
// depth 5 draws where it is marked, and the first object of depth 6 takes
// the mask off (drawn again, decrementing) and draws unclipped. The six
// render states come back.
TEST_F(VectorDrawTest, AClipMaskStopsAtItsDepth) {
  const std::string items = kTriangle + ", " + SolidShape(2, 0xFF00FF00u, "[0, 0, 400, 0, 0, 400]", "[0, 1, 2]") +
                            ", " + SolidShape(3, 0xFFFF0000u, "[0, 0, 400, 0, 0, 400]", "[0, 1, 2]");
  CSprite* s = Load(SpriteFile(Block(items, Objects(R"([{"item": 0, "depth": 1, "clip": 5}, {"item": 1, "depth": 5},
      {"item": 2, "depth": 6}])"))));
  const uint32_t states[6] = {GR_RS_STENCILREF,  GR_RS_STENCILENABLE,    GR_RS_STENCILFUNC,
                              GR_RS_STENCILPASS, GR_RS_COLORWRITEENABLE, GR_RS_ZWRITEENABLE};
  uint32_t before[6];
  for (int i = 0; i < 6; ++i) before[i] = GR_State_GetRenderState(states[i]);
  s->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
  struct Pass {
    bool stencil;
    uint32_t ref, func, pass, writeMask, colour;
  } expected[] = {{true, 0, 8, 7, 0, 0xFE0000FEu},
                  {true, 1, 3, 1, 0xF, 0xFE00FE00u},
                  {true, 1, 8, 8, 0, 0xFE0000FEu},
                  {false, 0, 3, 1, 0xF, 0xFEFE0000u}};
  ASSERT_EQ(device().draws.size(), 4u);
  size_t d = 0;
  const GPUCallRecord *stencil = nullptr, *blend = nullptr;
  for (const GPUCallRecord& call : device().calls) {
    if (call.kind == GPU_CALL_DEPTH_STENCIL) stencil = &call;
    if (call.kind == GPU_CALL_BLEND) blend = &call;
    if (call.kind != GPU_CALL_DRAW) continue;
    SCOPED_TRACE(d);
    ASSERT_NE(stencil, nullptr);
    ASSERT_NE(blend, nullptr);
    const Pass& e = expected[d];
    EXPECT_EQ(stencil->depthStencil.stencilEnable, e.stencil);
    if (e.stencil) {
      EXPECT_EQ(stencil->stencilRef, e.ref);
      EXPECT_EQ(stencil->depthStencil.stencilFunc, e.func);
      EXPECT_EQ(stencil->depthStencil.stencilPass, e.pass);
    }
    EXPECT_EQ(blend->blend.writeMask, e.writeMask);
    const auto* v = reinterpret_cast<const ColourVertex*>(device().draws[d].vertices.data());
    EXPECT_EQ(v->colour, e.colour);
    ++d;
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GR_State_GetRenderState(states[i]), before[i]) << states[i];
}

}  // namespace vector_draw_test
