// The views before a frame is drawn: cameras update (version-2 data) or
// views follow their objects, the window's view table gets the visible
// views, and the port scale relates the ports to the application surface.
#include <algorithm>
#include <cmath>

#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

// What a legacy view follows: an instance id, or an object's first
// instance that is neither destroyed nor deactivated.
CInstance* FollowedInstance(int32_t object) {
  if (object >= FIRST_INSTANCE_ID) {
    CInstance* instance = Instance_Find(object);
    return instance && instance->IsActive() ? instance : nullptr;
  }
  const CObjectDef* def = Object_Get(object);
  if (!def) return nullptr;
  for (const CObjectDefNode* node = def->ownInstances.head; node; node = node->next) {
    if (node->instance && node->instance->IsActive()) return node->instance;
  }
  return nullptr;
}

// One axis of the follow rule: the view start that keeps the point inside
// the border, clamped to the room, at most `speed` from the old start.
float FollowAxis(float point, float start, float size, float border, float speed, float roomSize) {
  float next = start;
  if (size <= 2 * border) {
    next = point - size * 0.5f;
  } else if (point - border < start) {
    next = point - border;
  } else if (point + border > start + size) {
    next = point + border - size;
  }
  next = std::max(0.0f, next);
  if (next + size > roomSize) next = roomSize - size;
  if (speed >= 0) {
    if (start - next > speed) {
      next = start - speed;
    } else if (next - start > speed) {
      next = start + speed;
    }
  }
  return next;
}

void FollowObject(const CRoomDef* room, RoomView* view) {
  CInstance* instance = FollowedInstance(view->object);
  if (!instance) return;
  if (instance->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, true);
  const float x = std::floor(instance->x), y = std::floor(instance->y);
  view->viewX = FollowAxis(x, view->viewX, view->viewWidth, static_cast<float>(view->hborder),
                           static_cast<float>(view->hspeed), static_cast<float>(room->width));
  view->viewY = FollowAxis(y, view->viewY, view->viewHeight, static_cast<float>(view->vborder),
                           static_cast<float>(view->vspeed), static_cast<float>(room->height));
}

void UpdateView(CRoomDef* room, int32_t index) {
  RoomView& view = room->views[index];
  if (!g_DataVersion2) {
    FollowObject(room, &view);
    return;
  }
  g_ViewCurrent = index;
  if (view.camera != -1) Camera_Update(CameraManager_GetCamera(view.camera));
  g_ViewCurrent = 0;
}

}  // namespace

void Views_Update() {
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  if (!room->viewsEnabled) {
    for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) View_Clear(i);
    return;
  }
  for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
    if (room->views[i].visible) UpdateView(room, i);
  }
  float left = 999999, top = 999999, right = -999999, bottom = -999999;
  for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
    const RoomView& v = room->views[i];
    View_Clear(i);
    if (!v.visible) continue;
    const float px = static_cast<float>(v.portX), py = static_cast<float>(v.portY);
    const float pw = static_cast<float>(v.portWidth), ph = static_cast<float>(v.portHeight);
    View_Set(i, px, py, pw, ph, v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.angle, v.surfaceId, v.camera);
    left = std::min(left, px);
    top = std::min(top, py);
    right = std::max(right, px + pw);
    bottom = std::max(bottom, py + ph);
  }
  // Without visible ports of some size the scale stays as it is.
  if (right > left) g_PortScaleX = static_cast<float>(AppSurface_GetWidth()) / (right - left);
  if (bottom > top) g_PortScaleY = static_cast<float>(AppSurface_GetHeight()) / (bottom - top);
}

void Room_ApplyDisplaySize() {
  const CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  int32_t width = room->width, height = room->height;
  if (room->viewsEnabled) {
    width = height = 8;
    for (const RoomView& v : room->views) {
      if (!v.visible) continue;
      width = std::max(width, v.portX + v.portWidth);
      height = std::max(height, v.portY + v.portHeight);
    }
  }
  width = std::min(width, GR_D3D_MaxTextureWidth());
  height = std::min(height, GR_D3D_MaxTextureHeight());
  int32_t currentWidth = 0, currentHeight = 0;
  GR_D3D_GetBackBufferSize(&currentWidth, &currentHeight);
  if (width != currentWidth || height != currentHeight) GR_D3D_ResizeBackBuffer(width, height);
}
