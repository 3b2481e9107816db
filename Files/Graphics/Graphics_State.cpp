/*
 * Keeps plain values that the drawing code stores and others read back through the globals and
 * accessors; nothing here computes or draws.
 */
#include "Files/Graphics/Graphics_State.h"

int32_t g_ApplicationSurface = APPLICATION_SURFACE_NONE;
int32_t g_ApplicationSurfaceWidth = 0;
int32_t g_ApplicationSurfaceHeight = 0;
int32_t g_FontTexturePageSize = 1024;

namespace {
bool s_cullRectInvalidated = true;  // no rectangle computed yet
constexpr int kMouseDevices = 10;
int32_t s_mouseX[kMouseDevices];
int32_t s_mouseY[kMouseDevices];
int32_t s_surfaceWidth = 0;
int32_t s_surfaceHeight = 0;

bool ValidDevice(int32_t device) { return device >= 0 && device < kMouseDevices; }
}  // namespace

void GR_InvalidateCullRect() { s_cullRectInvalidated = true; }

// Reading clears the mark, so of two calls in a row just the first can return true. The caller
// that takes it must do the update.
bool GR_TakeCullRectInvalidated() {
  bool was = s_cullRectInvalidated;
  s_cullRectInvalidated = false;
  return was;
}

// A device outside 0 to 9 reads as 0, and Window_SetViewMouse ignores it.
int32_t Window_ViewMouseX(int32_t device) { return ValidDevice(device) ? s_mouseX[device] : 0; }
int32_t Window_ViewMouseY(int32_t device) { return ValidDevice(device) ? s_mouseY[device] : 0; }

void Window_SetViewMouse(int32_t device, int32_t x, int32_t y) {
  if (!ValidDevice(device)) return;
  s_mouseX[device] = x;
  s_mouseY[device] = y;
}

int32_t GR_GetSurfaceWidth() { return s_surfaceWidth; }
int32_t GR_GetSurfaceHeight() { return s_surfaceHeight; }
void GR_SetSurfaceSize(int32_t width, int32_t height) {
  s_surfaceWidth = width;
  s_surfaceHeight = height;
}
