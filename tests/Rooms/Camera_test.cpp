// Cameras of room views: made from the view records, copied for rooms in
// play, discarded at the next room start unless kept, and their regions.
#include <cmath>
#include <cstring>

#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Room/Room_Record.h"
#include "Rooms/RoomsFixture.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void TearDown() override { CameraManager_Reset(); }

  // A ROOM view entry.
  static std::vector<uint8_t> ViewEntry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t object) {
    std::vector<uint8_t> e(56, 0);
    const int32_t words[14] = {1, x, y, width, height, 0, 0, width, height, 16, 8, 4, 2, object};
    for (uint32_t i = 0; i < 14; ++i) RoomRecord_PutI32(e.data(), 4 * i, words[i]);
    return e;
  }
};

void ExpectCorners(int32_t id, const float (&xs)[4], const float (&ys)[4]) {
  float gx[4], gy[4];
  ASSERT_TRUE(Camera_GetWorldCorners(id, gx, gy));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(gx[i], xs[i], 0.01f) << "corner " << i;
    EXPECT_NEAR(gy[i], ys[i], 0.01f) << "corner " << i;
  }
}

TEST_F(CameraTest, AViewRecordMakesACameraShowingItsRectangle) {
  const std::vector<uint8_t> entry = ViewEntry(100, 50, 320, 240, 7);
  CViewCamera* camera = CameraManager_CreateFromRoomView(entry.data());
  EXPECT_EQ(camera->viewX, 100.0f);
  EXPECT_EQ(camera->viewHeight, 240.0f);
  EXPECT_EQ(camera->borderX, 16.0f);
  EXPECT_EQ(camera->borderY, 8.0f);
  EXPECT_EQ(camera->speedX, 4.0f);
  EXPECT_EQ(camera->speedY, 2.0f);
  EXPECT_EQ(camera->target, 7);
  EXPECT_TRUE(camera->axisAligned);
  EXPECT_FALSE(camera->dirty);
  ExpectCorners(camera->id, {420, 100, 100, 420}, {290, 290, 50, 50});

  // A moved view is rebuilt before its region is read.
  camera->viewX = 0;
  camera->dirty = true;
  ExpectCorners(camera->id, {320, 0, 0, 320}, {290, 290, 50, 50});
  EXPECT_FALSE(camera->dirty);
  float xs[4], ys[4];
  EXPECT_FALSE(Camera_GetWorldCorners(camera->id + 1, xs, ys));
  EXPECT_FALSE(Camera_GetWorldCorners(-1, xs, ys));
}

TEST_F(CameraTest, RoomCopiesAreDiscardedAtRoomStartUnlessKept) {
  const std::vector<uint8_t> entry = ViewEntry(0, 0, 640, 480, -1);
  CViewCamera* a = CameraManager_CreateFromRoomView(entry.data());
  CViewCamera* b = CameraManager_CreateFromRoomView(entry.data());
  CameraManager_SearchFromCached();
  const int32_t aId = a->id, bId = b->id;
  CViewCamera* dropped = CameraManager_Duplicate(aId);
  CViewCamera* kept = CameraManager_Duplicate(bId);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(CameraManager_Duplicate(99), nullptr);
  EXPECT_TRUE(dropped->roomCopy);
  EXPECT_GT(dropped->id, bId) << "copies take slots after the rooms' cameras";
  EXPECT_EQ(dropped->viewWidth, 640.0f);
  float view[16];
  Camera_GetViewMatrix(a, view);
  EXPECT_EQ(std::memcmp(view, dropped->view, sizeof view), 0);
  kept->keep = true;
  const int32_t droppedId = dropped->id, keptId = kept->id;
  EXPECT_TRUE(CameraManager_Duplicate(keptId)->keep) << "the keep flag is copied";
  CameraManager_RoomStart();
  EXPECT_EQ(CameraManager_GetCamera(droppedId), nullptr);
  EXPECT_NE(CameraManager_GetCamera(keptId), nullptr);
  EXPECT_NE(CameraManager_GetCamera(aId), nullptr) << "the rooms' own cameras stay";
  EXPECT_EQ(CameraManager_Count(), 4);
  EXPECT_EQ(CameraManager_Create()->id, droppedId) << "a freed slot is taken again";
}

TEST_F(CameraTest, AViewTiltedOutOfThePlaneIsNotAxisAligned) {
  CViewCamera* camera = CameraManager_Create();
  camera->viewWidth = 100;
  camera->viewHeight = 100;
  camera->angle = 30;
  Camera_RebuildMatrices(camera);
  EXPECT_TRUE(camera->axisAligned) << "turning the view in its plane keeps it";
  float tilted[16];
  Matrix_BuildLookAt(tilted, 0, 0, -100, 0, 50, 0, 0, 1, 0);
  Camera_SetViewMatrix(camera, tilted);
  EXPECT_FALSE(camera->axisAligned);
  Camera_RebuildMatrices(camera);
  EXPECT_TRUE(camera->axisAligned);
  CameraManager_SetActive(camera->id);
  EXPECT_EQ(CameraManager_GetActiveCamera(), camera);
  CameraManager_Destroy(camera->id);
  EXPECT_EQ(CameraManager_GetActiveCamera(), nullptr) << "a destroyed active camera leaves none active";
}

}  // namespace
