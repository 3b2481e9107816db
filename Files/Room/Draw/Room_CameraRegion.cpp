// Showing a region through a camera, as the frame drawer and the surface
// stack ask for the window, the room and each surface. The regions shown
// last are cached, so a flat camera asked again for one of them copies its
// matrices instead of rebuilding and inverting them.
#include <cmath>
#include <cstring>

#include "Files/Code/Code_Compare.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Support/Support_Constants.h"
#include "Platform/Globals/Globals.h"

namespace {

constexpr int kCacheSize = 16;

struct CRegionEntry {
  int64_t stamp = -1;  // the frame it was last used in; -1 free
  float x, y, width, height, angle;
  float matrices[6][16];  // projection, view, their product, and the three inverses
};

CRegionEntry s_cache[kCacheSize];

float* Matrix(CViewCamera* c, int n) {
  float* const all[6] = {c->projection,        c->view,        c->viewProjection,
                         c->inverseProjection, c->inverseView, c->inverseViewProjection};
  return all[n];
}

bool Near(float cached, float wanted) { return std::fabs(double{cached} - double{wanted}) <= g_MathEpsilon; }

CRegionEntry* Find(float x, float y, float width, float height, float angle) {
  for (CRegionEntry& e : s_cache)
    if (e.stamp != -1 && Near(e.height, height) && Near(e.width, width) && Near(e.x, x) && Near(e.y, y) &&
        Near(e.angle, angle))
      return &e;
  return nullptr;
}

// The first free entry, else the first of the least recently used.
CRegionEntry* Victim() {
  CRegionEntry* oldest = &s_cache[0];
  for (CRegionEntry& e : s_cache) {
    if (e.stamp == -1) return &e;
    if (e.stamp < oldest->stamp) oldest = &e;
  }
  return oldest;
}

void Remember(CViewCamera* camera, int64_t frame) {
  CRegionEntry* e = Victim();
  e->stamp = frame;
  e->x = camera->viewX, e->y = camera->viewY;
  e->width = camera->viewWidth, e->height = camera->viewHeight;
  e->angle = camera->angle;
  for (int m = 0; m < 6; ++m) std::memcpy(e->matrices[m], Matrix(camera, m), sizeof e->matrices[m]);
}

void Recall(CViewCamera* camera, CRegionEntry* e, int64_t frame) {
  e->stamp = frame;
  for (int m = 0; m < 6; ++m) std::memcpy(Matrix(camera, m), e->matrices[m], sizeof e->matrices[m]);
  camera->viewX = e->x, camera->viewY = e->y;
  camera->viewWidth = e->width, camera->viewHeight = e->height;
  camera->angle = e->angle;
  camera->axisAligned = true;
  camera->dirty = false;
}

void ShowFlat(float x, float y, float width, float height, float angle, CViewCamera* camera) {
  const int64_t frame = GR_D3D_GetFrameCount();
  if (CRegionEntry* hit = Find(x, y, width, height, angle)) {
    Recall(camera, hit, frame);
    Camera_Apply(camera);
    return;
  }
  camera->viewX = x, camera->viewY = y;
  camera->viewWidth = width, camera->viewHeight = height;
  camera->angle = angle;
  Camera_BuildOrthoMatrices(camera, x + width / 2, y + height / 2);
  Camera_Apply(camera);
  Remember(camera, frame);
}

// A camera with a tilted or perspective view sees the region in perspective.
void ShowPerspective(float x, float y, float width, float height, float angle, CViewCamera* camera) {
  const float cx = x + width / 2, cy = y + height / 2;
  const float a = -angle * kDegToRad;
  float view[16], projection[16];
  Matrix_BuildLookAt(view, cx, cy, -width, cx, cy, 0.0f, std::sin(a), std::cos(a), 0.0f);
  Matrix_BuildPerspective(projection, 1.0f, -(height / width), 1.0f, 32000.0f);
  Camera_SetViewMatrix(camera, view);
  Camera_SetProjMatrix(camera, projection);
  Camera_Apply(camera);
  GR_SetCullViewport(x, y, width, height, angle);
}

}  // namespace

void Camera_SetViewRegion(float x, float y, float width, float height, float angle, CViewCamera* camera) {
  if (!camera) return;
  if (camera->axisAligned)
    ShowFlat(x, y, width, height, angle, camera);
  else
    ShowPerspective(x, y, width, height, angle, camera);
}

CViewCamera* Camera_ApplyDefaultRegion(float x, float y, float width, float height, float angle) {
  CViewCamera* camera = CameraManager_GetCamera(g_DefaultCameraId);
  if (!camera) {
    // Before the game data has made the default camera the region is still
    // shown, without one.
    GR_SetupTargetMatrices(x, y, width, height, angle);
    CameraManager_SetActive(-1);
    return nullptr;
  }
  Camera_SetViewRegion(x, y, width, height, angle, camera);
  return CameraManager_SetActive(g_DefaultCameraId);
}

void Camera_InitDefault() { g_DefaultCameraId = Camera_GetId(CameraManager_Create()); }

void Camera_ClearRegionCache() {
  for (CRegionEntry& e : s_cache) e.stamp = -1;
}

void Camera_Apply(CViewCamera* camera) {
  if (!camera) return;
  if (camera->dirty) Camera_RebuildMatrices(camera);
  const CCameraRegion shown = Camera_GetShownRegion(camera);
  const GRViewRegion region = {shown.x, shown.y, shown.width, shown.height, shown.angle};
  g_ViewRegion = region;
  GR_SetCullViewport(region.x, region.y, region.width, region.height, region.angle);
  GR_InvalidateCullRect();
  float projection[16];
  Camera_FlippedProjection(camera, projection);
  GR_Matrix_SetViewProj(nullptr, camera->view, projection);
}

// The camera table lies below the cache: its reset empties it.
void CameraRegion_InstallHooks() {
  CameraManager_SetResetHook(&Camera_ClearRegionCache);
}
