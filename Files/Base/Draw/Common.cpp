#include "Files/Base/Draw/Common.h"

#include <initializer_list>

#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

namespace {
constexpr int kSavedMatrices[] = {GR_MATRIX_WORLD, GR_MATRIX_VIEW, GR_MATRIX_PROJECTION};
constexpr float kOverlayNear = 1.0f, kOverlayFar = 32000.0f, kOverlayEyeZ = 16000.0f;

struct COverlaySaved {
  float matrices[3][16];
  int32_t viewport[4];
};
COverlaySaved s_overlay;

struct COverlayVertex {
  float x, y, z;
  uint32_t colour;
};
}  // namespace

void Overlay_BeginDraw() {
  GR_Batch_Flush();
  GR_State_PushState();
  // Drawn over everything, blended: the pop puts the game's states back.
  for (uint32_t state : {GR_RS_ZTESTENABLE, GR_RS_CULLMODE, GR_RS_LIGHTING, GR_RS_FOGENABLE})
    StateManager_SetRenderState(state, 0);
  StateManager_SetRenderState(GR_RS_BLENDENABLE, 1);
  for (int i = 0; i < 3; ++i) GR_Matrix_Get(kSavedMatrices[i], s_overlay.matrices[i]);
  GR_GetViewport(s_overlay.viewport);
  int32_t width = 0, height = 0;
  GR_D3D_GetBackBufferSize(&width, &height);
  GR_SetViewport(0, 0, width, height);
  // Window pixel (0, 0) at the top left: an orthographic projection of the
  // window upside down, its centre (halved as integers) moved to the origin.
  // Only the matrices change, so the game's cull region and view stay.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  float world[16], view[16], projection[16];
  Matrix_Identity(world);
  Matrix_Identity(view);
  if (width > 0 && height > 0) {
    view[12] = -static_cast<float>(width / 2) - 1.0f / w;
    view[13] = -static_cast<float>(height / 2) + 1.0f / h;
  }
  view[14] = kOverlayEyeZ;
  Matrix_BuildOrtho(projection, w, -h, kOverlayNear, kOverlayFar);
  GR_Matrix_SetViewProj(world, view, projection);
}

void Overlay_EndDraw() {
  GR_Batch_Flush();
  for (int i = 0; i < 3; ++i) GR_Matrix_Set(kSavedMatrices[i], s_overlay.matrices[i]);
  const int32_t* v = s_overlay.viewport;
  GR_SetViewport(v[0], v[1], v[2], v[3]);
  GR_State_PopState();
}

void Overlay_FillRect(float x, float y, float width, float height, uint32_t colour) {
  auto* v = static_cast<COverlayVertex*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, sizeof(COverlayVertex), 4));
  if (!v) return;
  const float x1 = x + width, y1 = y + height;
  v[0] = {x, y, 0.0f, colour};
  v[1] = {x1, y, 0.0f, colour};
  v[2] = {x, y1, 0.0f, colour};
  v[3] = {x1, y1, 0.0f, colour};
}
