/*
 * Keeps the application surface's requested size and switches, and turns them into a real surface
 * once a frame. Setters between frames only record wishes; AppSurface_Prepare acts on them,
 * creating, resizing or freeing the surface, and then fixes the in-use flag. The letterbox draw
 * later scales a surface onto the window and can record where the picture landed. The state is
 * shared by the functions here, while the surface id and the enabled and in-use flags are renderer
 * globals.
 */
#include "Files/Room/Draw/Room_AppSurface.h"

#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

namespace {

struct CAppSurfaceState {
  bool autoDraw = true;
  int32_t width = -1, height = -1;
  int32_t rememberedWidth = -1, rememberedHeight = -1;
  bool resizePending = false;
  int32_t newWidth = 0, newHeight = 0;
};
CAppSurfaceState s_app;
CDisplayOffsets s_offsets{};

// The states the letterbox draw switches off.
constexpr uint32_t kResetStates[] = {GR_RS_CULLMODE, GR_RS_ZTESTENABLE, GR_RS_LIGHTING, GR_RS_FOGENABLE,
                                     GR_RS_BLENDENABLE, GR_RS_ALPHATESTENABLE, GR_RS_STENCILENABLE};

void MakeSurface(int32_t windowWidth, int32_t windowHeight) {
  // A size never asked for is the window's.
  if (s_app.width <= 0 || s_app.height <= 0) {
    s_app.width = windowWidth;
    s_app.height = windowHeight;
  }
  // Cleared before the attempt, so a failed creation leaves no stale id and the next enabled
  // Prepare tries again.
  g_ApplicationSurface = APPLICATION_SURFACE_NONE;
  const int32_t id = GR_Surface_Create(s_app.width, s_app.height, -1);
  if (id < 0) return;
  g_ApplicationSurface = id;
  g_ApplicationSurfaceWidth = s_app.width;
  g_ApplicationSurfaceHeight = s_app.height;
  GR_SetSurfaceSize(s_app.width, s_app.height);
}

}  // namespace

bool AppSurface_IsEnabled() { return g_ApplicationSurfaceEnabled; }

void AppSurface_SetEnabled(bool enabled) {
  // Tests the old switch value, before it changes. Disabling at 640 x 480 remembers that size;
  // frames drawn while disabled overwrite the current size with the window's, and enabling again
  // does not disturb the remembered one.
  if (g_ApplicationSurfaceEnabled) {
    s_app.rememberedWidth = s_app.width;
    s_app.rememberedHeight = s_app.height;
  }
  g_ApplicationSurfaceEnabled = enabled;
}

bool AppSurface_IsInUse() { return g_ApplicationSurfaceInUse; }
bool AppSurface_GetAutoDraw() { return s_app.autoDraw; }
void AppSurface_SetAutoDraw(bool on) { s_app.autoDraw = on; }
int32_t AppSurface_GetWidth() { return s_app.width; }
int32_t AppSurface_GetHeight() { return s_app.height; }

// Records the size only. A surface that already exists keeps its own until it has to be made anew;
// AppSurface_RequestResize changes a live one.
void AppSurface_SetSize(int32_t width, int32_t height) {
  s_app.width = width;
  s_app.height = height;
}

void AppSurface_RequestResize(int32_t width, int32_t height) {
  s_app.resizePending = true;
  s_app.newWidth = width;
  s_app.newHeight = height;
}

void AppSurface_Prepare(int32_t windowWidth, int32_t windowHeight) {
  if (g_ApplicationSurfaceEnabled) {
    // Enabled now but not in the last frame: the size from before the switch-off comes back, ahead
    // of any creation that uses it.
    if (!g_ApplicationSurfaceInUse) {
      s_app.width = s_app.rememberedWidth;
      s_app.height = s_app.rememberedHeight;
    }
    if (g_ApplicationSurface < 0 || !GR_Surface_Exists(g_ApplicationSurface)) MakeSurface(windowWidth, windowHeight);
    if (s_app.resizePending) {
      // A request is tried once; if the resize fails, the old size stands. One made while the
      // surface is disabled stays pending until it is enabled.
      s_app.resizePending = false;
      if (GR_Surface_Resize(g_ApplicationSurface, s_app.newWidth, s_app.newHeight)) {
        s_app.width = s_app.newWidth;
        s_app.height = s_app.newHeight;
      }
    }
  } else {
    s_app.width = windowWidth;
    s_app.height = windowHeight;
    if (GR_Surface_Exists(g_ApplicationSurface)) GR_Surface_Free(g_ApplicationSurface, true);
    g_ApplicationSurface = APPLICATION_SURFACE_NONE;
  }
  // Must come last, because the test above needs the previous frame's value.
  g_ApplicationSurfaceInUse = g_ApplicationSurfaceEnabled;
}

void AppSurface_DrawLetterboxed(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect,
                                bool resetStates) {
  // Sends out what is already batched while the old render states still hold.
  GR_Batch_Flush();
  if (!GR_Texture_Get(GR_Surface_GetTexture(id))) return;
  if (resetStates) {
    for (uint32_t state : kResetStates) StateManager_SetRenderState(state, 0);
  }
  const float sw = static_cast<float>(GR_Surface_GetWidth(id)), sh = static_cast<float>(GR_Surface_GetHeight(id));
  float w = static_cast<float>(width), h = static_cast<float>(height), left = 0, top = 0;
  if (keepAspect && sw > 0 && sh > 0) {
    // The height the picture needs at full width. For a 320 x 240 surface in 800 x 480 it is 600,
    // more than there is, so the width shrinks to 640 and left becomes 80. In 640 x 600 it is 480,
    // so top becomes 60.
    const float fitted = w / (sw / sh);
    if (h > fitted) {
      const float drawn = sh / sw * w;
      top = (h - drawn) * 0.5f;
      h = drawn;
    } else if (h < fitted) {
      const float drawn = sw / sh * h;
      left = (w - drawn) * 0.5f;
      w = drawn;
    }
  }
  GR_Surface_DrawStretched(id, static_cast<float>(x) + left, static_cast<float>(y) + top, w, h, 0xFFFFFF, 1.0f);
  // The stretched picture has to leave the batch before the states are applied again below.
  GR_Batch_Flush();
  if (!resetStates) return;
  s_offsets = {left, 0, left + w, static_cast<float>(height)};
  GR_State_ApplyAll();
}

const CDisplayOffsets& AppSurface_GetDisplayOffsets() { return s_offsets; }

void AppSurface_Reset() {
  s_app = CAppSurfaceState{};
  s_offsets = CDisplayOffsets{};
  // With in-use true, the first Prepare skips restoring the remembered size, which is -1 after a
  // reset and would replace a size set before that frame.
  g_ApplicationSurfaceEnabled = g_ApplicationSurfaceInUse = true;
}
