/*
 * Turns the GUI's asked size and maximise settings into a view matrix, its window-to-GUI inverse
 * and a cull rectangle. The setters store into one shared state and recompute at once only during
 * the GUI pass; otherwise the values wait for the next GUI_ComputeTransform. Point conversions
 * read the stored inverse, so they follow the last build, not the last setter.
 */
#include "Files/Room/Draw/Room_DrawGUI.h"

#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Room/Draw/Room_Draw.h"

namespace {

struct CGUIState {
  int32_t width = -1, height = -1;
  bool maximise = false;
  float maxScaleX = 1.0f, maxScaleY = 1.0f;
  double maxOffsetX = GUI_NO_OFFSET, maxOffsetY = GUI_NO_OFFSET;
  float windowToGUI[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
CGUIState s_gui;

// A GUI side: the one asked for, else the application surface's, else the
// window's.
int32_t Side(int32_t asked, int32_t surface, int32_t window) {
  if (asked >= 0) return asked;
  return GR_Surface_Exists(g_ApplicationSurface) ? surface : window;
}

// The window's drawing size, as the frame drawer takes it.
void WindowSize(float* width, float* height) {
  *width = static_cast<float>(Window_GetWidth());
  *height = static_cast<float>(Window_GetHeight());
}

// Outside the GUI pass a recompute would replace the view matrix and cull rectangle that other
// drawing is using.
void RecomputeDuringGUIPass() {
  if (Room_IsGUIPass()) GUI_ComputeTransform();
}

}  // namespace

void GUI_SetSize(int32_t width, int32_t height) {
  s_gui.width = width;
  s_gui.height = height;
  RecomputeDuringGUIPass();
}

int32_t GUI_GetWidth() { return s_gui.width; }
int32_t GUI_GetHeight() { return s_gui.height; }

void GUI_SetMaximise(bool on, float xScale, float yScale, double xOffset, double yOffset) {
  s_gui.maximise = on;
  s_gui.maxScaleX = xScale;
  s_gui.maxScaleY = yScale;
  s_gui.maxOffsetX = xOffset;
  s_gui.maxOffsetY = yOffset;
  RecomputeDuringGUIPass();
}

bool GUI_IsMaximised() { return s_gui.maximise; }
const float* GUI_GetWindowToGUIMatrix() { return s_gui.windowToGUI; }

void Display_TransformPoint(float x, float y, float* guiX, float* guiY) {
  const float* m = s_gui.windowToGUI;
  *guiX = x * m[0] + y * m[4] + m[12];
  *guiY = x * m[1] + y * m[5] + m[13];
}

void GUI_BuildViewMatrix(float view[16], float windowToGUI[16], float* scaleX, float* scaleY, float* offsetX,
                         float* offsetY) {
  Matrix_Identity(view);
  Matrix_Identity(windowToGUI);
  float ww = 0, wh = 0;
  WindowSize(&ww, &wh);
  const float guiWidth = static_cast<float>(Side(s_gui.width, g_ApplicationSurfaceWidth, static_cast<int32_t>(ww)));
  const float guiHeight = static_cast<float>(Side(s_gui.height, g_ApplicationSurfaceHeight, static_cast<int32_t>(wh)));
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  // Offsets count from the window's centre. Without maximise, a 1280 by 720 window with a 960 by
  // 720 draw area and a 640 by 480 GUI gives scales of 1.5 and offsets of -480 and -360.
  if (s_gui.maximise) {
    *offsetX = -std::floor(ww * 0.5f);
    *offsetY = -std::floor(wh * 0.5f);
    // Tested per axis, so one can be shifted while the other stays at the window's edge.
    if (s_gui.maxOffsetX != GUI_NO_OFFSET) *offsetX += static_cast<float>(s_gui.maxOffsetX);
    if (s_gui.maxOffsetY != GUI_NO_OFFSET) *offsetY += static_cast<float>(s_gui.maxOffsetY);
    *scaleX = s_gui.maxScaleX;
    *scaleY = s_gui.maxScaleY;
  } else {
    *scaleX = static_cast<float>(right - left) / guiWidth;
    *scaleY = static_cast<float>(bottom - top) / guiHeight;
    *offsetX = -(static_cast<float>(right - left) * 0.5f);
    *offsetY = -(static_cast<float>(bottom - top) * 0.5f);
  }
  view[0] = *scaleX;
  view[5] = *scaleY;
  view[12] = *offsetX;
  view[13] = *offsetY;
  // Depth 0 lands at 16000, about midway between the planes 1 and 32000 of
  // View_SetWindowProjection.
  view[14] = 16000.0f;
  windowToGUI[0] = 1.0f / *scaleX;
  windowToGUI[5] = 1.0f / *scaleY;
  // Moves the origin from corner to centre, then undoes offset and scale: in the example, -(640 -
  // 480) / 1.5 = -106.67, so window x 160 becomes GUI x 0.
  windowToGUI[12] = -(ww * 0.5f + *offsetX) / *scaleX;
  windowToGUI[13] = -(wh * 0.5f + *offsetY) / *scaleY;
  windowToGUI[14] = -1.0f;
  for (int i = 0; i < 16; ++i) s_gui.windowToGUI[i] = windowToGUI[i];
}

void GUI_ComputeTransform() {
  float view[16], windowToGUI[16], sx = 1, sy = 1, ox = 0, oy = 0;
  GUI_BuildViewMatrix(view, windowToGUI, &sx, &sy, &ox, &oy);
  GR_Matrix_Set(GR_MATRIX_VIEW, view);
  float ww = 0, wh = 0;
  WindowSize(&ww, &wh);
  // Rounded outwards so that partly visible units count: in the example, -106.67 and 746.67 across
  // become -107 and 747.
  GR_SetCullViewportRect(Real_TruncToInt32(std::floor((-(ww * 0.5f) - ox) / sx)),
                         Real_TruncToInt32(std::floor((-(wh * 0.5f) - oy) / sy)),
                         Real_TruncToInt32(std::ceil((ww * 0.5f - ox) / sx)),
                         Real_TruncToInt32(std::ceil((wh * 0.5f - oy) / sy)));
}

void View_SetWindowProjection() {
  float ww = 0, wh = 0;
  WindowSize(&ww, &wh);
  GR_SetViewport(0, 0, static_cast<int32_t>(ww), static_cast<int32_t>(wh));
  float projection[16];
  Matrix_BuildOrtho(projection, ww, -wh, 1.0f, 32000.0f);
  GR_Matrix_Set(GR_MATRIX_PROJECTION, projection);
  GUI_ComputeTransform();
}

// The stored inverse becomes identity too, while the device keeps its matrices until the next
// compute.
void GUI_Reset() { s_gui = CGUIState{}; }
