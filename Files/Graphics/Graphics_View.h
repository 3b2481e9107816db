// The window's view table: what each of the room's views shows and where,
// as the frame drawer publishes it every frame for the mapping between the
// window and the room; and the window rectangle the application surface is
// drawn into.
#pragma once

#include <cstdint>

inline constexpr int32_t WINDOW_VIEW_COUNT = 32;

struct WindowView {
  uint8_t inUse;
  float viewX, viewY, viewWidth, viewHeight;
  float portX, portY, portWidth, portHeight;
  float angle;  // degrees
  int32_t surfaceId;  // -1: the screen
  int32_t cameraId;
};

// Index 32 or more does nothing.
void View_Set(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
              float viewWidth, float viewHeight, float angle, int32_t surfaceId, int32_t cameraId);
// Marks the view not in use; its values stay.
void View_Clear(int32_t index);
// The record, or null for an index out of range.
const WindowView* View_Get(int32_t index);
int32_t View_GetUsedCount();
// Every view not in use (start-up).
void Window_InitViews();

// The window area the application surface is drawn into: the whole swap
// chain, or with the keep-aspect flag and the application surface in use
// the largest centred rectangle of the surface's aspect ratio.
void Window_GetDrawRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// What the letterbox draw of the application surface records for the mouse
// conversion: the left offset, the top offset, the right and bottom edges
// of the drawn picture in the window.
struct GRDisplayOffsets {
  float x, y, right, bottom;
};
void GR_SetDisplayOffsets(float x, float y, float right, float bottom);
const GRDisplayOffsets& GR_GetDisplayOffsets();
