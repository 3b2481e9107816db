#include "Files/Room/Room_Camera.h"

#include <cstring>

#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"

CViewCamera* CameraManager_GetActiveCamera() { return nullptr; }
bool Camera_IsAxisAligned(const CViewCamera*) { return true; }
float Camera_GetViewX(const CViewCamera*) { return 0.0f; }
float Camera_GetViewY(const CViewCamera*) { return 0.0f; }
float Camera_GetViewWidth(const CViewCamera*) { return 0.0f; }
float Camera_GetViewHeight(const CViewCamera*) { return 0.0f; }
float Camera_GetViewAngle(const CViewCamera*) { return 0.0f; }

void Camera_GetProjMatrix(const CViewCamera*, float out[16]) { Matrix_Identity(out); }
void Camera_GetViewMatrix(const CViewCamera*, float out[16]) { Matrix_Identity(out); }
void Camera_SetProjMatrix(CViewCamera*, const float*) {}
void Camera_SetViewMatrix(CViewCamera*, const float*) {}
void Camera_SetViewRegion(float, float, float, float, float, CViewCamera*) {}
void Camera_Apply(CViewCamera*) {}

CViewCamera* Camera_ApplyDefaultRegion(float x, float y, float width, float height, float angle) {
  GR_SetupTargetMatrices(x, y, width, height, angle);
  return nullptr;
}

bool Camera_GetWorldCorners(int32_t, float*, float*) { return false; }
