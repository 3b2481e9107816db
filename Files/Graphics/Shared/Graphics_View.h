// The window's view table and the mapping of positions between the window
// and the room. The window shows the application surface scaled into it
// (letterboxed when the aspect ratio is kept); the surface is divided into
// view ports, each showing a room region through a view: with version-2
// data through the view's camera, with older data through the view's own
// rectangle and angle. The frame drawer fills views 0..7 each frame while
// the room's views are enabled. Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t WINDOW_VIEW_COUNT = 32;

struct WindowView {
  uint8_t inUse;
  float viewX, viewY, viewWidth, viewHeight;  // the room region shown
  float portX, portY, portWidth, portHeight;  // where it appears on the application surface
  float angle;                                // degrees
  int32_t surfaceId;                          // -1: the screen
  int32_t cameraId;
};

// An index outside 0..31 does nothing.
void View_Set(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
              float viewWidth, float viewHeight, float angle, int32_t surfaceId, int32_t cameraId);
// Marks the view not in use (its other fields keep their values).
void View_Clear(int32_t index);
// The view record, or null outside 0..31.
const WindowView* View_Get(int32_t index);
int32_t View_GetCount();
// At start-up: the application surface enabled and in use, no view in use.
void Window_InitViews();

// The window area the application surface is drawn into (the whole back
// buffer unless the aspect ratio is kept and the surface is in use).
void Window_GetDrawRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// Window position to room position through one view; the outputs are left
// as they are when the view cannot be used.
void Window_RoomToView(int32_t view, int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY);
// Room position to window (application-surface) pixel through one view;
// the rounded room position when the view cannot be used.
void View_RoomToWindow(int32_t view, float roomX, float roomY, int32_t* windowX, int32_t* windowY);
// Window position to room position through the topmost screen view (one in
// use whose room view is visible and draws to the screen) that contains
// it; without a room or screen views, scaled from the window to the room.
void Window_MouseToRoom(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY);
// The topmost screen view under the point, or -1.
int32_t Window_ViewIndexAt(int32_t windowX, int32_t windowY);
// Mouse device 0 through one view (the window position when the view
// cannot be used).
int32_t View_MouseX(int32_t view);
int32_t View_MouseY(int32_t view);
// The mouse position of a device in room coordinates, through the views.
int32_t Window_ViewMouseX(int32_t device);
int32_t Window_ViewMouseY(int32_t device);
// Records the window position of a mouse device, as the window reports it.
void Window_SetViewMouse(int32_t device, int32_t x, int32_t y);
