// Cameras as the drawing code asks for them: the active camera, its view
// region and matrices. First form: no camera exists yet, so there is never
// an active camera; the operations that are given none do nothing, and the
// default camera's region is set up as plain target matrices.
#pragma once

#include <cstdint>

class CViewCamera;

// The camera applied for drawing, or null.
CViewCamera* CameraManager_GetActiveCamera();
bool Camera_IsAxisAligned(const CViewCamera* camera);
float Camera_GetViewX(const CViewCamera* camera);
float Camera_GetViewY(const CViewCamera* camera);
float Camera_GetViewWidth(const CViewCamera* camera);
float Camera_GetViewHeight(const CViewCamera* camera);
float Camera_GetViewAngle(const CViewCamera* camera);
void Camera_GetProjMatrix(const CViewCamera* camera, float out[16]);
void Camera_GetViewMatrix(const CViewCamera* camera, float out[16]);
void Camera_SetProjMatrix(CViewCamera* camera, const float matrix[16]);
void Camera_SetViewMatrix(CViewCamera* camera, const float matrix[16]);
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
