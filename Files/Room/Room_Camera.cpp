// The camera manager and the camera record. Drawing through cameras
// (applying them, region caches, scripts) is the frame drawer's; this is the
// table, the copies rooms make, and the matrices.
#include "Files/Room/Room_Camera.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Files/GC/GC.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Record.h"

int32_t g_DefaultCameraId = -1;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kBoundCount = 1 + ROOM_VIEW_COUNT;

struct CViewCameraManager {
  CViewCamera* active = nullptr;
  CInstance* scriptInstance = nullptr;
  std::vector<CViewCamera*> table;  // capacity starts at 1 and doubles
  CViewCamera* bound[kBoundCount] = {};
  int32_t firstSearched = 0;
  int32_t cached = -1;
};

CViewCameraManager s_manager;

void Store(CViewCamera* camera, size_t slot) {
  s_manager.table[slot] = camera;
  camera->id = static_cast<int32_t>(slot);
  s_manager.cached = camera->id;
}

void ReleaseScriptInstance() {
  GC_RemoveRoot(s_manager.scriptInstance);
  s_manager.scriptInstance = nullptr;
}

void Recompute(CViewCamera* c) {
  Matrix_Multiply(c->viewProjection, c->view, c->projection);
  std::memcpy(c->inverseViewProjection, c->viewProjection, sizeof c->viewProjection);
  Matrix_Inverse(c->inverseViewProjection);
  const float* p = c->projection;
  const float* v = c->view;
  c->axisAligned = p[1] == 0 && p[2] == 0 && p[4] == 0 && p[6] == 0 && p[8] == 0 && p[9] == 0 && p[11] == 0 &&
                   v[2] == 0 && v[6] == 0;
}

// The point (x, y, z, 1) times the matrix, divided by its w.
void Transform(const float m[16], float x, float y, float z, float* outX, float* outY) {
  const float tx = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float ty = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float tw = x * m[3] + y * m[7] + z * m[11] + m[15];
  const float w = tw != 0 ? tw : 1.0f;
  *outX = tx / w;
  *outY = ty / w;
}

}  // namespace

CViewCamera::CViewCamera() {
  Matrix_Identity(projection);
  Matrix_Identity(view);
  std::memset(viewProjection, 0, sizeof viewProjection);
  Matrix_Identity(inverseProjection);
  Matrix_Identity(inverseView);
  std::memset(inverseViewProjection, 0, sizeof inverseViewProjection);
}

CViewCamera* CameraManager_GetActiveCamera() { return s_manager.active; }

CViewCamera* CameraManager_GetCamera(int32_t id) {
  const int32_t cached = s_manager.cached;
  if (cached >= 0 && static_cast<size_t>(cached) < s_manager.table.size()) {
    CViewCamera* camera = s_manager.table[static_cast<size_t>(cached)];
    if (camera && camera->id == id) return camera;
  }
  for (CViewCamera* camera : s_manager.bound)
    if (camera && camera->id == id) return camera;
  const int32_t slot = CameraManager_IndexOf(id);
  if (slot < 0) return nullptr;
  s_manager.cached = slot;
  return s_manager.table[static_cast<size_t>(slot)];
}

int32_t CameraManager_IndexOf(int32_t id) {
  if (id == -1) return -1;
  for (size_t i = 0; i < s_manager.table.size(); ++i)
    if (s_manager.table[i] && s_manager.table[i]->id == id) return static_cast<int32_t>(i);
  return -1;
}

CViewCamera* CameraManager_SetActive(int32_t id) {
  s_manager.active = CameraManager_GetCamera(id);
  return s_manager.active;
}

CViewCamera* CameraManager_Create() {
  auto* camera = new CViewCamera();
  std::vector<CViewCamera*>& table = s_manager.table;
  for (size_t i = static_cast<size_t>(s_manager.firstSearched); i < table.size(); ++i) {
    if (table[i]) continue;
    Store(camera, i);
    return camera;
  }
  const size_t slot = table.size();
  table.resize(table.empty() ? 1 : table.size() * 2, nullptr);
  Store(camera, slot);
  return camera;
}

CViewCamera* CameraManager_CreateFromRoomView(const uint8_t* e) {
  CViewCamera* camera = CameraManager_Create();
  camera->viewX = static_cast<float>(RoomRecord_I32(e, 4));
  camera->viewY = static_cast<float>(RoomRecord_I32(e, 8));
  camera->viewWidth = static_cast<float>(RoomRecord_I32(e, 12));
  camera->viewHeight = static_cast<float>(RoomRecord_I32(e, 16));
  camera->borderX = static_cast<float>(RoomRecord_I32(e, 36));
  camera->borderY = static_cast<float>(RoomRecord_I32(e, 40));
  camera->speedX = static_cast<float>(RoomRecord_I32(e, 44));
  camera->speedY = static_cast<float>(RoomRecord_I32(e, 48));
  camera->angle = 0;
  camera->target = RoomRecord_I32(e, 52);
  Camera_BuildOrthoMatrices(camera, camera->viewX + camera->viewWidth / 2, camera->viewY + camera->viewHeight / 2);
  return camera;
}

CViewCamera* CameraManager_Duplicate(int32_t id) {
  const CViewCamera* source = CameraManager_GetCamera(id);
  if (!source) return nullptr;
  CViewCamera* camera = CameraManager_Create();
  camera->viewX = source->viewX, camera->viewY = source->viewY;
  camera->viewWidth = source->viewWidth, camera->viewHeight = source->viewHeight;
  camera->speedX = source->speedX, camera->speedY = source->speedY;
  camera->borderX = source->borderX, camera->borderY = source->borderY;
  camera->angle = source->angle;
  camera->target = source->target;
  Camera_SetViewMatrix(camera, source->view);
  Camera_SetProjMatrix(camera, source->projection);
  camera->roomCopy = true;
  camera->keep = source->keep;
  return camera;
}

void CameraManager_Destroy(int32_t id) {
  const int32_t slot = CameraManager_IndexOf(id);
  if (slot < 0) return;
  CViewCamera* camera = s_manager.table[static_cast<size_t>(slot)];
  if (s_manager.active == camera) s_manager.active = nullptr;
  s_manager.table[static_cast<size_t>(slot)] = nullptr;
  if (s_manager.cached == slot) s_manager.cached = -1;
  for (CViewCamera*& bound : s_manager.bound)
    if (bound == camera) bound = nullptr;
  delete camera;
  CameraManager_BindViews();
}

void CameraManager_SearchFromCached() { s_manager.firstSearched = s_manager.cached < 0 ? 0 : s_manager.cached; }

void CameraManager_BindViews() {
  if (!g_CurrentRoom) return;
  s_manager.bound[0] = CameraManager_GetCamera(g_DefaultCameraId);
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) s_manager.bound[1 + i] = CameraManager_GetCamera(g_CurrentRoom->views[i].camera);
}

void CameraManager_RoomStart() {
  ReleaseScriptInstance();
  std::vector<CViewCamera*>& table = s_manager.table;
  for (size_t i = static_cast<size_t>(s_manager.firstSearched); i < table.size(); ++i)
    if (table[i] && table[i]->roomCopy && !table[i]->keep) CameraManager_Destroy(table[i]->id);
  for (CViewCamera*& bound : s_manager.bound) bound = nullptr;
}

void CameraManager_EnsureScriptInstance() {
  if (!s_manager.scriptInstance) {
    s_manager.scriptInstance = new CInstance(0, 0, 0, Object_GetInternalIndex(), false);
    GC_AddRoot(s_manager.scriptInstance);
  }
  CameraManager_BindViews();
}

CInstance* CameraManager_GetScriptInstance() { return s_manager.scriptInstance; }

void CameraManager_Reset() {
  for (CViewCamera*& camera : s_manager.table) {
    delete camera;
    camera = nullptr;
  }
  s_manager.table.clear();
  for (CViewCamera*& bound : s_manager.bound) bound = nullptr;
  s_manager.active = nullptr;
  ReleaseScriptInstance();
  s_manager.cached = -1;
  s_manager.firstSearched = 0;
  g_DefaultCameraId = -1;
}

int32_t CameraManager_Count() {
  int32_t count = 0;
  for (CViewCamera* camera : s_manager.table) count += camera ? 1 : 0;
  return count;
}

int32_t Camera_GetId(const CViewCamera* camera) { return camera ? camera->id : -1; }
bool Camera_IsAxisAligned(const CViewCamera* camera) { return !camera || camera->axisAligned; }
float Camera_GetViewX(const CViewCamera* camera) { return camera ? camera->viewX : 0.0f; }
float Camera_GetViewY(const CViewCamera* camera) { return camera ? camera->viewY : 0.0f; }
float Camera_GetViewWidth(const CViewCamera* camera) { return camera ? camera->viewWidth : 0.0f; }
float Camera_GetViewHeight(const CViewCamera* camera) { return camera ? camera->viewHeight : 0.0f; }
float Camera_GetViewAngle(const CViewCamera* camera) { return camera ? camera->angle : 0.0f; }

void Camera_GetProjMatrix(const CViewCamera* camera, float out[16]) {
  if (camera)
    std::memcpy(out, camera->projection, sizeof camera->projection);
  else
    Matrix_Identity(out);
}

void Camera_GetViewMatrix(const CViewCamera* camera, float out[16]) {
  if (camera)
    std::memcpy(out, camera->view, sizeof camera->view);
  else
    Matrix_Identity(out);
}

void Camera_GetInverseViewProjMatrix(const CViewCamera* camera, float out[16]) {
  if (camera)
    std::memcpy(out, camera->inverseViewProjection, sizeof camera->inverseViewProjection);
  else
    Matrix_Identity(out);
}

void Camera_SetProjMatrix(CViewCamera* camera, const float matrix[16]) {
  if (!camera) return;
  std::memcpy(camera->projection, matrix, sizeof camera->projection);
  std::memcpy(camera->inverseProjection, matrix, sizeof camera->inverseProjection);
  Matrix_Inverse(camera->inverseProjection);
  Recompute(camera);
}

void Camera_SetViewMatrix(CViewCamera* camera, const float matrix[16]) {
  if (!camera) return;
  std::memcpy(camera->view, matrix, sizeof camera->view);
  std::memcpy(camera->inverseView, matrix, sizeof camera->inverseView);
  Matrix_Inverse(camera->inverseView);
  Recompute(camera);
}

void Camera_BuildOrthoMatrices(CViewCamera* camera, float centreX, float centreY) {
  const float a = -camera->angle * kDegToRad;
  float view[16], projection[16];
  Matrix_BuildLookAt(view, centreX, centreY, -16000.0f, centreX, centreY, 0.0f, std::sin(a), std::cos(a), 0.0f);
  Matrix_BuildOrtho(projection, camera->viewWidth, camera->viewHeight, 0.0f, 32000.0f);
  Camera_SetViewMatrix(camera, view);
  Camera_SetProjMatrix(camera, projection);
  camera->dirty = false;
}

void Camera_BuildPerspectiveMatrices(CViewCamera* camera, float centreX, float centreY) {
  const float a = -camera->angle * kDegToRad;
  float view[16], projection[16];
  Matrix_BuildLookAt(view, centreX, centreY, -camera->viewWidth, centreX, centreY, 0.0f, std::sin(a), std::cos(a), 0.0f);
  const float height = camera->viewWidth != 0 ? -(camera->viewHeight / camera->viewWidth) : 0.0f;
  Matrix_BuildPerspective(projection, 1.0f, height, 1.0f, 32000.0f);
  Camera_SetViewMatrix(camera, view);
  Camera_SetProjMatrix(camera, projection);
  camera->dirty = false;
}

void Camera_RebuildMatrices(CViewCamera* camera) {
  if (!camera) return;
  const float cx = camera->viewX + camera->viewWidth / 2, cy = camera->viewY + camera->viewHeight / 2;
  if (camera->projection[11] != 0)
    Camera_BuildPerspectiveMatrices(camera, cx, cy);
  else
    Camera_BuildOrthoMatrices(camera, cx, cy);
}

// Drawing through cameras comes with the frame drawer.
void Camera_SetViewRegion(float, float, float, float, float, CViewCamera*) {}
void Camera_Apply(CViewCamera*) {}

CViewCamera* Camera_ApplyDefaultRegion(float x, float y, float width, float height, float angle) {
  GR_SetupTargetMatrices(x, y, width, height, angle);
  return nullptr;
}

bool Camera_GetWorldCorners(int32_t cameraId, float xs[4], float ys[4]) {
  CViewCamera* camera = CameraManager_GetCamera(cameraId);
  if (!camera) return false;
  if (camera->dirty) Camera_RebuildMatrices(camera);
  static const float kCorners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i)
    Transform(camera->inverseViewProjection, kCorners[i][0], kCorners[i][1], 0.0f, &xs[i], &ys[i]);
  return true;
}
