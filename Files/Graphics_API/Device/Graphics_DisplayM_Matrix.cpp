#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Files/Code/Code_Conversion.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Support/Support_Constants.h"

// Each value is -1 until a region is applied.
GRViewRegion g_ViewRegion = {-1, -1, -1, -1, -1};
GRProjectionInfo g_ProjectionInfo = {1, 1.0f, 32000.0f};
int32_t g_RegionViewSet = 0;

namespace {
float s_block[GR_MATRIX_COUNT][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
};
GRIntRect s_cullViewport = {0, 0, 0, 0};
GRIntRect s_cullRect = {0, 0, 0, 0};

void Store(int index, const float m[16]) { std::memcpy(s_block[index], m, sizeof(s_block[index])); }

// Hands the block on after a change: the current user shader's matrices
// and the built-in shaders' matrix buffer.
void Publish() {
  Shader_UploadMatrices(&s_block[0][0]);
  StateManager_MarkDirty(SM_DIRTY_MATRICES);
}

void Normalise(float v[3]) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

void Cross(float out[3], const float a[3], const float b[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The view and projection of a 2-D region; the angle already in radians.
void BuildRegion(float view[16], float projection[16], float x, float y, float w, float h, float radians) {
  float cx = x + w / 2.0f, cy = y + h / 2.0f;
  Matrix_BuildLookAt(view, cx, cy, -16000.0f, cx, cy, 0.0f, std::sin(radians), std::cos(radians), 0.0f);
  Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
  g_ProjectionInfo = {1, 1.0f, 32000.0f};
}
}  // namespace

const float* GR_Matrix_GetBlock() { return &s_block[0][0]; }

void GR_Matrix_Get(int index, float out[16]) {
  if (index < 0 || index >= GR_MATRIX_COUNT) return;
  std::memcpy(out, s_block[index], sizeof(s_block[index]));
}

void GR_Matrix_Set(int index, const float matrix[16]) {
  if (!GR_D3D_HasDevice() || index < 0 || index > GR_MATRIX_WORLD) return;
  GR_Batch_Flush();
  Store(index, matrix);
  Matrix_Multiply(s_block[GR_MATRIX_WORLD_VIEW], s_block[GR_MATRIX_WORLD], s_block[GR_MATRIX_VIEW]);
  Matrix_Multiply(s_block[GR_MATRIX_WORLD_VIEW_PROJECTION], s_block[GR_MATRIX_WORLD_VIEW],
                  s_block[GR_MATRIX_PROJECTION]);
  Publish();
}

void GR_Matrix_SetWithCull(int index, const float matrix[16]) {
  GR_Matrix_Set(index, matrix);
  GR_InvalidateCullRect();
}

void GR_Matrix_SetViewProj(const float* world, const float* view, const float* projection) {
  if (!GR_D3D_HasDevice()) return;
  GR_Batch_Flush();
  if (world) Store(GR_MATRIX_WORLD, world);
  if (view) Store(GR_MATRIX_VIEW, view);
  if (projection) Store(GR_MATRIX_PROJECTION, projection);
  if (world || view) {
    Matrix_Multiply(s_block[GR_MATRIX_WORLD_VIEW], s_block[GR_MATRIX_WORLD], s_block[GR_MATRIX_VIEW]);
  }
  Matrix_Multiply(s_block[GR_MATRIX_WORLD_VIEW_PROJECTION], s_block[GR_MATRIX_WORLD_VIEW],
                  s_block[GR_MATRIX_PROJECTION]);
  Publish();
}

void Matrix_Identity(float out[16]) {
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

float* Matrix_Multiply(float out[16], const float a[16], const float b[16]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                       a[r * 4 + 3] * b[3 * 4 + c];
    }
  }
  return out;
}

float* Matrix_MultiplyLocal(float out[16], const float a[16], const float b[16]) { return Matrix_Multiply(out, a, b); }

bool Matrix_Inverse(float m[16]) {
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) return false;
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  float r = 1.0f / det;
  for (int i = 0; i < 16; ++i) m[i] = inv[i] * r;
  return true;
}

void Matrix_BuildLookAt(float out[16], float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                        float upX, float upY, float upZ) {
  float from[3] = {fromX, fromY, fromZ};
  float z[3] = {toX - fromX, toY - fromY, toZ - fromZ};
  float u[3] = {upX, upY, upZ};
  Normalise(z);
  Normalise(u);
  float x[3], y[3];
  Cross(x, u, z);
  Normalise(x);
  Cross(y, z, x);
  Normalise(y);
  out[0] = x[0]; out[4] = x[1]; out[8] = x[2];
  out[1] = y[0]; out[5] = y[1]; out[9] = y[2];
  out[2] = z[0]; out[6] = z[1]; out[10] = z[2];
  out[3] = out[7] = out[11] = 0.0f;
  out[12] = -Dot(x, from);
  out[13] = -Dot(y, from);
  out[14] = -Dot(z, from);
  out[15] = 1.0f;
}

void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar) {
  Matrix_Identity(out);
  if (width == 0.0f || height == 0.0f || zNear == zFar) return;
  out[0] = 2.0f / width;
  out[5] = 2.0f / height;
  out[10] = 1.0f / (zFar - zNear);
  out[14] = zNear / (zNear - zFar);
}

void Matrix_BuildPerspective(float out[16], float width, float height, float zNear, float zFar) {
  Matrix_Identity(out);
  if (width == 0.0f || height == 0.0f || zNear == zFar) return;
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = 2.0f * zNear / width;
  out[5] = 2.0f * zNear / height;
  out[10] = zFar / (zFar - zNear);
  out[11] = 1.0f;
  out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildPerspectiveFov(float out[16], float fov, float aspect, float zNear, float zFar) {
  Matrix_Identity(out);
  if (fov == 0.0f || aspect == 0.0f || zNear == zFar) return;
  float f = 1.0f / std::tan(fov / 2.0f);
  std::memset(out, 0, 16 * sizeof(float));
  out[5] = f;
  out[0] = f / aspect;
  out[10] = zFar / (zFar - zNear);
  out[11] = 1.0f;
  out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildRotationZ(float out[16], float degrees) {
  Matrix_Identity(out);
  float r = degrees * kDegToRad;
  out[0] = std::cos(r);
  out[1] = -std::sin(r);
  out[4] = std::sin(r);
  out[5] = std::cos(r);
}

void GR_SetupTargetMatrices(float x, float y, float width, float height, float angle) {
  g_ViewRegion = {x, y, width, height, angle};
  GR_SetCullViewport(x, y, width, height, angle);
  float view[16], projection[16];
  BuildRegion(view, projection, x, y, width, height, -(angle * kDegToRad));
  GR_Matrix_SetViewProj(nullptr, view, projection);
}

void GR_SetRegionMatrices(float x, float y, float width, float height, float angle) {
  float view[16], projection[16];
  BuildRegion(view, projection, x, y, width, height, static_cast<float>(-static_cast<double>(angle) * M_PI / 180.0));
  GR_Matrix_SetWithCull(GR_MATRIX_VIEW, view);
  GR_Matrix_SetWithCull(GR_MATRIX_PROJECTION, projection);
  g_RegionViewSet = 1;
}

void GR_SetCullViewport(float x, float y, float width, float height, float angle) {
  if (std::fabs(angle) < 0.001f) {
    s_cullViewport.left = Real_TruncToInt32(x - 0.999f);
    s_cullViewport.top = Real_TruncToInt32(y - 0.999f);
    s_cullViewport.right = Real_TruncToInt32(x + width + 0.999f);
    s_cullViewport.bottom = Real_TruncToInt32(y + height + 0.999f);
    return;
  }
  float r = angle * kDegToRad;
  float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  float ew = c * width + s * height, eh = s * width + c * height;
  s_cullViewport.left = Real_TruncToInt32((width - ew) / 2.0f + x);
  s_cullViewport.right = Real_TruncToInt32((ew + width) / 2.0f + x);
  s_cullViewport.top = Real_TruncToInt32((height - eh) / 2.0f + y);
  s_cullViewport.bottom = Real_TruncToInt32((eh + height) / 2.0f + y);
}

void GR_SetCullViewportRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  s_cullViewport = {left, top, right, bottom};
  GR_InvalidateCullRect();
}

const GRIntRect& GR_GetCullViewport() { return s_cullViewport; }

void GR_UpdateCullRect() {
  if (!GR_TakeCullRectInvalidated()) return;
  float inv[16];
  std::memcpy(inv, s_block[GR_MATRIX_WORLD], sizeof(inv));
  Matrix_Inverse(inv);  // a singular world matrix is used as it is
  const float corners[4][2] = {
      {static_cast<float>(s_cullViewport.left), static_cast<float>(s_cullViewport.top)},
      {static_cast<float>(s_cullViewport.right), static_cast<float>(s_cullViewport.top)},
      {static_cast<float>(s_cullViewport.right), static_cast<float>(s_cullViewport.bottom)},
      {static_cast<float>(s_cullViewport.left), static_cast<float>(s_cullViewport.bottom)},
  };
  GRIntRect r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const auto& p : corners) {
    int32_t x = Real_TruncToInt32(p[0] * inv[0] + p[1] * inv[4] + inv[12]);
    int32_t y = Real_TruncToInt32(p[0] * inv[1] + p[1] * inv[5] + inv[13]);
    if (x < r.left) r.left = x;
    if (y < r.top) r.top = y;
    if (x > r.right) r.right = x;
    if (y > r.bottom) r.bottom = y;
  }
  s_cullRect = r;
}

const GRIntRect& GR_GetCullRect() { return s_cullRect; }
