// Shapes and the user primitive as the device receives them: positions with
// the one-pixel offset, colour words with the draw alpha, vertex counts and
// topologies, the circle table, and the stored vertices of the user
// primitive with its texture.
#include <cmath>

#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "GraphicsTest.h"

namespace {
class PrimitiveTest : public GraphicsTest {
 protected:
  void TearDown() override {
    GR_Draw_InitCircleTable();
    GR_Draw_PrimitiveBegin(0, -1);
    GraphicsTest::TearDown();
  }

  // Every vertex of every draw since the last call, as vertices of V.
  template <typename V>
  std::vector<V> Flushed() {
    GR_Batch_Flush();
    std::vector<V> all;
    for (const GPUDrawRecord& d : device().draws) {
      EXPECT_EQ(d.stride, sizeof(V));
      const size_t n = d.vertices.size() / sizeof(V);
      const size_t at = all.size();
      all.resize(at + n);
      if (n) std::memcpy(&all[at], d.vertices.data(), n * sizeof(V));
    }
    m_topologies.clear();
    for (const GPUDrawRecord& d : device().draws) m_topologies.push_back(d.topology);
    device().ClearLog();
    return all;
  }

  // The fan a triangle list was made from: (0, 1, 2), (0, 2, 3) ...
  template <typename V>
  static std::vector<V> Unfan(const std::vector<V>& list) {
    std::vector<V> fan;
    if (list.size() < 3) return fan;
    fan = {list[0], list[1]};
    for (size_t i = 2; i < list.size(); i += 3) fan.push_back(list[i]);
    return fan;
  }

  std::vector<uint32_t> m_topologies;
};

TEST_F(PrimitiveTest, CirclePrecisionIsBoundedAndRoundedDownToFours) {
  EXPECT_EQ(GR_Draw_GetCirclePrecision(), 24);
  const struct {
    int32_t in, out;
  } kCases[] = {{3, 4}, {7, 4}, {63, 60}, {65, 64}, {-5, 4}, {64, 64}, {1000000, 64}, {INT32_MIN, 4}};
  for (const auto& c : kCases) {
    GR_Draw_SetCirclePrecision(c.in);
    EXPECT_EQ(GR_Draw_GetCirclePrecision(), c.out) << c.in;
  }
  GR_Draw_SetCirclePrecision(8);
  const double pi = static_cast<double>(3.1415927f);
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(GR_Draw_CircleCos(i), static_cast<float>(std::cos(2.0 * pi * i / 8))) << i;
    EXPECT_EQ(GR_Draw_CircleSin(i), static_cast<float>(std::sin(2.0 * pi * i / 8))) << i;
  }
  // A circle follows the precision: 3 x 8 vertices filled, 9 as an outline.
  GR_Draw_Circle(10, 10, 5, false);
  EXPECT_EQ(Flushed<ColourVertex>().size(), 24u);
  GR_Draw_Circle(10, 10, 5, true);
  std::vector<ColourVertex> v = Flushed<ColourVertex>();
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(v[0].x, 16.0f);  // centre 11 plus the radius along cos 0
  EXPECT_EQ(v[0].y, 11.0f);
  EXPECT_EQ(v[8].x, v[0].x);
}

TEST_F(PrimitiveTest, RectanglesReachPastTheirLastPixelAndOutlinesLightTheirCorners) {
  Draw_SetColour(0x112233);
  Draw_SetAlpha(0.5);
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  std::vector<TexturedVertex> fan = Unfan(Flushed<TexturedVertex>());
  ASSERT_EQ(fan.size(), 5u);
  const float kCorners[5][2] = {{0, 0}, {11.01f, 0}, {11.01f, 11.01f}, {0, 11.01f}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(fan[i].x, kCorners[i][0]) << i;
    EXPECT_EQ(fan[i].y, kCorners[i][1]) << i;
    EXPECT_EQ(fan[i].colour, 0x7F112233u);
  }
  // Swapped corners give the same shape; a fractional edge stays.
  GR_Draw_Rectangle(10, 10, 0, 0, false);
  std::vector<TexturedVertex> swapped = Unfan(Flushed<TexturedVertex>());
  ASSERT_EQ(swapped.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(swapped[i].x, kCorners[i][0]) << i;
  GR_Draw_Rectangle(0, 0, 10.5f, 10, false);
  EXPECT_EQ(Unfan(Flushed<TexturedVertex>())[1].x, 11.5f);

  GR_Draw_RectangleColour(0, 0, 10, 10, 1, 2, 3, 4, true);
  std::vector<TexturedVertex> v = Flushed<TexturedVertex>();
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(m_topologies, (std::vector<uint32_t>{PR_LINESTRIP, PR_POINTLIST}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].colour, 0x7F000000u | (i + 1));
    EXPECT_EQ(v[5 + i].x, v[i].x);
    EXPECT_EQ(v[5 + i].colour, v[i].colour);
  }
  EXPECT_EQ(v[4].colour, v[0].colour);
}

TEST_F(PrimitiveTest, LinesGetTheOffsetAndZeroLengthThickLinesAndArrowsDrawNothing) {
  Draw_SetDepth(5);
  GR_Draw_LineColour(0, 0, 10, 0, 0xFF0000, 0x00FF00);
  std::vector<ColourVertex> v = Flushed<ColourVertex>();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(m_topologies[0], uint32_t(PR_LINELIST));
  EXPECT_EQ(v[0].x, 1.0f);
  EXPECT_EQ(v[1].x, 11.0f);
  EXPECT_EQ(v[1].y, 1.0f);
  EXPECT_EQ(v[0].z, 5.0f);
  EXPECT_EQ(v[0].colour, 0xFFFF0000u);
  EXPECT_EQ(v[1].colour, 0xFF00FF00u);

  // A horizontal line 4 wide spans 2 either side of its axis.
  GR_Draw_LineWidth(0, 0, 10, 0, 4);
  std::vector<ColourVertex> fan = Unfan(Flushed<ColourVertex>());
  ASSERT_EQ(fan.size(), 4u);
  const float kCorners[4][2] = {{1, 3}, {11, 3}, {11, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fan[i].x, kCorners[i][0]) << i;
    EXPECT_EQ(fan[i].y, kCorners[i][1]) << i;
  }

  GR_Draw_LineWidth(3, 3, 3, 3, 4);
  GR_Draw_Arrow(3, 3, 3, 3, 10);
  EXPECT_TRUE(Flushed<ColourVertex>().empty());

  // The head is the size along the shaft (at most its length), a third of
  // it to each side.
  GR_Draw_Arrow(0, 0, 30, 0, 9);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 2u);
  EXPECT_EQ(device().draws[0].stride, 16u);
  std::vector<TexturedVertex> head = DrawnVertices(1);
  ASSERT_EQ(head.size(), 3u);
  EXPECT_EQ(head[0].x, 22.0f);
  EXPECT_EQ(head[0].y, 4.0f);
  EXPECT_EQ(head[1].x, 31.0f);
  EXPECT_EQ(head[2].y, -2.0f);
}

TEST_F(PrimitiveTest, RoundedRectanglesClampTheirRadiiAndCloseOnTheFirstEdgeVertex) {
  GR_Draw_SetCirclePrecision(8);
  Draw_SetColour(0xFFFFFF);
  // Radii larger than the box use its width and height: the arcs then meet
  // at the centre as one ellipse.
  GR_Draw_RoundRectColour(0, 0, 20, 10, 100, 100, 0x0000FF, 0x00FF00, false);
  std::vector<TexturedVertex> fan = Unfan(Flushed<TexturedVertex>());
  ASSERT_EQ(fan.size(), 14u);  // precision + 6
  EXPECT_EQ(fan[0].x, 11.005f);
  EXPECT_EQ(fan[0].colour, 0xFF0000FFu);
  // The box is 20.01 x 10.01 after the edge nudge.
  EXPECT_FLOAT_EQ(fan[1].x, 11.005f + 20.01f / 2);
  EXPECT_EQ(fan[1].colour, 0xFF00FF00u);
  EXPECT_EQ(fan[13].x, fan[1].x);
  EXPECT_EQ(fan[13].y, fan[1].y);

  GR_Draw_RoundRect(0, 0, 40, 40, 10, 10, true);
  std::vector<TexturedVertex> strip = Flushed<TexturedVertex>();
  ASSERT_EQ(strip.size(), 14u);
  EXPECT_EQ(m_topologies[0], uint32_t(PR_LINESTRIP));
  EXPECT_EQ(strip[0].x, strip[1].x) << "an outline runs along the edge only";
  // The bottom-right arc ends where the bottom-left starts, along the
  // straight bottom side.
  EXPECT_EQ(strip[3].y, strip[4].y);
  EXPECT_LT(strip[4].x, strip[3].x);
}

TEST_F(PrimitiveTest, HealthBarsFillByAmountAndDirection) {
  const uint32_t kBack = 0x101010, kMin = 0x0000FF, kMid = 0x00FFFF, kMax = 0x00FF00;
  struct Case {
    float amount;
    int32_t direction;
    size_t draws;      // the back, its border (strip and corners), the bar and its border
    float bar[4];      // left, top, right, bottom of the bar's fan
    uint32_t colour;
  };
  const Case kCases[] = {
      {-5, 0, 3, {}, 0},
      {0, 0, 3, {}, 0},
      {150, 0, 6, {0, 0, 101.01f, 11.01f}, 0xFF00FF00u},
      {50, 7, 6, {0, 0, 51.01f, 11.01f}, 0xFF00FFFFu},
      {25, 1, 6, {75, 0, 101.01f, 11.01f}, 0xFF0080FFu},
      {50, 3, 6, {0, 5, 101.01f, 11.01f}, 0xFF00FFFFu},
  };
  for (const Case& c : kCases) {
    GR_Draw_Healthbar(0, 0, 100, 10, c.amount, kBack, kMin, kMid, kMax, c.direction, true, true);
    GR_Batch_Flush();
    ASSERT_EQ(device().draws.size(), c.draws) << c.amount;
    std::vector<TexturedVertex> back = Unfan(DrawnVertices(0));
    EXPECT_EQ(back[0].colour, 0xFF101010u);
    EXPECT_EQ(DrawnVertices(1)[0].colour, 0xFF000000u) << "the border is black";
    if (c.draws == 6) {
      std::vector<TexturedVertex> bar = Unfan(DrawnVertices(3));
      EXPECT_EQ(bar[0].x, c.bar[0]) << c.amount;
      EXPECT_EQ(bar[0].y, c.bar[1]) << c.amount;
      EXPECT_EQ(bar[2].x, c.bar[2]) << c.amount;
      EXPECT_EQ(bar[2].y, c.bar[3]) << c.amount;
      EXPECT_EQ(bar[0].colour, c.colour) << c.amount;
    }
    device().ClearLog();
  }
}

TEST_F(PrimitiveTest, ButtonsBevelLightOverDarkWhenUp) {
  Draw_SetColour(0x123456);
  GR_Draw_Button(0, 0, 20, 20, true);
  std::vector<TexturedVertex> v = Flushed<TexturedVertex>();
  ASSERT_EQ(v.size(), 15u);  // two triangles, then the face's fan as a list
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(v[3].colour, 0xFF808080u);
  EXPECT_EQ(v[6].colour, 0xFF123456u);
  EXPECT_EQ(v[6].x, 2.0f);
  GR_Draw_Button(0, 0, 20, 20, false);
  v = Flushed<TexturedVertex>();
  EXPECT_EQ(v[0].colour, 0xFF808080u);
  EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);
}

TEST_F(PrimitiveTest, ClearsFlushPendingShapesFirst) {
  GR_Draw_Point(1, 1, 0xFFFFFF);
  GR_Draw_ClearAlpha(0x0000FF, 0.5);
  ASSERT_EQ(device().draws.size(), 1u);
  std::vector<const GPUCallRecord*> clears = device().CallsOf(GPU_CALL_CLEAR_COLOUR);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_GT(clears[0] - device().calls.data(), device().CallsOf(GPU_CALL_DRAW)[0] - device().calls.data());
  EXPECT_FLOAT_EQ(clears[0]->values[0], 1.0f);
  EXPECT_FLOAT_EQ(clears[0]->values[3], 127.0f / 255.0f);
}

TEST_F(PrimitiveTest, TheUserPrimitiveKeepsAtMostItsStoreAndSubmitsWholePrimitives) {
  GR_Draw_PrimitiveBegin(PR_POINTLIST, -1);
  for (int i = 0; i < 1500; ++i) GR_Draw_Vertex(static_cast<float>(i), 0);
  EXPECT_EQ(GR_Draw_PrimitiveCount(), 1001);
  GR_Draw_PrimitiveEnd();
  std::vector<TexturedVertex> v = Flushed<TexturedVertex>();
  ASSERT_EQ(v.size(), 1001u);
  EXPECT_EQ(v[1000].x, 1000.0f) << "positions as given, no offset";

  const struct {
    int32_t type, count;
    size_t sent;
  } kCases[] = {{PR_LINELIST, 3, 3}, {PR_LINELIST, 1, 0}, {PR_TRIANGLELIST, 2, 0}, {PR_TRIANGLELIST, 7, 7},
                {PR_LINESTRIP, 1, 0},  {PR_TRIANGLESTRIP, 3, 3}, {7, 9, 0}, {0, 9, 0}};
  for (const auto& c : kCases) {
    GR_Draw_PrimitiveBegin(c.type, -1);
    for (int i = 0; i < c.count; ++i) GR_Draw_VertexColour(float(i), float(i * i), 0x00FF00, 0.25f);
    GR_Draw_PrimitiveEnd();
    GR_Batch_Flush();
    size_t sent = device().draws.empty() ? 0 : device().draws[0].vertices.size() / 24;
    EXPECT_EQ(sent, c.sent) << c.type << " " << c.count;
    if (sent) {
      EXPECT_EQ(DrawnVertices(0)[0].colour, 0x3F00FF00u);
    }
    device().ClearLog();
  }

  // An end without a new begin submits the same vertices again.
  GR_Draw_PrimitiveBegin(PR_TRIANGLELIST, -1);
  for (int i = 0; i < 3; ++i) GR_Draw_Vertex(float(i), 0);
  GR_Draw_PrimitiveEnd();
  GR_Draw_PrimitiveEnd();
  EXPECT_EQ(Flushed<TexturedVertex>().size(), 6u);
}

TEST_F(PrimitiveTest, TheUserPrimitiveTakesTextureHandlesAndRefusesOthers) {
  const std::vector<uint32_t> white(64 * 32, 0xFFFFFFFFu);
  const int32_t page = GR_Texture_CreateFromBitmap(64, 32, white.data(), 64 * 32 * 4);
  TPageEntry entry = {16, 8, 32, 16, 0, 0, 32, 16, 32, 16, static_cast<int16_t>(page)};
  const int64_t handle = TextureHandle_FromEntry(&entry);

  GR_Draw_PrimitiveBegin(PR_TRIANGLELIST, handle);
  GR_Draw_VertexTexture(0, 0, 0, 0);
  GR_Draw_VertexTexture(1, 0, 1, 0);
  GR_Draw_VertexTextureColour(1, 1, 0.5f, 1, 0xFF0000, 1);
  GR_Draw_PrimitiveEnd();
  std::vector<TexturedVertex> v = Flushed<TexturedVertex>();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].u, 16.0f / 64);
  EXPECT_EQ(v[0].v, 8.0f / 32);
  EXPECT_EQ(v[1].u, 48.0f / 64);
  EXPECT_EQ(v[2].u, 32.0f / 64);
  EXPECT_EQ(v[2].v, 24.0f / 32);
  EXPECT_EQ(v[2].colour, 0xFFFF0000u);
  EXPECT_EQ(device().draws.size(), 0u);

  // A bare texture id leaves the coordinates alone.
  GR_Draw_PrimitiveBegin(PR_TRIANGLELIST, page);
  for (int i = 0; i < 3; ++i) GR_Draw_VertexTexture(0, 0, 0.75f, 0.25f);
  GR_Draw_PrimitiveEnd();
  v = Flushed<TexturedVertex>();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].u, 0.75f);

  // A free id, an unknown entry and any other number are refused, and the
  // primitive is drawn untextured.
  GR_Texture_Free(page);
  for (int64_t bad : {int64_t(page), TEXTURE_HANDLE_PAGE + 99, int64_t(5000), int64_t(-7), handle}) {
    EXPECT_EQ(Test_ErrorText([&] { GR_Draw_PrimitiveBegin(PR_TRIANGLELIST, bad); }), "Illegal texture supplied.") << bad;
    for (int i = 0; i < 3; ++i) GR_Draw_VertexTexture(0, 0, 0.5f, 0.5f);
    GR_Draw_PrimitiveEnd();
    v = Flushed<TexturedVertex>();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].u, 0.5f);
  }
}
}  // namespace
