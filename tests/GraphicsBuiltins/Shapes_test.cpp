// The shape and primitive builtins: how they read their arguments (the two
// outlines read as reals, the rounded rectangles' radii, the health bar's
// middle colour), paths, clears and the screen's pixel through the view
// being drawn.
#include "Common/RunnerState.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Path/Path_Class.h"
#include "Files/Path/Path_Main.h"
#include "Files/Run/Run_State.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

class ShapeBuiltinsTest : public GraphicsBuiltinsTest {
 protected:
  void TearDown() override {
    Path_FreeAll();
    m_viewCurrent.Set(0);
    Window_InitViews();
    GR_Draw_PrimitiveBegin(0, -1);
    GraphicsBuiltinsTest::TearDown();
  }

  // The topologies of the draws since the log was last cleared.
  std::vector<uint32_t> Topologies() {
    GR_Batch_Flush();
    std::vector<uint32_t> out;
    for (const GPUDrawRecord& d : device().draws) out.push_back(d.topology);
    device().ClearLog();
    return out;
  }

  ScopedSwitch<int32_t> m_viewCurrent{g_ViewCurrent};
};

// Only draw_triangle and draw_roundrect_ext read their outline as a real
// (true above 0); a bool is true only above 0.5.
TEST_F(ShapeBuiltinsTest, TwoOutlinesAreRealsAboveZero) {
  const struct {
    const char* call;
    uint32_t topology;
  } cases[] = {
      {"draw_triangle(0, 0, 10, 0, 0, 10, 0.25)", GPU_TOPOLOGY_LINE_STRIP},
      {"draw_triangle(0, 0, 10, 0, 0, 10, 0)", GPU_TOPOLOGY_TRIANGLES},
      {"draw_triangle_colour(0, 0, 10, 0, 0, 10, 255, 255, 255, 0.25)", GPU_TOPOLOGY_TRIANGLES},
      {"draw_rectangle(0, 0, 10, 10, 0.25)", GPU_TOPOLOGY_TRIANGLES},
      {"draw_rectangle(0, 0, 10, 10, 0.75)", GPU_TOPOLOGY_LINE_STRIP},
      {"draw_roundrect_ext(0, 0, 40, 40, 5, 5, 0.25)", GPU_TOPOLOGY_LINE_STRIP},
      {"draw_roundrect(0, 0, 40, 40, 0.25)", GPU_TOPOLOGY_TRIANGLES},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Eval_Error(c.call), "") << c.call;
    const std::vector<uint32_t> drawn = Topologies();
    ASSERT_FALSE(drawn.empty()) << c.call;
    EXPECT_EQ(drawn[0], c.topology) << c.call;
  }
}

TEST_F(ShapeBuiltinsTest, RoundedRectanglesWithoutRadiiUseTen) {
  Eval_Text("draw_roundrect(0, 0, 100, 60, false)");
  const std::vector<TexturedVertex> plain = FlushDrawn();
  Eval_Text("draw_roundrect_ext(0, 0, 100, 60, 10, 10, 0)");
  const std::vector<TexturedVertex> ten = FlushDrawn();
  ASSERT_EQ(plain.size(), ten.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].x, ten[i].x) << i;
    EXPECT_EQ(plain[i].y, ten[i].y) << i;
  }
}

TEST_F(ShapeBuiltinsTest, TheHealthBarsMiddleColourIsTheEvenMix) {
  // Full: the bar's colour is the maximum; half: the middle colour.
  Eval_Text("draw_healthbar(0, 0, 100, 10, 50, 0, 255, 65280, 0, false, false)");
  const std::vector<TexturedVertex> v = FlushDrawn();
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].colour & 0xFFFFFFu, 0x008080u);
}

TEST_F(ShapeBuiltinsTest, ClearsAreOpaqueUnlessGivenAnAlpha) {
  Eval_Text("draw_clear(2130706687)");
  EXPECT_EQ(GR_D3D_GetLastClearColour(), 0xFF0000FFu);
  Eval_Text("draw_clear_alpha(255, 0.5)");
  EXPECT_EQ(GR_D3D_GetLastClearColour(), 0x7F0000FFu);
}

TEST_F(ShapeBuiltinsTest, PathsDrawAsLineStripsWhereverTheyAreAsked) {
  EXPECT_EQ(Eval_Error("draw_path(3, 0, 0, false)"), "Trying to drawn non-existing path.");
  // An open straight path 50 pixels long: a vertex every four pixels, twelve
  // in all (12.5 rounds to the even 12), starting at the path's start.
  const int32_t index = Path_Add();
  CMotionPath* path = Path_Get(index);
  path->SetClosed(false);
  path->AddPoint(10, 10, 100);
  path->AddPoint(30, 10, 100);
  path->AddPoint(30, 40, 100);
  const std::string call = "draw_path(" + std::to_string(index);
  Eval_Text((call + ", 100, 200, false)").c_str());
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].topology, GPU_TOPOLOGY_LINE_STRIP);
  std::vector<ColourVertex> v(device().draws[0].vertices.size() / sizeof(ColourVertex));
  std::memcpy(v.data(), device().draws[0].vertices.data(), v.size() * sizeof(ColourVertex));
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].x, 100.0f);
  EXPECT_EQ(v[0].y, 200.0f);
  device().ClearLog();
  // Absolute: at the path's own place, x and y not read (a string is fine).
  EXPECT_EQ(Eval_Error((call + ", 'x', [1], true)").c_str()), "");
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  std::memcpy(v.data(), device().draws[0].vertices.data(), v.size() * sizeof(ColourVertex));
  EXPECT_EQ(v[0].x, 10.0f);
  EXPECT_EQ(v[0].y, 10.0f);
}

TEST_F(ShapeBuiltinsTest, ThePrimitiveBuiltinsFeedTheUserPrimitive) {
  EXPECT_EQ(Eval_Error("draw_primitive_begin_texture(4, 99999)"), "Illegal texture supplied.");
  Eval_Text("draw_primitive_begin(4)");
  for (const char* vertex : {"draw_vertex(0, 0)", "draw_vertex_colour(8, 0, 255, 1)", "draw_vertex_texture(0, 8, 0, 1)"})
    Eval_Text(vertex);
  Eval_Text("draw_primitive_end()");
  const std::vector<TexturedVertex> v = FlushDrawn();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].colour, 0xFF0000FFu);
  EXPECT_EQ(v[2].v, 1.0f);
}

TEST_F(ShapeBuiltinsTest, ThePixelIsReadThroughTheViewBeingDrawn) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  ScopedSwitch viewCurrent(g_ViewCurrent);
  // A black frame with one green pixel at (20, 10) and one blue at (4, 8).
  std::vector<uint32_t> frame(size_t(m_frameWidth) * m_frameHeight, 0xFF000000u);
  frame[size_t(10) * m_frameWidth + 20] = 0xFF00FF00u;
  frame[size_t(8) * m_frameWidth + 4] = 0x80FF0000u;
  IBuffer_SetSurfaceData(frame.data(), TextureD3D_GetFrameTarget(), 0, 0, m_frameWidth, m_frameHeight);
  EXPECT_EQ(Eval_Real("draw_getpixel(4.4, 7.6)"), 0xFF0000);
  EXPECT_EQ(Eval_Real("draw_getpixel_ext(4, 8)"), 0x80FF0000u);
  EXPECT_EQ(Eval_Real("draw_getpixel(110, 105)"), 0);
  // View 2 shows the room from (100, 100) at twice the size: room (110,
  // 105) is frame pixel (20, 10).
  dataVersion2.Set(false);
  View_Set(2, 0, 0, 640, 480, 100, 100, 320, 240, 0, -1, -1);
  viewCurrent.Set(2);
  EXPECT_EQ(Eval_Real("draw_getpixel(110, 105)"), 0x00FF00);
  EXPECT_EQ(Eval_Real("draw_getpixel(-5000, 1e9)"), 0);
}

}  // namespace
