// What the drawing side exposes to the built-in variables: the application
// surface, the font page size, the culling rectangle, the mouse in room
// coordinates and the drawing surface's size. First form: the graphics
// back end sets these as it starts and draws.
#pragma once

#include <cstdint>

// The application surface's id (APPLICATION_SURFACE_NONE when there is
// none) and size, kept by the frame drawer and the surface table.
inline constexpr int32_t APPLICATION_SURFACE_NONE = static_cast<int32_t>(0xFEEEDEADu);
extern int32_t g_ApplicationSurface;
extern int32_t g_ApplicationSurfaceWidth;
extern int32_t g_ApplicationSurfaceHeight;
// The size of new font texture pages (1024 at start).
extern int32_t g_FontTexturePageSize;

// Marks the sprite culling rectangle out of date.
void GR_InvalidateCullRect();
// True when the rectangle was marked since the last call (clears the mark).
bool GR_TakeCullRectInvalidated();

// The mouse position of a device in room coordinates.
int32_t Window_ViewMouseX(int32_t device);
int32_t Window_ViewMouseY(int32_t device);
void Window_SetViewMouse(int32_t device, int32_t x, int32_t y);

// The drawing surface's size in pixels.
int32_t GR_GetSurfaceWidth();
int32_t GR_GetSurfaceHeight();
void GR_SetSurfaceSize(int32_t width, int32_t height);

