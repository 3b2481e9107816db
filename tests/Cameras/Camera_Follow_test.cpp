// A camera's update following its target: the border rule on each axis,
// the room clamp, the speed limit, and which instance a target names.
#include "Cameras/CameraFixture.h"

namespace {

// These tests call Camera_Update directly and compare the view's position, and often its matrix,
// with values worked out from the target's place. The fixture defines object 3, Camera() makes a
// camera whose matrices already match its fields, and Add places the instances it may follow.
// Where one camera is updated several times, each step starts from the position the last one left.
constexpr int32_t kObject = 3;

class CameraFollowTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    NewObject(kObject);
  }

  CViewCamera* Camera(float x, float y, float w, float h, float border, float speed) {
    CViewCamera* camera = CameraManager_Create();
    camera->viewX = x, camera->viewY = y, camera->viewWidth = w, camera->viewHeight = h;
    camera->borderX = camera->borderY = border;
    camera->speedX = camera->speedY = speed;
    // The fields were written directly, so the matrices are rebuilt here to match them before a
    // test begins.
    Camera_RebuildMatrices(camera);
    return camera;
  }
};

TEST_F(CameraFollowTest, TheViewKeepsItsTargetWithinTheBorders) {
  // With width 100 and border 10, a view at 0 lets its target reach 90. A target at 95.9 is 5.9
  // past that and the view moves by 5, the fraction dropped. At speed 3 a target at 150 asks for
  // 60 and gets 3. In a room 300 wide the view stops at 300 - 100 = 200.
  const struct {
    const char* what;
    float x, y, width, border, speed;  // the view (height 100)
    float targetX, targetY;
    int32_t roomWidth;
    float expectedX, expectedY;
  } cases[] = {
      {"inside the borders", 0, 0, 100, 10, -1, 50, 50, 640, 0, 0},
      {"past the right border", 0, 0, 100, 10, -1, 95.9f, 50, 640, 5, 0},
      {"past the left border", 100, 0, 100, 10, -1, 105, 50, 640, 95, 0},
      {"past the bottom border", 0, 0, 100, 10, -1, 50, 96, 640, 0, 6},
      {"the step is limited to the speed", 0, 0, 100, 10, 3, 150, 50, 640, 3, 0},
      {"speed 0 never moves", 0, 0, 100, 10, 0, 150, 150, 640, 0, 0},
      {"borders of half the view or more centre it", 0, 0, 100, 50, -1, 200.7f, 80, 640, 150, 30},
      {"not left of the room", 50, 0, 100, 10, -1, 10, 50, 640, 0, 0},
      {"not past the room's right edge", 0, 0, 100, 10, -1, 299.5f, 50, 300, 200, 0},
      {"a view wider than the room ends left of it", 0, 0, 100, 10, -1, 50, 50, 80, -20, 0},
  };
  for (const auto& c : cases) {
    room->width = c.roomWidth;
    CViewCamera* camera = Camera(c.x, c.y, c.width, 100, c.border, c.speed);
    camera->target = kObject;
    CInstance* target = Add(kObject, 0, c.targetX, c.targetY);
    Camera_Update(camera);
    EXPECT_EQ(camera->viewX, c.expectedX) << c.what;
    EXPECT_EQ(camera->viewY, c.expectedY) << c.what;
    EXPECT_EQ(camera->view[12], -(c.expectedX + c.width / 2)) << c.what << ": rebuilt around the new centre";
    EXPECT_EQ(camera->view[13], -(c.expectedY + 50)) << c.what;
    // All rows use the same object, so the old target is marked destroyed; otherwise the next
    // camera would follow it as the first live instance.
    target->flags |= INSTANCE_DESTROYED;
    CameraManager_Destroy(camera->id);
  }
}

TEST_F(CameraFollowTest, TheTargetIsAnInstanceIdOrTheFirstLiveInstanceOfAnObject) {
  CInstance* asleep = Add(kObject, 0, 300, 0);
  CInstance* awake = Add(kObject, 0, 200, 0);
  asleep->flags |= INSTANCE_DEACTIVATED;
  CViewCamera* camera = Camera(0, 0, 100, 100, 10, -1);
  camera->target = kObject;
  Camera_Update(camera);
  // The awake instance at 200 gives 200 - 90 = 110; following the one at 300 would have given 210.
  EXPECT_EQ(camera->viewX, 110) << "the deactivated first instance is passed over";

  camera->target = asleep->id;
  Camera_Update(camera);
  EXPECT_EQ(camera->viewX, 110) << "a deactivated instance by id is not followed";
  awake->flags |= INSTANCE_DESTROYED;
  camera->target = kObject;
  Camera_Update(camera);
  EXPECT_EQ(camera->viewX, 110) << "no live instance is left";

  CInstance* other = Add(kObject + 1, 0, 50, 400);
  camera->target = other->id;
  Camera_Update(camera);
  // From 110 the left border lies at 120, so a target at 50 pulls the view to 50 - 10 = 40. Down
  // the view, 400 - 90 gives 310.
  EXPECT_EQ(camera->viewX, 40) << "an instance of an object without a definition, by id";
  EXPECT_EQ(camera->viewY, 310);
  for (int32_t target : {-1, 99, 99999}) {
    camera->target = target;
    Camera_Update(camera);
    EXPECT_EQ(camera->viewY, 310) << "target " << target;
  }
}

TEST_F(CameraFollowTest, AnUpdateScriptTakesThePlaceOfFollowing) {
  LoadScripts();
  Add(kObject, 0, 500, 500);
  CViewCamera* camera = Camera(0, 0, 100, 100, 10, -1);
  camera->target = kObject;
  RValue script = RValue_MakeReal(1);
  // Script 1 is the slot filled by LoadScripts, which therefore has to run before the update.
  Camera_SetUpdateScript(camera, &script);
  camera->viewX = 40;
  // Writing viewX directly does not mark the camera, so the flag is set by hand. Following would
  // have moved the view towards 410, while the rebuild centres on 40 + 50 = 90.
  camera->dirty = true;
  Camera_Update(camera);
  EXPECT_EQ(g_CameraScriptCalls.size(), 1u);
  EXPECT_EQ(camera->viewX, 40) << "no following";
  EXPECT_FALSE(camera->dirty) << "a dirty camera is still rebuilt";
  EXPECT_EQ(camera->view[12], -90.0f);
}

}  // namespace
