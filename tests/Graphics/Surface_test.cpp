// Surfaces: ids, creation, resizing and freeing, the target stack with its
// two limits, read-back of rectangles partly outside, and drawing them.
#include "Common/RunnerState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Room/Room_Camera.h"
#include "GraphicsTest.h"

namespace {
class SurfaceTest : public GraphicsTest {
 protected:
  void TearDown() override {
    while (GR_Surface_GetStackDepth() > 0) GR_Surface_PopTarget();
    GraphicsTest::TearDown();
  }
  int32_t RenderTargetCalls() { return static_cast<int32_t>(device().CallsOf(GPU_CALL_RENDER_TARGETS).size()); }
};

TEST_F(SurfaceTest, IdsOnlyGrow) {
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 0);
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 1);
  GR_Surface_Free(0, false);
  EXPECT_FALSE(GR_Surface_Exists(0));
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 2);
  EXPECT_EQ(GR_Surface_GetWidth(2), 8);
  EXPECT_EQ(GR_Surface_GetWidth(0), -1);
  EXPECT_EQ(GR_Surface_GetTexture(0), -1);
  // An existing id gets a new texture in place of its old one; a missing
  // one is refused.
  const int32_t before = GR_Surface_GetTexture(1);
  EXPECT_EQ(GR_Surface_Create(4, 2, 1), 1);
  EXPECT_EQ(GR_Surface_GetHeight(1), 2);
  const int32_t now = GR_Surface_GetTexture(1);
  EXPECT_TRUE(GR_Texture_Exists(now));
  EXPECT_TRUE(now == before || !GR_Texture_Exists(before)) << "the old texture is not kept";
  EXPECT_EQ(GR_Surface_Create(4, 2, 7), -1);
}

TEST_F(SurfaceTest, ASurfaceWhoseTextureCannotBeMadeIsGone) {
  ScopedSwitch applicationSurface(g_ApplicationSurface, GR_Surface_Create(8, 8, -1));
  EXPECT_EQ(GR_Surface_Create(16, 12, g_ApplicationSurface), g_ApplicationSurface);
  EXPECT_EQ(g_ApplicationSurfaceWidth, 16);
  EXPECT_EQ(GR_Surface_Create(0, 5, g_ApplicationSurface), -1);
  EXPECT_FALSE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_EQ(g_ApplicationSurfaceWidth, 1);
  EXPECT_EQ(GR_Surface_Create(20000, 5, -1), -1);
  EXPECT_EQ(GR_Surface_Create(-3, 5, -1), -1);
}

TEST_F(SurfaceTest, TheApplicationSurfaceIsFreedOnlyWhenForced) {
  ScopedSwitch applicationSurface(g_ApplicationSurface, GR_Surface_Create(32, 24, -1));
  GR_Surface_Free(g_ApplicationSurface, false);
  EXPECT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_TRUE(GR_Surface_Resize(g_ApplicationSurface, 40, 30));
  EXPECT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), 40);
  EXPECT_EQ(g_ApplicationSurfaceHeight, 30);
  GR_Surface_Free(g_ApplicationSurface, true);
  EXPECT_FALSE(GR_Surface_Exists(g_ApplicationSurface));
  GR_Surface_Create(8, 8, -1);
  GR_Surface_FreeAll();
  EXPECT_EQ(g_ApplicationSurface, APPLICATION_SURFACE_NONE);
  EXPECT_FALSE(GR_Surface_Exists(0));
}

TEST_F(SurfaceTest, SettingTheSameTargetTwiceSwitchesTheDeviceOnce) {
  const int32_t s = GR_Surface_Create(16, 8, -1);
  device().ClearLog();
  ASSERT_TRUE(GR_Surface_PushTarget(0, s));
  ASSERT_TRUE(GR_Surface_PushTarget(0, s));
  EXPECT_EQ(GR_Surface_GetStackDepth(), 2);
  EXPECT_EQ(GR_Target_GetLevel(), 1);
  EXPECT_EQ(RenderTargetCalls(), 1);
  const auto viewports = device().CallsOf(GPU_CALL_VIEWPORT);
  ASSERT_FALSE(viewports.empty());
  EXPECT_EQ(viewports.back()->rect[2], 16);
  EXPECT_EQ(viewports.back()->rect[3], 8);
  EXPECT_EQ(GR_Surface_GetTarget(), s);
  ASSERT_TRUE(GR_Surface_PopTarget());
  EXPECT_EQ(RenderTargetCalls(), 1) << "the second set changed nothing, so its pop does nothing";
  ASSERT_TRUE(GR_Surface_PopTarget());
  EXPECT_EQ(RenderTargetCalls(), 2);
  EXPECT_EQ(GR_Target_GetLevel(), 0);
  EXPECT_EQ(GR_Surface_GetTarget(), -1);
  // The viewport and view come back as they were.
  int32_t viewport[4];
  GR_GetViewport(viewport);
  EXPECT_EQ(viewport[2], m_frameWidth);
  EXPECT_EQ(g_ViewRegion.width, static_cast<float>(m_frameWidth));
}

// Newer data shows a surface through the default camera. A push made while
// no camera was active saved no camera matrices: its pop shows the region
// shown before the push again, not what an earlier push at that depth left.
TEST_F(SurfaceTest, APopShowsTheRegionBeforeAPushMadeWithoutACamera) {
  ScopedSwitch defaultCameraId(g_DefaultCameraId);
  ScopedSwitch<bool> newer(g_DataVersion2, true);
  ScopedSwitch<int32_t> defaultCamera(g_DefaultCameraId);
  struct CameraScope {
    ~CameraScope() { CameraManager_Reset(); }
  } cameras;
  CViewCamera* scene = CameraManager_Create();
  scene->viewX = 300, scene->viewY = 200, scene->viewWidth = 640, scene->viewHeight = 480;
  scene->dirty = true;
  defaultCameraId.Set(CameraManager_Create()->id);
  const int32_t s = GR_Surface_Create(16, 8, -1);
  // A push under the scene's camera leaves its matrices in the stack's
  // first entry.
  CameraManager_SetActive(scene->id);
  Camera_Apply(scene);
  ASSERT_TRUE(GR_Surface_PushTarget(0, s));
  ASSERT_TRUE(GR_Surface_PopTarget());
  CameraManager_SetActive(-1);
  GR_SetupTargetMatrices(10, 20, 50, 40, 0);
  ASSERT_TRUE(GR_Surface_PushTarget(0, s));
  EXPECT_EQ(g_ViewRegion.width, 16.0f);
  ASSERT_TRUE(GR_Surface_PopTarget());
  EXPECT_NEAR(g_ViewRegion.x, 10, 1e-3);
  EXPECT_NEAR(g_ViewRegion.y, 20, 1e-3);
  EXPECT_NEAR(g_ViewRegion.width, 50, 1e-3);
  EXPECT_NEAR(g_ViewRegion.height, 40, 1e-3);
}

TEST_F(SurfaceTest, TheStackHasTwoLimitsWithTwoMessages) {
  const int32_t a = GR_Surface_Create(4, 4, -1), b = GR_Surface_Create(4, 4, -1);
  // Alternating surfaces change the device target at every push: the ninth
  // is refused by the device's stack.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(GR_Surface_PushTarget(0, i % 2 ? b : a)) << i;
  EXPECT_EQ(Test_ErrorText([&] { GR_Surface_PushTarget(0, a); }),
            "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
  while (GR_Surface_GetStackDepth() > 0) GR_Surface_PopTarget();
  EXPECT_EQ(GR_Target_GetLevel(), 0);
  // The same surface again and again never changes the target: the
  // eighteenth push is refused by this stack.
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(GR_Surface_PushTarget(0, a)) << i;
  EXPECT_EQ(Test_ErrorText([&] { GR_Surface_PushTarget(0, a); }),
            "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
  EXPECT_EQ(GR_Surface_GetStackDepth(), 17);
}

// Freeing every surface (the device's shutdown or reset) lets go of a stack a
// script left unbalanced, with a surface pushed twice over another: no
// texture is freed while it is still a target.
TEST_F(SurfaceTest, FreeingEverySurfaceEmptiesAnUnbalancedStackFirst) {
  const int32_t a = GR_Surface_Create(4, 4, -1), b = GR_Surface_Create(4, 4, -1);
  ASSERT_TRUE(GR_Surface_PushTarget(0, a));
  ASSERT_TRUE(GR_Surface_PushTarget(0, b));
  ASSERT_TRUE(GR_Surface_PushTarget(0, b));
  EXPECT_EQ(Test_ErrorText([] { GR_Surface_FreeAll(); }), "");
  EXPECT_EQ(GR_Surface_GetStackDepth(), 0);
  EXPECT_EQ(GR_Target_GetLevel(), 0);
  EXPECT_FALSE(GR_Surface_Exists(a));
  EXPECT_FALSE(GR_Surface_Exists(b));
}

TEST_F(SurfaceTest, PopsAndTargetsThatAreNotThereAreReported) {
  EXPECT_EQ(Test_ErrorText([] { GR_Surface_PopTarget(); }),
            "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
  EXPECT_EQ(Test_ErrorText([] { GR_Surface_PushTarget(0, 42); }), "Trying to set a surface target that does not exist.");
  EXPECT_FALSE(GR_Surface_PushTarget(4, 0));
  EXPECT_EQ(GR_Surface_GetTargetExt(4), -1);
  EXPECT_EQ(GR_Surface_GetTargetExt(-1), -1);
  EXPECT_EQ(Test_ErrorText([] { GR_Surface_DrawPart(42, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1); }),
            "Trying to use non-existing surface.");
  EXPECT_EQ(Test_ErrorText([] { GR_Surface_Draw(42, 0, 0); }), "");
}

TEST_F(SurfaceTest, ASurfaceOnTheStackCannotBeResized) {
  const int32_t s = GR_Surface_Create(4, 4, -1), other = GR_Surface_Create(4, 4, -1);
  GR_Surface_PushTarget(0, s);
  GR_Surface_PushTarget(0, other);
  for (int32_t id : {s, other}) {
    EXPECT_TRUE(GR_Surface_IsOnTargetStack(id));
    EXPECT_EQ(Test_ErrorText([&] { GR_Surface_Resize(id, 8, 8); }),
              "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
              "surface stack.");
    EXPECT_EQ(GR_Surface_GetWidth(id), 4);
  }
  GR_Surface_PopTarget();
  GR_Surface_PopTarget();
  EXPECT_FALSE(GR_Surface_IsOnTargetStack(s));
  EXPECT_TRUE(GR_Surface_Resize(s, 8, 8));
}

TEST_F(SurfaceTest, OtherSlotsSetTheirTargetWithoutAStackEntry) {
  const int32_t s = GR_Surface_Create(4, 4, -1), t = GR_Surface_Create(4, 4, -1);
  GR_Surface_PushTarget(0, s);
  ASSERT_TRUE(GR_Surface_PushTarget(2, t));
  EXPECT_EQ(GR_Surface_GetStackDepth(), 1);
  EXPECT_EQ(GR_Surface_GetTargetExt(2), t);
  EXPECT_EQ(GR_Target_Get(1, 2), GR_Texture_Get(GR_Surface_GetTexture(t)));
  GR_Surface_PopTarget();
  EXPECT_EQ(GR_Surface_GetTargetExt(2), -1);
}

TEST_F(SurfaceTest, PixelsOutsideTheSurfaceReadAsZero) {
  const int32_t s = GR_Surface_Create(3, 2, -1);
  GR_Surface_PushTarget(0, s);
  GR_D3D_Clear(0xFF0000FFu, 1, 0, 1);
  GR_Surface_PopTarget();
  m_console.text.clear();
  TBitmap* bitmap = GR_Surface_GetPixels(s, -2, 0, 4, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(m_console.text, "Trying to grab data from outside surface bounds: x = -2, y = 0, w = 4, h = 2\n");
  EXPECT_EQ(bitmap->GetWidth(), 4);
  EXPECT_EQ(bitmap->GetFormat(), 7);
  const auto* p = reinterpret_cast<const uint32_t*>(bitmap->Lock(0, nullptr, nullptr));
  const uint32_t expected[8] = {0, 0, 0xFF0000FFu, 0xFF0000FFu, 0, 0, 0xFF0000FFu, 0xFF0000FFu};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], expected[i]) << i;
  delete bitmap;
  // Wholly outside: a bitmap of zeros.
  bitmap = GR_Surface_GetPixels(s, 10, 10, 2, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(bitmap->Lock(0, nullptr, nullptr))[3], 0u);
  delete bitmap;
  EXPECT_EQ(GR_Surface_GetPixels(s, 0, 0, 0, 2), nullptr);
  EXPECT_EQ(GR_Surface_GetPixels(99, 0, 0, 1, 1), nullptr);
}

TEST_F(SurfaceTest, DrawingASurfaceDrawsItsTexture) {
  const int32_t s = GR_Surface_Create(10, 5, -1);
  GR_Surface_DrawStretched(s, 0, 0, 0, 20, 0xFFFFFF, 1);
  GR_Batch_Flush();
  EXPECT_TRUE(device().draws.empty()) << "width 0 draws nothing";
  GR_Surface_DrawStretched(s, 1, 2, 20, 20, 0xFFFFFF, 1);
  GR_Surface_DrawExt(s, 0, 0, 1, 1, 90, 0xFFFFFF, 1);
  GR_Batch_Flush();
  std::vector<TexturedVertex> v = DrawnVertices(0);
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[2].x, 21.0f);
  EXPECT_EQ(v[2].y, 22.0f);
  // Ninety degrees: the top-right corner goes up, to (0, -10).
  EXPECT_NEAR(v[7].x, 0.0f, 1e-4);
  EXPECT_NEAR(v[7].y, -10.0f, 1e-4);
  EXPECT_EQ(device().draws[0].textures[0], GR_Texture_Get(GR_Surface_GetTexture(s))->device->texture);
}
}  // namespace
