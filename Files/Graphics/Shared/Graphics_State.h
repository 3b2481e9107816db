// What the drawing side exposes to the built-in variables: the application
// surface and the port scale, the font page size, the culling rectangle,
// the mouse in room coordinates and the drawing surface's size. The
// graphics back end and the frame drawer set these as they start and draw.
#pragma once

#include <cstdint>

// The application surface's id (APPLICATION_SURFACE_NONE when there is
// none) and size, kept by the frame drawer and the surface table.
inline constexpr int32_t APPLICATION_SURFACE_NONE = static_cast<int32_t>(0xFEEEDEADu);
extern int32_t g_ApplicationSurface;
// The anti-aliasing levels the display supports (a mask of 2, 4, 8, 16),
// recorded when the graphics device is created; 0 before.
extern int32_t g_DisplayAACapability;
extern int32_t g_ApplicationSurfaceWidth;
extern int32_t g_ApplicationSurfaceHeight;
// Whether the application surface is enabled (application_surface_enable)
// and in use this frame (copied from enabled at the start of each frame).
extern bool g_ApplicationSurfaceEnabled;
extern bool g_ApplicationSurfaceInUse;
// The factor from view-port units to pixels of the application surface,
// computed by the frame drawer from the visible ports each frame (1 when
// the ports cover the surface exactly).
extern float g_PortScaleX;
extern float g_PortScaleY;
// The size of new font texture pages (1024 at start).
extern int32_t g_FontTexturePageSize;

// Marks the sprite culling rectangle out of date.
void GR_InvalidateCullRect();
// True when the rectangle was marked since the last call (clears the mark).
bool GR_TakeCullRectInvalidated();

// The drawing surface's size in pixels.
int32_t GR_GetSurfaceWidth();
int32_t GR_GetSurfaceHeight();
void GR_SetSurfaceSize(int32_t width, int32_t height);

