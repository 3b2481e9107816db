// Cameras: each holds a view and a projection matrix with the inverses and
// products derived from them, and the view rectangle, follow settings and
// scripts the matrices are rebuilt from. One manager owns every camera in a
// table whose slot is the camera's id. Rooms of version-2 game data bind a
// camera to each view; a room in play gets copies of its definition's
// cameras, which the next room start discards unless their room is kept.
// The frame drawer updates, applies and runs the scripts of the cameras of
// the visible views; scripts reach cameras through the camera builtins.
// Main thread only.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class CInstance;
class IBuffer;
class Camera_GCProxy;

class CViewCamera {
 public:
  Camera_GCProxy* proxy = nullptr;  // made when a method value is stored as a script
  float projection[16];
  float view[16];
  float viewProjection[16];
  float inverseProjection[16];
  float inverseView[16];
  float inverseViewProjection[16];
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;  // top-left corner and size, room units
  float speedX = 0, speedY = 0;    // follow step limit per update, negative: none
  float borderX = 0, borderY = 0;  // follow margins
  float angle = 0;                 // degrees
  int32_t target = -1;             // instance id above 99,999, object index, or -1
  int32_t id = -1;                 // the slot in the manager's table
  // A script index as a real, or a method value; the real -1 for none.
  RValue beginScript;
  RValue endScript;
  RValue updateScript;
  bool axisAligned = true;  // looks straight down the z axis with a flat projection
  bool dirty = false;       // the matrices are rebuilt from the view rectangle before use
  bool roomCopy = false;    // made for a room copy
  bool keep = false;        // a room copy that survives the next room start

  CViewCamera();
  CViewCamera(const CViewCamera&) = delete;
  CViewCamera& operator=(const CViewCamera&) = delete;
};

// --- the manager ---

// The camera applied for drawing, or null.
CViewCamera* CameraManager_GetActiveCamera();
// The camera of that id (the last hit and the bound cameras first), or null.
CViewCamera* CameraManager_GetCamera(int32_t id);
// Its slot, or -1.
int32_t CameraManager_IndexOf(int32_t id);
// Makes the camera of that id (or none) the active one and returns it.
CViewCamera* CameraManager_SetActive(int32_t id);
// A new camera in the first free slot from the first searched slot on
// (the table doubles when there is none).
CViewCamera* CameraManager_Create();
// A camera for a ROOM view entry (fourteen s32: visible, view x, y, width,
// height, port x, y, width, height, border x, y, speed x, y, object), with
// orthographic matrices around the view's centre.
CViewCamera* CameraManager_CreateFromRoomView(const uint8_t* viewEntry);
// A room-copy camera with the settings, scripts and matrices of the camera
// of that id, its keep flag copied; null when there is none.
CViewCamera* CameraManager_Duplicate(int32_t id);
// Nothing for an id without a camera. A destroyed active camera leaves none
// active; its scripts are released and its proxy let go.
void CameraManager_Destroy(int32_t id);
// Stores the camera at the slot (-1: a free slot as Create takes), growing
// the table and destroying a camera already there; the id becomes the slot.
void CameraManager_StoreAt(CViewCamera* camera, int32_t slot);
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
// Every camera freed; no active camera, no script instance, the region
// cache emptied.
void CameraManager_Reset();
// The number of cameras in the table, the table's capacity, and the camera
// in a slot (null for an empty slot or one outside the table).
int32_t CameraManager_Count();
int32_t CameraManager_Capacity();
CViewCamera* CameraManager_AtSlot(int32_t slot);
// The saved-game record: the table's capacity, then per slot s32 1 and the
// camera's record, or s32 0.
void CameraManager_Serialise(IBuffer* buffer);
// Every camera goes, then the record's cameras are stored at their ids.
// False when the record is cut short or malformed; what was read stays.
bool CameraManager_Deserialise(IBuffer* buffer);

// The default camera's id (-1: none); the frame drawer and surfaces show
// the window and surfaces through it.
extern int32_t g_DefaultCameraId;

// --- one camera ---

int32_t Camera_GetId(const CViewCamera* camera);  // -1 for null
bool Camera_IsAxisAligned(const CViewCamera* camera);
bool Camera_IsDirty(const CViewCamera* camera);
float Camera_GetViewX(const CViewCamera* camera);
float Camera_GetViewY(const CViewCamera* camera);
float Camera_GetViewWidth(const CViewCamera* camera);
float Camera_GetViewHeight(const CViewCamera* camera);
float Camera_GetViewAngle(const CViewCamera* camera);
// The matrices as stored (identity for null).
void Camera_GetProjMatrix(const CViewCamera* camera, float out[16]);
void Camera_GetViewMatrix(const CViewCamera* camera, float out[16]);
void Camera_GetViewProjMatrix(const CViewCamera* camera, float out[16]);
void Camera_GetInverseViewProjMatrix(const CViewCamera* camera, float out[16]);
// Store the matrix and its inverse, recompute the product and its inverse
// and the axis-aligned flag.
void Camera_SetProjMatrix(CViewCamera* camera, const float matrix[16]);
void Camera_SetViewMatrix(CViewCamera* camera, const float matrix[16]);
// Perspective matrices when the projection has a perspective divide,
// else orthographic, around the view's centre; clears the dirty flag.
void Camera_RebuildMatrices(CViewCamera* camera);
void Camera_BuildOrthoMatrices(CViewCamera* camera, float centreX, float centreY);
void Camera_BuildPerspectiveMatrices(CViewCamera* camera, float centreX, float centreY);
// The projection with its y output negated, as the renderer gets it.
void Camera_FlippedProjection(const CViewCamera* camera, float out[16]);
// The region a flat camera shows, read back from its matrices (a
// perspective one shows the current room, else 1 x 1); the angle in degrees.
struct CCameraRegion {
  float x, y, width, height, angle;
};
CCameraRegion Camera_GetShownRegion(const CViewCamera* camera);
// Once per visible view: the update script, or else following the target
// within the borders, speeds and room; then a rebuild when dirty (nothing
// more when the script destroyed the camera).
void Camera_Update(CViewCamera* camera);
// Runs a script value (script index or method value) as the manager's
// script instance, the current event's object reading the camera's id;
// false when there is nothing to run. A script may destroy its camera:
// callers that go on with it look it up by id again.
bool Camera_RunScript(CViewCamera* camera, const RValue* script);
bool Camera_RunBeginScript(CViewCamera* camera);
bool Camera_RunEndScript(CViewCamera* camera);
// Store a script value (checked as a script reference: an invalid one is
// reported with the builtin's name and stored all the same).
void Camera_SetBeginScript(CViewCamera* camera, const RValue* script);
void Camera_SetEndScript(CViewCamera* camera, const RValue* script);
void Camera_SetUpdateScript(CViewCamera* camera, const RValue* script);
// The world-space corners of the camera's view region (the clip-space
// corners (1, 1), (-1, 1), (-1, -1), (1, -1) mapped back through its
// matrices, rebuilt first when dirty); false when no camera has the id.
bool Camera_GetWorldCorners(int32_t cameraId, float xs[4], float ys[4]);
// Resetting the camera table empties the drawing side's cache of regions
// shown (Room/Draw installs it at start-up, Runner_InstallHooks).
void CameraManager_SetResetHook(void (*reset)());
