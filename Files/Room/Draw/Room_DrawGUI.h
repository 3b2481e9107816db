// The GUI transform: the GUI pass draws in GUI units (by default the
// application surface's pixels) mapped onto the window's drawing area, or
// with the maximise mode scaled and offset as the game asks. The
// window-to-GUI matrix is its inverse, for the input and display
// conversions.
#pragma once

#include <cstdint>

// The GUI size (-1: the application surface's); recomputed at once during
// the GUI pass.
void GUI_SetSize(int32_t width, int32_t height);
int32_t GUI_GetWidth();
int32_t GUI_GetHeight();
// Maximise mode with its scales and offsets (GUI_NO_OFFSET: none);
// recomputed at once during the GUI pass.
inline constexpr double GUI_NO_OFFSET = 2147483648.0;
void GUI_SetMaximise(bool on, float xScale, float yScale, double xOffset, double yOffset);
bool GUI_IsMaximised();
// The last window-to-GUI matrix.
const float* GUI_GetWindowToGUIMatrix();
// A window point in GUI units through that matrix (not rounded).
void Display_TransformPoint(float x, float y, float* guiX, float* guiY);

// The GUI view matrix and its window-to-GUI inverse, with the scales and
// offsets they were made from.
void GUI_BuildViewMatrix(float view[16], float windowToGUI[16], float* scaleX, float* scaleY, float* offsetX,
                         float* offsetY);
// Loads the GUI view matrix and makes the window as seen in GUI units the
// cull rectangle.
void GUI_ComputeTransform();
// Back to the start values.
void GUI_Reset();
