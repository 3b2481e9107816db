// The application surface: the off-screen target each frame's views are
// drawn into, then scaled onto the window. Its switches and sizes belong to
// the frame drawer: a change of the enabled switch or a resize takes effect
// at the start of the next frame (AppSurface_Prepare), and everything
// within a frame asks whether it is in use. The enabled and in-use
// switches are the renderer's (g_ApplicationSurfaceEnabled and
// g_ApplicationSurfaceInUse, Graphics_State).
#pragma once

#include <cstdint>

bool AppSurface_IsEnabled();
// While it is enabled, the current requested size is remembered first (and
// restored when it is turned on again).
void AppSurface_SetEnabled(bool enabled);
// Whether the surface is drawn this frame (the enabled switch as the
// frame began).
bool AppSurface_IsInUse();
// Whether the frame drawer puts the surface on the window itself.
bool AppSurface_GetAutoDraw();
void AppSurface_SetAutoDraw(bool on);
// The size asked for (-1 until set: the window's size is taken).
int32_t AppSurface_GetWidth();
int32_t AppSurface_GetHeight();
void AppSurface_SetSize(int32_t width, int32_t height);
// A resize of the application surface, applied by the next frame.
void AppSurface_RequestResize(int32_t width, int32_t height);

// The start of a frame: makes, resizes or frees the surface as the
// switches say, then takes the enabled switch as the in-use flag.
void AppSurface_Prepare(int32_t windowWidth, int32_t windowHeight);
// Draws the surface into the window rectangle: stretched, or with
// keepAspect letterboxed; resetStates switches culling, depth, lighting,
// fog, blending, alpha test and stencil off for the draw and records the
// display offsets.
void AppSurface_DrawLetterboxed(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect,
                                bool resetStates);
// What the letterbox draw records for the mouse conversion: the left
// offset, the top offset, the right and bottom edges of the drawn picture
// in the window.
struct CDisplayOffsets {
  float x, y, right, bottom;
};
const CDisplayOffsets& AppSurface_GetDisplayOffsets();
// Back to the start values (no surface is freed).
void AppSurface_Reset();
