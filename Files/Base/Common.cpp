#include "Files/Base/Common.h"

#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

uint32_t g_DebugOverlayFlags = 0;

namespace {
constexpr int kSavedMatrices[] = {GR_MATRIX_WORLD, GR_MATRIX_VIEW, GR_MATRIX_PROJECTION};
struct COverlaySaved {
  float matrices[3][16];
  int32_t viewport[4];
};
COverlaySaved s_overlay;
}  // namespace

void Overlay_BeginDraw() {
  GR_Batch_Flush();
  GR_State_PushState();
  for (int i = 0; i < 3; ++i) GR_Matrix_Get(kSavedMatrices[i], s_overlay.matrices[i]);
  GR_GetViewport(s_overlay.viewport);
  int32_t width = 0, height = 0;
  GR_D3D_GetBackBufferSize(&width, &height);
  GR_SetViewport(0, 0, width, height);
  float identity[16];
  Matrix_Identity(identity);
  GR_Matrix_Set(GR_MATRIX_WORLD, identity);
  GR_SetupTargetMatrices(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void Overlay_EndDraw() {
  GR_Batch_Flush();
  for (int i = 0; i < 3; ++i) GR_Matrix_Set(kSavedMatrices[i], s_overlay.matrices[i]);
  const int32_t* v = s_overlay.viewport;
  GR_SetViewport(v[0], v[1], v[2], v[3]);
  GR_State_PopState();
}
