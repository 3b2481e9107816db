// The main window and the display as the window and display builtins act
// on them: caption, background colour, cursor, position, size, centring,
// the full-screen request, size limits, the mouse in screen and window
// terms, the display size and the displays a rectangle touches. Size and
// full-screen requests are recorded as pending and applied a few frames
// later by the display-change countdown. The window itself is the shell's;
// these go through the display window of the device module.
#pragma once

#include <cstdint>

void Window_SetCaption(const char* text);
const char* Window_GetCaption();
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
// The background colour word with its alpha (0xFF) byte.
uint32_t Window_GetColourWord();
void Window_SetCursor(int32_t constant);
int32_t Window_GetCursor();
// Whether the game shows the system cursor (the options chunk).
void Window_SetShowCursor(bool show);

int32_t Window_GetX();
int32_t Window_GetY();
int32_t Window_GetClientWidth();
int32_t Window_GetClientHeight();
// The nominal client size of the windowed window.
int32_t Window_GetWidth();
int32_t Window_GetHeight();
void Window_SetWindowSize(int32_t width, int32_t height);
bool Window_GetFullscreen();
void Window_SetFullscreen(bool fullscreen);
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetSize(int32_t width, int32_t height);
// Every size asked of Window_SetSize from now on divided by n (at least 1
// pixel a side); 1 asks for sizes as they are. A test switch's: the game's
// own drawing at a fraction of its window's pixels.
void Window_SetSizeDivisor(int32_t n);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_Center();
void Window_SetMinWidth(int32_t value);
void Window_SetMinHeight(int32_t value);
void Window_SetMaxWidth(int32_t value);
void Window_SetMaxHeight(int32_t value);
void Window_GetLimits(int32_t* minWidth, int32_t* minHeight, int32_t* maxWidth, int32_t* maxHeight);
bool Window_GetKeepPosition();
void Window_SetKeepPosition(bool keep);

// Whether the game window has the input focus (false without one).
bool Window_HasFocus();
// Raises the game window and gives it the focus; nothing in full screen.
void Window_BringToFront();
void Window_SetMouse(int32_t x, int32_t y);
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMouse(int32_t x, int32_t y);
int32_t Display_GetWidth();
int32_t Display_GetHeight();
// Entries of 8 doubles per display (visible left, top, right, bottom, then
// the display's); *out is allocated with the memory manager (null for 0).
int32_t Window_GetVisibleRects(double x1, double y1, double x2, double y2, double** out);

// The system cursor a cursor constant selects; -2 for none of them.
int32_t Window_CursorFor(int32_t constant);
// Back to the start values (tests, a new run).
void Window_ResetRecord();
