// The cameras' saved-game record: a round trip keeps every field and slot,
// a method script is saved as -1, and a malformed record is refused
// without harm.
#include <cstring>

#include "Cameras/CameraFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Method.h"

namespace {

using CameraSaveTest = CameraTest;

// Slots 0 and 2 are filled with slot 1 empty between them, so the record has to keep positions and
// not just a list of cameras. The first camera carries the plain fields and a script index, the
// third a method and a tilted view.
TEST_F(CameraSaveTest, ARoundTripKeepsEverySlotAndField) {
  CViewCamera* first = CameraManager_Create();
  CameraManager_Create();
  CViewCamera* third = CameraManager_Create();
  CameraManager_Destroy(1);
  first->viewX = 1.5f, first->viewY = -2, first->viewWidth = 320, first->viewHeight = 240;
  first->speedX = 3, first->speedY = -1, first->borderX = 32, first->borderY = 16, first->angle = 12.25f;
  first->target = 100004;
  Camera_RebuildMatrices(first);
  // Raised after the rebuild, so the record holds finished matrices together with a set flag, and
  // the load has to bring back both.
  first->dirty = true;
  RValue script = RValue_MakeReal(7);
  Camera_SetBeginScript(first, &script);
  RValue method = RValue_MakeUnset();
  Method_Create(&method, vrs_Script_CameraNote, nullptr);
  Camera_SetEndScript(third, &method);
  float tilted[16];
  Matrix_BuildLookAt(tilted, 0, 0, -100, 0, 50, 0, 0, 1, 0);
  Camera_SetViewMatrix(third, tilted);

  IBuffer buffer(0, BUFFER_KIND_GROW, 1);
  CameraManager_Serialise(&buffer);
  // The matrices are copied out before the load because loading replaces the cameras. The pointers
  // first and third must not be used after it.
  float matrices[2][6][16];
  for (int c = 0; c < 2; ++c) {
    CViewCamera* camera = c ? third : first;
    const float* all[6] = {camera->projection,        camera->view,        camera->viewProjection,
                           camera->inverseProjection, camera->inverseView, camera->inverseViewProjection};
    for (int m = 0; m < 6; ++m) std::memcpy(matrices[c][m], all[m], sizeof matrices[c][m]);
  }
  CameraManager_Create();  // takes slot 1, which the record leaves empty

  // Writing left the position at the end of the record, so the load needs it moved back to the
  // start.
  buffer.Seek(BUFFER_SEEK_START, 0);
  ASSERT_TRUE(CameraManager_Deserialise(&buffer));
  EXPECT_EQ(CameraManager_Count(), 2);
  // The capacity comes back as the table's size, empty slots included: 4 slots for 2 cameras.
  EXPECT_EQ(CameraManager_Capacity(), 4);
  EXPECT_EQ(CameraManager_AtSlot(1), nullptr);
  CViewCamera* a = CameraManager_GetCamera(0);
  CViewCamera* b = CameraManager_GetCamera(2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->viewX, 1.5f);
  EXPECT_EQ(a->viewY, -2.0f);
  EXPECT_EQ(a->viewHeight, 240.0f);
  EXPECT_EQ(a->speedY, -1.0f);
  EXPECT_EQ(a->borderX, 32.0f);
  EXPECT_EQ(a->angle, 12.25f);
  EXPECT_EQ(a->target, 100004);
  EXPECT_TRUE(a->dirty);
  EXPECT_TRUE(a->axisAligned);
  EXPECT_FALSE(b->axisAligned);
  EXPECT_EQ(RValue_Kind(&a->beginScript), static_cast<uint32_t>(RVK_REAL));
  EXPECT_EQ(a->beginScript.real, 7.0);
  EXPECT_EQ(RValue_Kind(&b->endScript), static_cast<uint32_t>(RVK_REAL));
  EXPECT_EQ(b->endScript.real, -1.0) << "a method has no index to save";
  // The method came back as the number -1, which leaves nothing for a proxy to keep alive.
  EXPECT_EQ(b->proxy, nullptr);
  for (int c = 0; c < 2; ++c) {
    CViewCamera* camera = c ? b : a;
    const float* all[6] = {camera->projection,        camera->view,        camera->viewProjection,
                           camera->inverseProjection, camera->inverseView, camera->inverseViewProjection};
    // Compared byte for byte, which is stricter than comparing floats: 0 and -0 would count as
    // different.
    for (int m = 0; m < 6; ++m) EXPECT_EQ(std::memcmp(all[m], matrices[c][m], sizeof matrices[c][m]), 0) << c << " " << m;
  }
}

TEST_F(CameraSaveTest, MalformedRecordsAreRefused) {
  const struct {
    const char* what;
    // The words are read as the table's capacity, then a slot's flag, then the camera's id. In the
    // last case, 1, 1, 0 announces one slot holding camera 0, and the record ends before the rest
    // of its fields.
    std::vector<int32_t> words;
  } cases[] = {
      {"nothing at all", {}},
      {"a table larger than the record", {0x7FFFFFFF}},
      {"a negative table", {-4}},
      {"a camera cut short", {1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Each case starts with a live camera, so the count of 0 below shows that a refused load also
    // clears what was there.
    CameraManager_Create();
    IBuffer buffer(0, BUFFER_KIND_GROW, 1);
    for (int32_t w : c.words) {
      // Buffer writes take a value. A real is a double and holds each 32-bit integer exactly,
      // 0x7FFFFFFF included.
      RValue v = RValue_MakeReal(w);
      buffer.Write(BUFFER_S32, &v);
    }
    buffer.Seek(BUFFER_SEEK_START, 0);
    EXPECT_FALSE(CameraManager_Deserialise(&buffer)) << c.what;
    EXPECT_EQ(CameraManager_Count(), 0) << c.what << ": the cameras before the load are gone";
  }
}

// A camera whose id lies outside the table the record gives is not stored,
// however large the id.
TEST_F(CameraSaveTest, ACameraOutsideItsTableIsRefused) {
  // A table written for a single camera has room for id 0 only. The ids tried lie just beyond it,
  // far beyond it and below zero.
  for (int32_t id : {2, 0x7FFFFFF0, -5}) {
    CameraManager_Create();
    IBuffer buffer(0, BUFFER_KIND_GROW, 1);
    CameraManager_Serialise(&buffer);
    // The record's camera id follows the capacity and the slot's flag.
    buffer.Seek(BUFFER_SEEK_START, 8);
    RValue v = RValue_MakeReal(id);
    // Overwrites the id in place, 8 bytes in after two 4-byte words. The rest of the record stays
    // as written, so the id alone is the cause of the refusal.
    buffer.Write(BUFFER_S32, &v);
    buffer.Seek(BUFFER_SEEK_START, 0);
    EXPECT_FALSE(CameraManager_Deserialise(&buffer)) << id;
    EXPECT_EQ(CameraManager_Count(), 0) << id;
    // Checked apart from the count because a load could grow the table to fit the id first and
    // refuse the camera afterwards.
    EXPECT_LE(CameraManager_Capacity(), 1) << id << ": the table did not grow to the id";
  }
}

}  // namespace
