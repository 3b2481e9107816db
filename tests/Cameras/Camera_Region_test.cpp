// Cameras applied to the renderer: the culling region read back from their
// matrices, the y-flipped projection, regions shown through a camera with
// the cache of the last 16, and the default camera's region.
#include <cmath>
#include <cstring>

#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"
#include "Graphics/GraphicsTest.h"

namespace {

// Teardown drops the cameras and the current room before the base fixture shuts down, so no camera
// or room pointer from one test is seen by the next.
class CameraRegionTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    GR_D3D_SetFrameTiming(60, 0);  // frames are never held back
  }
  void TearDown() override {
    CameraManager_Reset();
    Common_SetCurrentRoom(nullptr);
    GraphicsTest::TearDown();
  }

  // Copies the renderer's matrix into a vector, so that EXPECT_EQ compares all 16 floats exactly
  // and prints them on a mismatch.
  static std::vector<float> Renderer(int index) {
    float m[16];
    GR_Matrix_Get(index, m);
    return {m, m + 16};
  }
  static std::vector<float> Of(const float* m) { return {m, m + 16}; }

  // One region shown in a frame of its own.
  static void ShowInFrame(float x, float width, CViewCamera* camera) {
    // A failed assertion returns from this helper only, not from the test that called it, so later
    // expectations still run.
    ASSERT_TRUE(Start_Frame());
    Camera_SetViewRegion(x, 0, width, 100, 0, camera);
    End_Frame(false);
  }
};

TEST_F(CameraRegionTest, ApplyingHandsTheRendererTheViewAndTheFlippedProjection) {
  CViewCamera* camera = CameraManager_Create();
  camera->viewX = 100, camera->viewY = 50, camera->viewWidth = 320, camera->viewHeight = 240;
  // Writing the rectangle's fields directly leaves the matrices stale. The flag is what makes
  // Camera_Apply rebuild them before handing them over.
  camera->dirty = true;
  Camera_Apply(camera);
  EXPECT_FALSE(camera->dirty) << "rebuilt first";
  EXPECT_EQ(Renderer(GR_MATRIX_VIEW), Of(camera->view));
  std::vector<float> projection = Of(camera->projection);
  // Element 5 is the projection's y scale. The renderer receives it negated while the camera's own
  // matrix keeps its sign, so the expected copy is flipped here.
  projection[5] = -projection[5];
  EXPECT_EQ(Renderer(GR_MATRIX_PROJECTION), projection);
  // The region is worked back out of the matrices rather than copied from the fields, so it is
  // compared with a tolerance.
  EXPECT_NEAR(g_ViewRegion.x, 100, 1e-3);
  EXPECT_NEAR(g_ViewRegion.y, 50, 1e-3);
  EXPECT_NEAR(g_ViewRegion.width, 320, 1e-3);
  EXPECT_NEAR(g_ViewRegion.height, 240, 1e-3);
  EXPECT_EQ(g_ViewRegion.angle, 0.0f);
  const GRIntRect& cull = GR_GetCullViewport();
  // The left and top edges lie one unit outside the region (100 - 1 = 99, 50 - 1 = 49), while the
  // right and bottom are its far edges (100 + 320 = 420, 50 + 240 = 290).
  EXPECT_EQ(cull.left, 99);
  EXPECT_EQ(cull.top, 49);
  EXPECT_EQ(cull.right, 420);
  EXPECT_EQ(cull.bottom, 290);
}

TEST_F(CameraRegionTest, TheCullingRegionOfATurnedOrPerspectiveCamera) {
  CViewCamera* camera = CameraManager_Create();
  camera->viewWidth = 320, camera->viewHeight = 240, camera->angle = 90;
  Camera_RebuildMatrices(camera);
  Camera_Apply(camera);
  // The size is measured along the camera's own axes. A box around the view after a quarter turn
  // would be 240 by 320 instead.
  EXPECT_NEAR(g_ViewRegion.width, 320, 1e-3);
  EXPECT_NEAR(g_ViewRegion.height, 240, 1e-3);
  EXPECT_NEAR(g_ViewRegion.angle, 270, 1e-3) << "the view's up points left: measured from the y axis the other way";

  float perspective[16];
  // A perspective matrix gives no flat rectangle to read back, so the region falls back to the
  // current room's size, or to a width of 1 when there is no room.
  Matrix_BuildPerspective(perspective, 1, -0.75f, 1, 32000);
  Camera_SetProjMatrix(camera, perspective);
  Camera_Apply(camera);
  EXPECT_EQ(g_ViewRegion.x, 0.0f);
  EXPECT_EQ(g_ViewRegion.width, 1.0f) << "without a room";
  CRoomDef room;
  room.width = 800, room.height = 600;
  Common_SetCurrentRoom(&room);
  Camera_Apply(camera);
  EXPECT_EQ(g_ViewRegion.width, 800.0f);
  EXPECT_EQ(g_ViewRegion.height, 600.0f);
  // The room lives on this test's stack and is destroyed before TearDown runs, so the global
  // pointer has to be cleared here.
  Common_SetCurrentRoom(nullptr);
}

// Asked for a region within the comparison epsilon of a cached one, a flat
// camera takes the cached matrices and rectangle as they were.
TEST_F(CameraRegionTest, ACachedRegionIsCopiedNotRebuilt) {
  CViewCamera* a = CameraManager_Create();
  CViewCamera* b = CameraManager_Create();
  Camera_SetViewRegion(0, 0, 320, 240, 0, a);
  EXPECT_EQ(a->viewWidth, 320.0f);
  // The view moves the region's centre to the origin: -(0 + 320 / 2) = -160.
  EXPECT_EQ(a->view[12], -160.0f);
  b->dirty = true;
  // The request differs from the cached x of 0 by less than the epsilon. An exact 0 afterwards
  // therefore proves a hit, since a rebuild would have stored 5e-6.
  Camera_SetViewRegion(5e-6f, 0, 320, 240, 0, b);
  EXPECT_EQ(b->viewX, 0.0f) << "the cached rectangle";
  EXPECT_FALSE(b->dirty);
  EXPECT_EQ(Of(b->inverseViewProjection), Of(a->inverseViewProjection));
  EXPECT_EQ(Renderer(GR_MATRIX_VIEW), Of(a->view)) << "and applied";
  Camera_SetViewRegion(2e-5f, 0, 320, 240, 0, b);
  EXPECT_EQ(b->viewX, 2e-5f) << "outside the epsilon: rebuilt";
}

TEST_F(CameraRegionTest, TheCacheForgetsTheLeastRecentlyUsedRegion) {
  CViewCamera* camera = CameraManager_Create();
  // Sixteen widths, 100 to 115, fill the cache. Region i below is the one of width 100 + i.
  for (int i = 0; i < 16; ++i) ShowInFrame(0, 100.0f + static_cast<float>(i), camera);
  // An x of 5e-6 is the probe used from here on: a hit puts back the cached 0, a miss keeps 5e-6.
  // The hit also renews region 0, which leaves region 1 the oldest.
  ShowInFrame(5e-6f, 100, camera);  // region 0 used again
  EXPECT_EQ(camera->viewX, 0.0f) << "a hit";
  ShowInFrame(0, 500, camera);  // a 17th region takes region 1's place
  ShowInFrame(5e-6f, 100, camera);
  EXPECT_EQ(camera->viewX, 0.0f) << "region 0 stayed";
  ShowInFrame(5e-6f, 102, camera);
  EXPECT_EQ(camera->viewX, 0.0f) << "region 2 stayed";
  // The forgotten region is probed last because a miss stores its region again. Asked for earlier,
  // it would have pushed out region 2, by then the oldest, and spoilt that check.
  ShowInFrame(5e-6f, 101, camera);
  EXPECT_EQ(camera->viewX, 5e-6f) << "region 1 was forgotten";
}

// A camera that does not look straight down the z axis sees the region in
// perspective, and culls against the region itself.
TEST_F(CameraRegionTest, ATiltedCameraSeesTheRegionInPerspective) {
  CViewCamera* camera = CameraManager_Create();
  float tilted[16];
  // The eye is at (0, 0, -100) and looks at (0, 50, 0), so the direction has a y part and the
  // camera does not count as axis aligned.
  Matrix_BuildLookAt(tilted, 0, 0, -100, 0, 50, 0, 0, 1, 0);
  Camera_SetViewMatrix(camera, tilted);
  ASSERT_FALSE(camera->axisAligned);
  Camera_SetViewRegion(10, 20, 200, 100, 0, camera);
  EXPECT_EQ(camera->projection[11], 1.0f);
  // The -0.5 is the region's height over its width, negated: 100 / 200.
  EXPECT_FLOAT_EQ(camera->projection[5], 2.0f / -0.5f);
  EXPECT_EQ(camera->view[14], 200.0f) << "the eye stands the region's width away";
  EXPECT_EQ(camera->viewWidth, 0.0f) << "the rectangle is not the camera's";
  const GRIntRect& cull = GR_GetCullViewport();
  // The same one-unit margin at the left and top as for a flat camera, taken from the requested
  // region: 10 - 1 = 9 and 20 - 1 = 19, then 10 + 200 = 210 and 20 + 100 = 120.
  EXPECT_EQ(cull.left, 9);
  EXPECT_EQ(cull.top, 19);
  EXPECT_EQ(cull.right, 210);
  EXPECT_EQ(cull.bottom, 120);
  Camera_SetViewRegion(10, 20, 200, 100, 0, nullptr);  // nothing
}

TEST_F(CameraRegionTest, TheDefaultCameraShowsRegionsAndBecomesActive) {
  // Until Camera_InitDefault has run there is no default camera. The call then returns null and
  // activates nothing, yet the region still reaches the renderer.
  EXPECT_EQ(Camera_ApplyDefaultRegion(0, 0, 64, 32, 0), nullptr);
  EXPECT_EQ(CameraManager_GetActiveCamera(), nullptr);
  EXPECT_EQ(g_ViewRegion.width, 64.0f) << "shown without a camera";
  Camera_InitDefault();
  CViewCamera* camera = CameraManager_GetCamera(g_DefaultCameraId);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(Camera_ApplyDefaultRegion(0, 0, 128, 96, 0), camera);
  EXPECT_EQ(CameraManager_GetActiveCamera(), camera);
  EXPECT_EQ(camera->viewWidth, 128.0f);
  EXPECT_EQ(Renderer(GR_MATRIX_VIEW), Of(camera->view));
}

}  // namespace
