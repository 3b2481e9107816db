// Skeleton drawing on the recording device: slots as textured triangles in
// draw order, clipping, per-slot blend modes and the bounding polygons.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Common/RunnerState.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Common/EvalCalls.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Graphics/GraphicsTest.h"

namespace {

class SkeletonDrawTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::ifstream in(QZ_SKELETON_ROOM);
    std::stringstream text;
    text << in.rdbuf();
    m_file = PackFile(text.str());
    m_dataVersion2.Set(true);  // the file's major version, as its header would set it
    GameFile_SetImage(m_file.data(), m_file.size(), false);
    GameFile_WalkChunks(
        m_file.data(), m_file.size(),
        [](const CGameChunk& chunk, void*) {
          if (std::memcmp(chunk.tag, "SPRT", 4) != 0) return true;
          const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
          if (handler && handler->reader) handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
          return true;
        },
        nullptr);
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    skeleton = sprite->GetSkeleton();
    ASSERT_TRUE(skeleton && skeleton->IsValid());
    device().ClearLog();
  }

  void TearDown() override {
    Function_Free();
    m_skeletonBlendModes.Set(false);
    Sprite_FreeAll();
    GraphicsTest::TearDown();
  }

  std::vector<uint8_t> m_file;
  CSkeletonSprite* skeleton = nullptr;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<bool> m_skeletonBlendModes{g_SkeletonBlendModes};
};

TEST_F(SkeletonDrawTest, SlotsDrawClippedInDrawOrder) {
  skeleton->Draw(nullptr, nullptr, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  const std::vector<TexturedVertex> v = FlushDrawn();
  // The clip (x -8..8) cuts each of the body's two triangles (x -16..16)
  // to a quadrilateral, two triangles each; the arm after the clip's end
  // is whole.
  ASSERT_EQ(v.size(), 18u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(v[i].x, 92 - 1e-3f);
    EXPECT_LE(v[i].x, 108 + 1e-3f);
    EXPECT_GE(v[i].y, 68 - 1e-3f);
    EXPECT_LE(v[i].y, 100 + 1e-3f);
    EXPECT_EQ(v[i].colour, 0xFF0000FFu) << "the red slot";
  }
  float left = 1e9f, right = -1e9f;
  for (size_t i = 12; i < 18; ++i) left = std::min(left, v[i].x), right = std::max(right, v[i].x);
  EXPECT_NEAR(left, 78, 1e-3f);
  EXPECT_NEAR(right, 110, 1e-3f);
}

// Each colour channel is held to 0..1 before it becomes a byte: an alpha
// past 1 draws opaque and one below 0 clear, never a byte that wrapped.
TEST_F(SkeletonDrawTest, AnAlphaOutsideZeroToOneDrawsOpaqueOrClear) {
  const struct {
    float alpha;
    uint32_t top;
  } cases[] = {{1.5f, 0xFF}, {2.0f, 0xFF}, {-0.5f, 0x00}, {0.5f, 0x7F}};
  for (const auto& c : cases) {
    skeleton->Draw(nullptr, nullptr, 0, 100, 100, 1, 1, 0, 0xFFFFFF, c.alpha, nullptr);
    const std::vector<TexturedVertex> v = FlushDrawn();
    ASSERT_FALSE(v.empty()) << c.alpha;
    EXPECT_EQ(v[0].colour, c.top << 24 | 0x0000FFu) << c.alpha << ": the red slot";
  }
}

TEST_F(SkeletonDrawTest, BlendModesSplitTheBatchAndAreRestored) {
  ScopedSwitch skeletonBlendModes(g_SkeletonBlendModes);
  const uint32_t states[4] = {6, 7, 34, 35};
  uint32_t before[4];
  for (int i = 0; i < 4; ++i) before[i] = GR_State_GetRenderState(states[i]);
  for (bool modes : {false, true}) {
    SCOPED_TRACE(modes);
    skeletonBlendModes.Set(modes);
    skeleton->Draw(nullptr, nullptr, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1, nullptr);
    GR_Batch_Flush();
    EXPECT_EQ(device().draws.size(), modes ? 2u : 1u) << "the additive arm draws apart";
    device().ClearLog();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GR_State_GetRenderState(states[i]), before[i]);
  }
}

// A zero-length animation draws its first frame (no division by its length).
TEST_F(SkeletonDrawTest, DrawTimeAndCollisionLines) {
  for (const char* animation : {"walk", "still"}) {
    skeleton->DrawTime(animation, nullptr, 0.75f, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<TexturedVertex> v = FlushDrawn();
    ASSERT_EQ(v.size(), 18u) << animation;
    for (const TexturedVertex& p : v) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << animation;
  }
  skeleton->DrawCollision(nullptr, 0, 100, 100, 1, 1, 0, 0, Sprite_Get(0));
  GR_Batch_Flush();
  size_t lines = 0;
  for (const auto& d : device().draws) lines += d.count;
  EXPECT_GT(lines, 0u) << "the box and the polygon's six edges";
}

}  // namespace

namespace {
// A concave clip clips by its own outline: the L keeps the body out of its
// notch, which its hull would cover by half.
TEST_F(SkeletonDrawTest, AConcaveClipClipsByItsOwnOutline) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  Sprite_FreeAll();
  dataVersion2.Set(true);
  m_file = PackFile(R"({"chunks": [{"tag": "SPRT", "sprites": [{"name": "c", "version": 1, "kind": 2, "skeleton":
      {"version": 2, "atlas": "p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 8, 8\n", "pages": [{"width": 8, "height": 8,
      "data": ""}], "json": {"bones": [{"name": "root"}], "slots": [{"name": "clip", "bone": "root",
      "attachment": "clip"}, {"name": "body", "bone": "root", "attachment": "r"}], "skins": [{"name": "default",
      "attachments": {"clip": {"clip": {"type": "clipping", "vertexCount": 6,
      "vertices": [0, 0, 20, 0, 20, 20, 10, 20, 10, 10, 0, 10]}}, "body": {"r": {"x": 10, "y": 10, "width": 20,
      "height": 20}}}}]}}}]}]})");
  GameFile_SetImage(m_file.data(), m_file.size(), false);
  GameFile_WalkChunks(
      m_file.data(), m_file.size(),
      [](const CGameChunk& chunk, void*) {
        const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
        if (handler && handler->reader) handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
        return true;
      },
      nullptr);
  CSkeletonSprite* clipped = Sprite_Get(0)->GetSkeleton();
  ASSERT_TRUE(clipped && clipped->IsValid());
  clipped->Draw(nullptr, nullptr, 0, 0, 100, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  const std::vector<TexturedVertex> v = FlushDrawn();
  ASSERT_EQ(v.size() % 3, 0u);
  ASSERT_FALSE(v.empty());
  // The data's y runs up: the L's corners (0, 10), (10, 20) and its inner
  // corner (10, 10) are room (0, 90), (10, 80) and (10, 90).
  auto has = [&](float x, float y) {
    return std::any_of(v.begin(), v.end(), [&](const TexturedVertex& p) {
      return std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f;
    });
  };
  EXPECT_TRUE(has(0, 90));
  EXPECT_TRUE(has(10, 80));
  EXPECT_TRUE(has(10, 90));
  EXPECT_FALSE(has(0, 80)) << "the notch's outer corner";
  // The triangles cover the L's 300 square units, none of them the notch's
  // point (7, 13) of the data (room (7, 87)), which lies inside the hull.
  double area = 0;
  for (size_t i = 0; i < v.size(); i += 3) {
    const TexturedVertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
    const double cross = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    area += std::fabs(cross) / 2;
    const double d1 = (double(b.x) - a.x) * (87.0 - a.y) - (double(b.y) - a.y) * (7.0 - a.x);
    const double d2 = (double(c.x) - b.x) * (87.0 - b.y) - (double(c.y) - b.y) * (7.0 - b.x);
    const double d3 = (double(a.x) - c.x) * (87.0 - c.y) - (double(a.y) - c.y) * (7.0 - c.x);
    EXPECT_FALSE((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) << "triangle " << i / 3;
  }
  EXPECT_NEAR(area, 300, 1e-2);
}
}  // namespace

namespace {
// draw_skeleton reads its frame as a whole number and its animation and
// skin as text: 7.5 draws frame 7, and a value that has no text is refused.
TEST_F(SkeletonDrawTest, TheDrawBuiltinReadsAWholeFrameAndTextNames) {
  Function_Free();
  InitGraphicsFunctions();
  const auto drawn = [this](const std::string& call) {
    EXPECT_EQ(Eval_Error(call), "") << call;
    return FlushDrawn();
  };
  const std::vector<TexturedVertex> at7 = drawn("draw_skeleton(0, \"walk\", \"\", 7, 100, 100, 1, 1, 0, 16777215, 1)");
  const std::vector<TexturedVertex> at8 = drawn("draw_skeleton(0, \"walk\", \"\", 8, 100, 100, 1, 1, 0, 16777215, 1)");
  const std::vector<TexturedVertex> at7half =
      drawn("draw_skeleton(0, \"walk\", \"\", 7.5, 100, 100, 1, 1, 0, 16777215, 1)");
  ASSERT_EQ(at7.size(), 18u);
  ASSERT_EQ(at7half.size(), at7.size());
  bool moved = false;
  for (size_t i = 0; i < at7.size(); ++i) {
    EXPECT_EQ(at7half[i].x, at7[i].x) << i;
    EXPECT_EQ(at7half[i].y, at7[i].y) << i;
    moved = moved || at8[i].x != at7[i].x || at8[i].y != at7[i].y;
  }
  EXPECT_TRUE(moved) << "the walk moves between frames 7 and 8";
  EXPECT_NE(Eval_Error("draw_skeleton(0, \"walk\", undefined, 7, 100, 100, 1, 1, 0, 16777215, 1)"), "");
}
}  // namespace
