// A camera's update: its update script, or else following its target
// instance within the borders, at most at its speeds and inside the room.
#include <algorithm>
#include <cmath>

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"

namespace {

// The instance a target names: an instance id, or the first instance of an
// object that is neither destroyed nor deactivated.
CInstance* TargetInstance(int32_t target) {
  if (target >= FIRST_INSTANCE_ID) {
    CInstance* instance = Instance_Find(target);
    return instance && instance->IsActive() ? instance : nullptr;
  }
  const CObjectDef* def = Object_Get(target);
  if (!def) return nullptr;
  for (const CObjectDefNode* node = def->ownInstances.head; node; node = node->next)
    if (node->instance && node->instance->IsActive()) return node->instance;
  return nullptr;
}

// One axis of the follow: the view start that keeps the point within the
// border, clamped to the room and limited to the speed.
float FollowAxis(float point, float start, float size, float border, float speed, bool hasRoom, float roomSize) {
  float next = start;
  if (size <= 2 * border)
    next = point - size / 2;
  else if (point - border < start)
    next = point - border;
  else if (point + border > start + size)
    next = point + border - size;
  next = std::max(0.0f, next);
  if (hasRoom && next + size > roomSize) next = roomSize - size;
  if (speed >= 0) {
    if (start - next > speed)
      next = start - speed;
    else if (next - start > speed)
      next = start + speed;
  }
  return next;
}

void Follow(CViewCamera* camera, CInstance* instance) {
  if (instance->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, true);
  const float x = std::floor(instance->x), y = std::floor(instance->y);
  const CRoomDef* room = g_CurrentRoom;
  const float roomWidth = room ? static_cast<float>(room->width) : 0.0f;
  const float roomHeight = room ? static_cast<float>(room->height) : 0.0f;
  camera->viewX = FollowAxis(x, camera->viewX, camera->viewWidth, camera->borderX, camera->speedX, room, roomWidth);
  camera->viewY = FollowAxis(y, camera->viewY, camera->viewHeight, camera->borderY, camera->speedY, room, roomHeight);
  Camera_RebuildMatrices(camera);
}

}  // namespace

void Camera_Update(CViewCamera* camera) {
  if (!camera) return;
  const int32_t id = camera->id;
  if (Camera_RunScript(camera, &camera->updateScript)) {
    // The script may have destroyed the camera.
    if (CameraManager_AtSlot(id) != camera) return;
  } else if (camera->target >= 0) {
    if (CInstance* instance = TargetInstance(camera->target)) Follow(camera, instance);
  }
  if (camera->dirty) Camera_RebuildMatrices(camera);
}
