/*
 * Keeps the current transforms and works out from them which area sprites must touch to be
 * visible. A region in room units becomes a view and a projection; storing either flushes waiting
 * vertices, rebuilds the products and hands the block to the shaders. The visible area is kept
 * apart as a cull viewport, and GR_UpdateCullRect carries it back through the world matrix when it
 * has been marked out of date.
 */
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
// The same depth range as BuildRegion gives its projection, so the two have to change together.
GRProjectionInfo g_ProjectionInfo = {1, 1.0f, 32000.0f};
int32_t g_RegionViewSet = 0;

namespace {
// Starts as identities, products included, so the block is consistent before the first setter
// runs. Translation sits in elements 12 and 13.
float s_block[GR_MATRIX_COUNT][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
};
// The viewport is the visible area after the world transform; the cull rectangle is the same area
// before it.
GRIntRect s_cullViewport = {0, 0, 0, 0};
GRIntRect s_cullRect = {0, 0, 0, 0};

void Store(int index, const float m[16]) { std::memcpy(s_block[index], m, sizeof(s_block[index])); }

// Hands the block on after a change: the current user shader's matrices
// and the built-in shaders' matrix buffer.
void Publish() {
  Shader_UploadMatrices(&s_block[0][0]);
  StateManager_MarkDirty(SM_DIRTY_MATRICES);
}

// The view and projection of a 2-D region; the angle already in radians.
void BuildRegion(float view[16], float projection[16], float x, float y, float w, float h, float radians) {
  // The eye stands 16000 in front of the region's centre, looking along z: for a region of 640 by
  // 480 at the origin it is at (320, 240, -16000). With the range 1 to 32000, depths from -15999
  // to 16000 are in view. Rotation comes from tilting the up vector, and the negated height flips
  // the y axis.
  float cx = x + w / 2.0f, cy = y + h / 2.0f;
  Matrix_BuildLookAt(view, cx, cy, -16000.0f, cx, cy, 0.0f, std::sin(radians), std::cos(radians), 0.0f);
  Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
  g_ProjectionInfo = {1, 1.0f, 32000.0f};
}
}  // namespace

// Points at the live block, so later setters change what the caller sees.
const float* GR_Matrix_GetBlock() { return &s_block[0][0]; }

void GR_Matrix_Get(int index, float out[16]) {
  // A bad index leaves out unwritten.
  if (index < 0 || index >= GR_MATRIX_COUNT) return;
  std::memcpy(out, s_block[index], sizeof(s_block[index]));
}

void GR_Matrix_Set(int index, const float matrix[16]) {
  // Only view, projection and world can be set; the two products are derived and would be
  // overwritten.
  if (!GR_D3D_HasDevice() || index < 0 || index > GR_MATRIX_WORLD) return;
  GR_Batch_Flush();
  Store(index, matrix);
  // World x view has to be rebuilt first, because the second product is made from it.
  Matrix_Multiply(s_block[GR_MATRIX_WORLD_VIEW], s_block[GR_MATRIX_WORLD], s_block[GR_MATRIX_VIEW]);
  Matrix_Multiply(s_block[GR_MATRIX_WORLD_VIEW_PROJECTION], s_block[GR_MATRIX_WORLD_VIEW],
                  s_block[GR_MATRIX_PROJECTION]);
  Publish();
}

void GR_Matrix_SetWithCull(int index, const float matrix[16]) {
  GR_Matrix_Set(index, matrix);
  GR_InvalidateCullRect();
}

// Changes several matrices with one flush and one upload. Unlike GR_Matrix_SetWithCull it does not
// mark the cull rectangle out of date.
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

// The region and cull viewport are recorded even without a device; the matrices are not. The world
// matrix is kept.
void GR_SetupTargetMatrices(float x, float y, float width, float height, float angle) {
  g_ViewRegion = {x, y, width, height, angle};
  GR_SetCullViewport(x, y, width, height, angle);
  float view[16], projection[16];
  BuildRegion(view, projection, x, y, width, height, -(angle * kDegToRad));
  GR_Matrix_SetViewProj(nullptr, view, projection);
}

// Changes the matrices and the flag only: g_ViewRegion and the cull viewport keep the region set
// before.
void GR_SetRegionMatrices(float x, float y, float width, float height, float angle) {
  float view[16], projection[16];
  BuildRegion(view, projection, x, y, width, height, static_cast<float>(-static_cast<double>(angle) * M_PI / 180.0));
  GR_Matrix_SetWithCull(GR_MATRIX_VIEW, view);
  GR_Matrix_SetWithCull(GR_MATRIX_PROJECTION, projection);
  g_RegionViewSet = 1;
}

void GR_SetCullViewport(float x, float y, float width, float height, float angle) {
  if (std::fabs(angle) < 0.001f) {
    // The padding widens the area to whole units before truncation: x 10.5 with width 100 gives
    // left 9 and right 111, so a partly covered unit still counts as visible.
    s_cullViewport.left = Real_TruncToInt32(x - 0.999f);
    s_cullViewport.top = Real_TruncToInt32(y - 0.999f);
    s_cullViewport.right = Real_TruncToInt32(x + width + 0.999f);
    s_cullViewport.bottom = Real_TruncToInt32(y + height + 0.999f);
    return;
  }
  float r = angle * kDegToRad;
  float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  // The upright box around the turned region, about the same centre. A region of 640 by 480 at the
  // origin turned by 90 degrees gets a box about 480 wide and 640 high, from roughly x 80 to 560
  // and y -80 to 560.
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
  // Taking the mark makes repeated calls cheap: the corners are transformed again only after
  // another invalidation.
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
  // The inside-out start makes the first corner set all four sides. All corners are needed because
  // a rotated world can put any of them outermost. With a world that scales by 2, a viewport from
  // 0 to 640 becomes 0 to 320.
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
