// The shown virtual keys as white rectangles over the finished frame, in
// window pixels: display units scaled into the window's drawing area.
#include "Files/Base/Draw/Common.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/IO/Draw/IO_VirtualKeysDraw.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/IO_VirtualKeysTable.h"
#include "Files/Room/Draw/Room_DrawGUI.h"

namespace {

constexpr int32_t kTriangleList = 4;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kDepth = 0.5f;

// IO_RenderVirtualButtons sizes its vertex block from this count, so the flag test here must stay
// the same as the one in its drawing loop. A key drawn but not counted would write past the block,
// and one counted but not drawn would leave six vertices unset.
int32_t ShownCount() {
  int32_t shown = 0;
  for (int32_t i = 0; i < g_VirtualKeys.count; ++i)
    if (g_VirtualKeys.slots[i].flags & IO_VIRTUAL_KEY_SHOWN) ++shown;
  return shown;
}

GRTexturedVertex Corner(float x, float y) { return {0.0f, 0.0f, kWhite, x, y, kDepth}; }

}  // namespace

void IO_RenderVirtualButtons() {
  if (!g_VirtualKeys.exists || !GR_D3D_HasDevice()) return;
  const int32_t shown = ShownCount();
  if (shown == 0) return;
  int32_t windowWidth = 0, windowHeight = 0;
  GR_D3D_GetBackBufferSize(&windowWidth, &windowHeight);
  const float ww = static_cast<float>(windowWidth), wh = static_cast<float>(windowHeight);
  // A negative display width or height means none is set; the window's own size then serves as the
  // unit.
  const float unitsW = static_cast<float>(GUI_GetWidth() >= 0 ? GUI_GetWidth() : windowWidth);
  const float unitsH = static_cast<float>(GUI_GetHeight() >= 0 ? GUI_GetHeight() : windowHeight);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  const auto ox = static_cast<float>(left), oy = static_cast<float>(top);
  // Begun only after the early returns above, so each begin meets its end; a null vertex block
  // skips the loop but still reaches Overlay_EndDraw.
  Overlay_BeginDraw();
  // Two triangles of three corners per key: 3 shown keys take 18 vertices.
  GRTexturedVertex* v = Shape_AllocTextured(kTriangleList, 6 * shown);
  for (int32_t i = 0; i < g_VirtualKeys.count && v; ++i) {
    const VirtualKey& k = g_VirtualKeys.slots[i];
    if (!(k.flags & IO_VIRTUAL_KEY_SHOWN)) continue;
    // The drawing area is the window less its left margin on both sides. With a window 1000 wide,
    // a margin of 100 and 400 display units, a key at x 200 lands at 200 / 400 * 800 + 100 = 500.
    const float x0 = static_cast<float>(k.x) / unitsW * (ww - 2 * ox) + ox;
    const float x1 = static_cast<float>(k.right) / unitsW * (ww - 2 * ox) + ox;
    const float y0 = static_cast<float>(k.y) / unitsH * (wh - 2 * oy) + oy;
    const float y1 = static_cast<float>(k.bottom) / unitsH * (wh - 2 * oy) + oy;
    *v++ = Corner(x0, y0);
    *v++ = Corner(x1, y0);
    *v++ = Corner(x1, y1);
    *v++ = Corner(x1, y1);
    *v++ = Corner(x0, y1);
    *v++ = Corner(x0, y0);
  }
  Overlay_EndDraw();
}
