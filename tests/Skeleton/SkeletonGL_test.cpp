// Skeletons drawn on the OpenGL device of a hidden window, against golden
// frames (see GraphicsGL/Golden.h): the walk at frames 0, 7.5 and 15, a
// mix halfway, per-slot blend modes over a coloured ground, the clip that
// narrows the body, and draw_skeleton_collision's lines.
#include <cstring>
#include <fstream>
#include <sstream>

#include "Common/RunnerState.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "GraphicsGL/GLRoomTest.h"

namespace {

class SkeletonGLTest : public GLRoomTest {
 protected:
  SkeletonGLTest() : GLRoomTest(200, 100) {}

  void SetUp() override {
    GLRoomTest::SetUp();
    if (IsSkipped()) return;
    std::ifstream in(QZ_SKELETON_ROOM);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(Load(text.str()));
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    skeleton = sprite->GetSkeleton();
    ASSERT_TRUE(skeleton && skeleton->IsValid());
  }

  void TearDown() override {
    m_skeletonBlendModes.Set(false);
    GLRoomTest::TearDown();
  }

  // The frame target after the drawing, on a dark grey ground.
  template <typename Draw>
  std::vector<uint32_t> Frame(Draw draw) {
    std::vector<uint32_t> pixels(size_t(m_width) * m_height, 0xDEADBEEFu);
    EXPECT_TRUE(Start_Frame());
    GR_SetTextureInterpolation(false);
    Draw_SetColour(0x202020);
    GR_Draw_Rectangle(0, 0, float(m_width), float(m_height), false);
    draw();
    GR_Batch_Flush();
    uint8_t* block = GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), 0, 0, m_width, m_height);
    EXPECT_NE(block, nullptr);
    if (block) std::memcpy(pixels.data(), block, pixels.size() * 4);
    QZ_FREE(block);
    GR_D3D_EndFrameDraw();
    GR_D3D_CopyFrameToBackBuffer();
    g_GPUDevice->Present(0);
    return pixels;
  }

  CSkeletonSprite* skeleton = nullptr;
  ScopedSwitch<bool> m_skeletonBlendModes{g_SkeletonBlendModes};
};

TEST_F(SkeletonGLTest, WalkFramesAndAMix) {
  const std::vector<uint32_t> frame = Frame([&] {
    for (int i = 0; i < 3; ++i)
      skeleton->Draw("walk", nullptr, 7.5f * float(i), 30 + 45 * float(i), 90, 1, 1, 0, 0xFFFFFF, 1, nullptr);
    // Halfway through a 0.5 s mix from walk (at its start) into idle.
    CSkeletonInstance mixed(skeleton);
    mixed.Mix("walk", "idle", 0.5f);
    mixed.UpdatePose(0, 170, 90, 1, 1, 0, nullptr, nullptr);
    mixed.SetAnimation("idle");
    mixed.UpdatePose(7.5f, 170, 90, 1, 1, 0, nullptr, nullptr);
    skeleton->RenderSkeleton(*mixed.Skeleton(), 0xFFFFFF, 1);
  });
  ExpectGolden(frame, "skeleton_walk");
}

TEST_F(SkeletonGLTest, BlendModesClipAndCollisionLines) {
  const std::vector<uint32_t> frame = Frame([&] {
    Draw_SetColour(0x806040);
    GR_Draw_Rectangle(0, 0, 200, 100, false);
    ScopedSwitch blendModes(g_SkeletonBlendModes, true);
    skeleton->Draw(nullptr, nullptr, 0, 50, 90, 1, 1, 0, 0xFFFFFF, 1, nullptr);
    blendModes.Set(false);
    skeleton->Draw(nullptr, nullptr, 0, 100, 90, 1, 1, 0, 0xFFFFFF, 1, nullptr);
    Draw_SetColour(0x00FFFF);
    skeleton->DrawCollision(nullptr, 0, 150, 90, 1, 1, 0, 0, Sprite_Get(0));
  });
  ExpectGolden(frame, "skeleton_blend_clip_collision");
}

}  // namespace
