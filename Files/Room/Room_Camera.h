// Cameras: each holds a view and a projection matrix with the inverses and
// products derived from them, and the view rectangle and follow settings
// the matrices are rebuilt from. One manager owns every camera in a table
// whose slot is the camera's id. Rooms of version-2 game data bind a camera
// to each view; a room in play gets copies of its definition's cameras,
// which the next room start discards unless their room is kept.
#pragma once

#include <cstdint>

class CInstance;

class CViewCamera {
 public:
  float projection[16];
  float view[16];
  float viewProjection[16];
  float inverseProjection[16];
  float inverseView[16];
  float inverseViewProjection[16];
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float speedX = 0, speedY = 0;    // follow step limit per update, negative: none
  float borderX = 0, borderY = 0;  // follow margins
  float angle = 0;                 // degrees
  int32_t target = -1;             // instance id above 99,999, object index, or -1
  int32_t id = -1;                 // the slot in the manager's table
  bool axisAligned = true;
  bool dirty = false;      // the matrices are rebuilt from the view rectangle before use
  bool roomCopy = false;   // made for a room copy
  bool keep = false;       // a room copy that survives the next room start

  CViewCamera();
};

// The camera applied for drawing, or null.
CViewCamera* CameraManager_GetActiveCamera();
// The camera of that id (bound cameras and the last hit first), or null.
CViewCamera* CameraManager_GetCamera(int32_t id);
// Its slot, or -1.
int32_t CameraManager_IndexOf(int32_t id);
CViewCamera* CameraManager_SetActive(int32_t id);
// A new camera in the first free slot from the first searched slot on.
CViewCamera* CameraManager_Create();
// A camera for a ROOM view entry (fourteen s32: visible, view x, y, width,
// height, port x, y, width, height, border x, y, speed x, y, object), with
// orthographic matrices around the view's centre.
CViewCamera* CameraManager_CreateFromRoomView(const uint8_t* viewEntry);
// A room-copy camera with the settings and matrices of the camera of that
// id, its keep flag copied; null when there is none.
CViewCamera* CameraManager_Duplicate(int32_t id);
void CameraManager_Destroy(int32_t id);
// Free-slot searches start after the cameras made so far (the rooms' views).
void CameraManager_SearchFromCached();
// Binds the default camera and the current room's view cameras.
void CameraManager_BindViews();
// Room start: the script instance goes, and every room-copy camera without
// the keep flag; no camera stays bound.
void CameraManager_RoomStart();
// Makes the script instance when missing, then binds the views.
void CameraManager_EnsureScriptInstance();
// The instance camera scripts run as, or null.
CInstance* CameraManager_GetScriptInstance();
// Every camera freed; no active camera, no script instance.
void CameraManager_Reset();
// The number of cameras in the table.
int32_t CameraManager_Count();
// The default camera's id (-1: none).
extern int32_t g_DefaultCameraId;

int32_t Camera_GetId(const CViewCamera* camera);  // -1 for null
bool Camera_IsAxisAligned(const CViewCamera* camera);
float Camera_GetViewX(const CViewCamera* camera);
float Camera_GetViewY(const CViewCamera* camera);
float Camera_GetViewWidth(const CViewCamera* camera);
float Camera_GetViewHeight(const CViewCamera* camera);
float Camera_GetViewAngle(const CViewCamera* camera);
void Camera_GetProjMatrix(const CViewCamera* camera, float out[16]);
void Camera_GetViewMatrix(const CViewCamera* camera, float out[16]);
void Camera_GetInverseViewProjMatrix(const CViewCamera* camera, float out[16]);
// Store the matrix and its inverse, recompute the product and its inverse
// and the axis-aligned flag.
void Camera_SetProjMatrix(CViewCamera* camera, const float matrix[16]);
void Camera_SetViewMatrix(CViewCamera* camera, const float matrix[16]);
// Orthographic (or, with a perspective projection, perspective) matrices
// around the view's centre; clears the dirty flag.
void Camera_RebuildMatrices(CViewCamera* camera);
void Camera_BuildOrthoMatrices(CViewCamera* camera, float centreX, float centreY);
void Camera_BuildPerspectiveMatrices(CViewCamera* camera, float centreX, float centreY);
// Makes the camera show the region; nothing without a camera.
void Camera_SetViewRegion(float x, float y, float width, float height, float angle, CViewCamera* camera);
// Applies the camera's view and projection for drawing.
void Camera_Apply(CViewCamera* camera);
// Makes the default camera show the region and returns it.
CViewCamera* Camera_ApplyDefaultRegion(float x, float y, float width, float height, float angle);
// The world-space corners of the camera's view region (the clip-space
// corners (1, 1), (-1, 1), (-1, -1), (1, -1) mapped back through its
// matrices, rebuilt first when automatic); false when no camera has the id.
bool Camera_GetWorldCorners(int32_t cameraId, float xs[4], float ys[4]);
