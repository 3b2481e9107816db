/*
 * Holds the drawing globals that other code reads and writes directly, and keeps the culling mark
 * and the surface size private behind functions.
 */
#include "Files/Graphics/Shared/Graphics_State.h"

int32_t g_ApplicationSurface = APPLICATION_SURFACE_NONE;
int32_t g_DisplayAACapability = 0;
int32_t g_ApplicationSurfaceWidth = 0;
int32_t g_ApplicationSurfaceHeight = 0;
bool g_ApplicationSurfaceEnabled = true;
bool g_ApplicationSurfaceInUse = true;
float g_PortScaleX = 1.0f;
float g_PortScaleY = 1.0f;
int32_t g_FontTexturePageSize = 1024;

namespace {
bool s_cullRectInvalidated = true;  // no rectangle computed yet
int32_t s_surfaceWidth = 0;
int32_t s_surfaceHeight = 0;
}  // namespace

void GR_InvalidateCullRect() { s_cullRectInvalidated = true; }

// Reading uses up the mark: after one GR_InvalidateCullRect the first call returns true and the
// next returns false.
bool GR_TakeCullRectInvalidated() {
  bool was = s_cullRectInvalidated;
  s_cullRectInvalidated = false;
  return was;
}

int32_t GR_GetSurfaceWidth() { return s_surfaceWidth; }
int32_t GR_GetSurfaceHeight() { return s_surfaceHeight; }
void GR_SetSurfaceSize(int32_t width, int32_t height) {
  s_surfaceWidth = width;
  s_surfaceHeight = height;
}
