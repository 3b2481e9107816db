#include "Files/Graphics/Graphics_View.h"

#include "Files/Graphics/Graphics_State.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Room/Room_AppSurface.h"

namespace {
WindowView s_views[WINDOW_VIEW_COUNT];
int32_t s_used = 0;
GRDisplayOffsets s_offsets{};

bool InRange(int32_t index) { return index >= 0 && index < WINDOW_VIEW_COUNT; }
}  // namespace

void View_Set(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
              float viewWidth, float viewHeight, float angle, int32_t surfaceId, int32_t cameraId) {
  if (!InRange(index)) return;
  WindowView& v = s_views[index];
  if (!v.inUse) ++s_used;
  v = WindowView{1, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, angle, surfaceId, cameraId};
}

void View_Clear(int32_t index) {
  if (!InRange(index)) return;
  if (s_views[index].inUse) --s_used;
  s_views[index].inUse = 0;
}

const WindowView* View_Get(int32_t index) { return InRange(index) ? &s_views[index] : nullptr; }

int32_t View_GetUsedCount() { return s_used; }

void Window_InitViews() {
  for (WindowView& v : s_views) v.inUse = 0;
  s_used = 0;
}

void Window_GetDrawRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  int32_t w = 0, h = 0;
  GR_D3D_GetSwapChainSize(&w, &h);
  *left = *top = 0;
  *right = w;
  *bottom = h;
  const int32_t aw = g_ApplicationSurfaceWidth, ah = g_ApplicationSurfaceHeight;
  if (!(GR_D3D_GetInitFlags() & GR_INIT_KEEP_ASPECT) || !AppSurface_IsInUse() || aw <= 0 || ah <= 0) return;
  const float r = static_cast<float>(aw) / static_cast<float>(ah);
  if (static_cast<float>(h) > static_cast<float>(w) / r) {
    const float drawn = static_cast<float>(ah) / static_cast<float>(aw) * static_cast<float>(w);
    *top = static_cast<int32_t>((static_cast<float>(h) - drawn) * 0.5f);
    *bottom = static_cast<int32_t>(static_cast<float>(*top) + drawn);
  } else {
    const float drawn = r * static_cast<float>(h);
    *left = static_cast<int32_t>((static_cast<float>(w) - drawn) * 0.5f);
    *right = static_cast<int32_t>(static_cast<float>(*left) + drawn);
  }
}

void GR_SetDisplayOffsets(float x, float y, float right, float bottom) { s_offsets = {x, y, right, bottom}; }

const GRDisplayOffsets& GR_GetDisplayOffsets() { return s_offsets; }
