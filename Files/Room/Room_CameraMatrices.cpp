// A camera's matrices: the setters that keep the inverses and products in
// step, the rebuilds from the view rectangle, and the region it shows
// (applying it to the renderer is Room/Draw/Room_CameraRegion.cpp's).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Support/Support_Matrix.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/Support_Constants.h"

namespace {

// Keeps a camera's matrices in step with each other and with its view rectangle. A rebuild picks
// the flat or perspective build by the present projection, makes both matrices around the
// rectangle's centre and passes them through the two setters. Each setter stores its matrix with
// the inverse, then has the product, its inverse and the axis-aligned flag worked out afresh. The
// region and corner queries go the other way, mapping clip-space points back to the room through
// the inverse product.
constexpr float kTwoPi = 6.28318548f;

// Has to follow each change of view or projection. The product is view times projection, the
// row-vector order Transform uses, and the inverse is made in place on a copy. Of the view only
// elements 2 and 6 are tested, the share of x and y in depth, so a camera turned about the z axis
// still counts as axis-aligned.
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
  // A w of 0 becomes 1, which leaves the point undivided instead of producing infinities.
  const float w = tw != 0 ? tw : 1.0f;
  *outX = tx / w;
  *outY = ty / w;
}

void CopyOut(const float* matrix, float out[16]) {
  if (matrix)
    std::memcpy(out, matrix, 16 * sizeof(float));
  else
    Matrix_Identity(out);
}

// Element 11 carries view depth into w, so a flat projection has 0 there.
bool IsPerspective(const CViewCamera* camera) { return camera->projection[11] != 0; }

}  // namespace

// The images of the clip-space axes give the size and the turn, the eye the
// centre.
CCameraRegion Camera_GetShownRegion(const CViewCamera* camera) {
  if (IsPerspective(camera)) {
    if (!g_CurrentRoom) return {0, 0, 1, 1, 0};
    return {0, 0, static_cast<float>(g_CurrentRoom->width), static_cast<float>(g_CurrentRoom->height), 0};
  }
  const float* m = camera->inverseViewProjection;
  float lx, ly, rx, ry, bx, by, tx, ty;
  Transform(m, -1, 0, 1, &lx, &ly);
  Transform(m, 1, 0, 1, &rx, &ry);
  Transform(m, 0, -1, 1, &bx, &by);
  Transform(m, 0, 1, 1, &tx, &ty);
  const float width = std::sqrt((rx - lx) * (rx - lx) + (ry - ly) * (ry - ly));
  const float dx = tx - bx, dy = ty - by;
  const float height = std::sqrt(dx * dx + dy * dy);
  float cosine = dy / height;
  // The negated test also catches NaN, which 0 / 0 gives for a height of 0. Rounding past either
  // end is clamped, because acos has no result outside -1 to 1.
  if (!(cosine >= -1.0f)) cosine = std::isnan(cosine) ? 1.0f : -1.0f;  // a flat region counts as unturned
  float radians = std::acos(std::min(cosine, 1.0f));
  // acos covers only half a turn, so the sign of dx picks the other half: dx = -480 with dy = 0
  // gives a cosine of 0, hence 90 degrees, and becomes 270.
  if (dx < 0) radians = kTwoPi - radians;
  return {camera->inverseView[12] - width / 2, camera->inverseView[13] - height / 2, width, height,
          radians * 360.0f / kTwoPi};
}

CViewCamera::CViewCamera()
    : beginScript(RValue_MakeReal(-1)), endScript(RValue_MakeReal(-1)), updateScript(RValue_MakeReal(-1)) {
  // Both products stay zero until a setter runs. The identity has 0 in element 11, so a rebuild
  // with no projection set is orthographic.
  Matrix_Identity(projection);
  Matrix_Identity(view);
  std::memset(viewProjection, 0, sizeof viewProjection);
  Matrix_Identity(inverseProjection);
  Matrix_Identity(inverseView);
  std::memset(inverseViewProjection, 0, sizeof inverseViewProjection);
}

int32_t Camera_GetId(const CViewCamera* camera) { return camera ? camera->id : -1; }
bool Camera_IsAxisAligned(const CViewCamera* camera) { return !camera || camera->axisAligned; }
bool Camera_IsDirty(const CViewCamera* camera) { return camera && camera->dirty; }
float Camera_GetViewX(const CViewCamera* camera) { return camera ? camera->viewX : 0.0f; }
float Camera_GetViewY(const CViewCamera* camera) { return camera ? camera->viewY : 0.0f; }
float Camera_GetViewWidth(const CViewCamera* camera) { return camera ? camera->viewWidth : 0.0f; }
float Camera_GetViewHeight(const CViewCamera* camera) { return camera ? camera->viewHeight : 0.0f; }
float Camera_GetViewAngle(const CViewCamera* camera) { return camera ? camera->angle : 0.0f; }

void Camera_GetProjMatrix(const CViewCamera* camera, float out[16]) { CopyOut(camera ? camera->projection : nullptr, out); }
void Camera_GetViewMatrix(const CViewCamera* camera, float out[16]) { CopyOut(camera ? camera->view : nullptr, out); }
void Camera_GetViewProjMatrix(const CViewCamera* camera, float out[16]) {
  CopyOut(camera ? camera->viewProjection : nullptr, out);
}
void Camera_GetInverseViewProjMatrix(const CViewCamera* camera, float out[16]) {
  CopyOut(camera ? camera->inverseViewProjection : nullptr, out);
}

// Leaves the dirty flag as it is: on a camera already marked dirty, the next rebuild replaces this
// matrix with one made from the view rectangle.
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
  // The eye sits 16000 in front of z = 0 and the projection spans 32000, so depths from -16000 to
  // 16000 are shown. The up vector turns against the angle: 0 degrees gives (0, 1), 90 gives (-1,
  // 0).
  Matrix_BuildLookAt(view, centreX, centreY, -16000.0f, centreX, centreY, 0.0f, std::sin(a), std::cos(a), 0.0f);
  Matrix_BuildOrtho(projection, camera->viewWidth, camera->viewHeight, 0.0f, 32000.0f);
  Camera_SetViewMatrix(camera, view);
  Camera_SetProjMatrix(camera, projection);
  camera->dirty = false;
}

void Camera_BuildPerspectiveMatrices(CViewCamera* camera, float centreX, float centreY) {
  const float a = -camera->angle * kDegToRad;
  float view[16], projection[16];
  // The eye is one view width away and the projection is 1 wide at distance 1, so the plane z = 0
  // shows the view rectangle: 640 by 480 gives a ratio of 0.75, which is 480 at distance 640.
  Matrix_BuildLookAt(view, centreX, centreY, -camera->viewWidth, centreX, centreY, 0.0f, std::sin(a), std::cos(a), 0.0f);
  // A view without width gets no perspective (the builder's identity).
  const float height = camera->viewWidth != 0 ? -(camera->viewHeight / camera->viewWidth) : 0.0f;
  Matrix_BuildPerspective(projection, 1.0f, height, 1.0f, 32000.0f);
  Camera_SetViewMatrix(camera, view);
  Camera_SetProjMatrix(camera, projection);
  camera->dirty = false;
}

void Camera_RebuildMatrices(CViewCamera* camera) {
  if (!camera) return;
  const float cx = camera->viewX + camera->viewWidth / 2, cy = camera->viewY + camera->viewHeight / 2;
  if (IsPerspective(camera))
    Camera_BuildPerspectiveMatrices(camera, cx, cy);
  else
    Camera_BuildOrthoMatrices(camera, cx, cy);
}

// Room y grows downward while clip-space y grows upward, so the y output
// is negated. Render targets keep the same orientation as the back buffer
// (the back end flips their rows), so this holds for every target.
void Camera_FlippedProjection(const CViewCamera* camera, float out[16]) {
  float flip[16];
  Matrix_Identity(flip);
  flip[5] = -1.0f;
  float projection[16];
  // A null camera gives the identity here, so the result is then the flip alone.
  Camera_GetProjMatrix(camera, projection);
  Matrix_Multiply(out, projection, flip);
}

bool Camera_GetWorldCorners(int32_t cameraId, float xs[4], float ys[4]) {
  CViewCamera* camera = CameraManager_GetCamera(cameraId);
  if (!camera) return false;
  // The corners come from the stored inverse product, which does not reflect a changed rectangle
  // while the flag is set.
  if (camera->dirty) Camera_RebuildMatrices(camera);
  static const float kCorners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i)
    Transform(camera->inverseViewProjection, kCorners[i][0], kCorners[i][1], 0.0f, &xs[i], &ys[i]);
  return true;
}
