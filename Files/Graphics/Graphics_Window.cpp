/*
 * Holds the wanted settings of the game window in one record and passes them to the platform's
 * display window when there is one. Caption, cursor, position and size limits are handed over at
 * once, while size and full screen changes are only noted in the display layer together with a
 * countdown. Callers may therefore set things before a window exists, and queries fall back to
 * zero or false without one. Window_InstallHooks gives the window, message and input code the
 * entry points through which they call back here.
 */
#include "Files/Graphics/Graphics_WindowHooks.h"
#include "Files/Graphics/Shared/Graphics_Window.h"

#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/Globals/Globals.h"
#include "Files/IO/IO_Main.h"

namespace {
struct WindowRecord {
  // Owned by the record: a heap copy, null until a caption is first set.
  char* caption = nullptr;
  uint32_t colour = 0xFF000000u;
  int32_t cursor = 0;
  int32_t width = 640, height = 480;
  int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  bool keepPosition = false;
  bool showCursor = true;
};
WindowRecord s_window;
int32_t s_sizeDivisor = 1;

// Fetched anew for each use and possibly null, so every caller tests it.
IDisplayWindow* Window() { return GR_D3D_GetDisplayWindow(); }

// The cursor table: constant -> system cursor; -2 for "changes nothing".
int32_t CursorFor(int32_t c) {
  // Constants -13 to -18 share one cursor through the default branch, so -15 gives
  // DISPLAY_CURSOR_NO, while -20 or 5 gives the result -2. That result is separate from the
  // constant -2, which is an arrow.
  switch (c) {
    case 0: case -2: return DISPLAY_CURSOR_ARROW;
    case -1: case -5: return DISPLAY_CURSOR_NONE;
    case -3: return DISPLAY_CURSOR_CROSS;
    case -4: return DISPLAY_CURSOR_IBEAM;
    case -6: return DISPLAY_CURSOR_SIZE_NESW;
    case -7: return DISPLAY_CURSOR_SIZE_NS;
    case -8: return DISPLAY_CURSOR_SIZE_NWSE;
    case -9: return DISPLAY_CURSOR_SIZE_WE;
    case -10: return DISPLAY_CURSOR_UP_ARROW;
    case -11: return DISPLAY_CURSOR_WAIT;
    case -12: case -21: return DISPLAY_CURSOR_HAND;
    case -19: return DISPLAY_CURSOR_APP_STARTING;
    case -22: return DISPLAY_CURSOR_SIZE_ALL;
    default: return (c <= -13 && c >= -18) ? DISPLAY_CURSOR_NO : -2;
  }
}
}  // namespace

int32_t Window_CursorFor(int32_t constant) { return CursorFor(constant); }

void Window_ResetRecord() {
  // Freed before the assignment, which overwrites the pointer with null. The display window itself
  // is not told of the reset.
  QZ_FREE(s_window.caption);
  s_window = WindowRecord{};
}

void Window_SetCaption(const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(QZ_ALLOC(n + 1));
  std::memcpy(copy, text, n + 1);
  // The old caption goes only after the copy is made, since text may be the very pointer that
  // Window_GetCaption returned.
  QZ_FREE(s_window.caption);
  s_window.caption = copy;
  if (IDisplayWindow* w = Window()) w->SetCaption(copy);
}

// Null before the first Window_SetCaption; the pointer is good only until the caption is next set
// or the record reset.
const char* Window_GetCaption() { return s_window.caption; }

// The top byte is forced to 0xFF whatever is passed: 0x12345678 is stored as 0xFF345678, and
// Window_GetColour gives back 0x345678.
void Window_SetColour(uint32_t colour) { s_window.colour = (colour & 0xFFFFFFu) | 0xFF000000u; }
uint32_t Window_GetColour() { return s_window.colour & 0xFFFFFFu; }
uint32_t Window_GetColourWord() { return s_window.colour; }

// The constant is remembered even when it names no cursor or the cursor is hidden, so
// Window_GetCursor returns what was last asked for, not what is displayed.
void Window_SetCursor(int32_t constant) {
  s_window.cursor = constant;
  int32_t cursor = CursorFor(constant);
  if (cursor == -2 || !s_window.showCursor) return;
  if (IDisplayWindow* w = Window()) w->SetCursor(cursor);
}

int32_t Window_GetCursor() { return s_window.cursor; }
// Changes the flag alone; the window's cursor is not touched until a later Window_SetCursor.
void Window_SetShowCursor(bool show) { s_window.showCursor = show; }

int32_t Window_GetX() {
  int32_t x = 0, y = 0;
  if (IDisplayWindow* w = Window()) w->GetPosition(&x, &y);
  return x;
}

int32_t Window_GetY() {
  int32_t x = 0, y = 0;
  if (IDisplayWindow* w = Window()) w->GetPosition(&x, &y);
  return y;
}

int32_t Window_GetClientWidth() {
  int32_t width = 0, height = 0;
  IDisplayWindow* w = Window();
  if (!w || !w->GetClientSize(&width, &height)) {
    g_DebugConsole->Output("GetClientRect failed (%d)\n", 0);
    return 0;
  }
  return width;
}

int32_t Window_GetClientHeight() {
  int32_t width = 0, height = 0;
  IDisplayWindow* w = Window();
  if (!w || !w->GetClientSize(&width, &height)) return 0;
  return height;
}

// The size last given to Window_SetWindowSize, 640 by 480 at first. Window_SetSize does not change
// it; the real client area comes from Window_GetClientWidth and Window_GetClientHeight.
int32_t Window_GetWidth() { return s_window.width; }
int32_t Window_GetHeight() { return s_window.height; }

void Window_SetWindowSize(int32_t width, int32_t height) {
  s_window.width = width;
  s_window.height = height;
}

bool Window_GetFullscreen() { return GR_D3D_GetFullscreenWanted(); }

void Window_SetFullscreen(bool fullscreen) {
  // A repeated request must stop here: asking for full screen twice would otherwise save the size
  // in force by then over the windowed one.
  if (fullscreen == GR_D3D_GetFullscreenWanted()) return;
  if (fullscreen) {
    int32_t w = 0, h = 0;
    // Saved before the wanted mode changes, while the swap chain size is still taken as the
    // windowed size. Leaving full screen saves nothing, so the stored size stays available.
    GR_D3D_GetSwapChainSize(&w, &h);
    GR_D3D_SetSavedWindowedSize(w, h);
  }
  GR_D3D_SetFullscreenWanted(fullscreen);
  GR_D3D_SetDisplayCountdown(10);
}

void Window_SetPosition(int32_t x, int32_t y) {
  IDisplayWindow* w = Window();
  if (GR_D3D_GetFullscreenWanted() || !w) return;
  // The window is placed by its client area here, so neither the frame nor
  // the caption height is taken off.
  w->SetPosition(x, y);
}

// Values below 1 become 1, which keeps the divisions in Window_SetSize valid.
void Window_SetSizeDivisor(int32_t n) { s_sizeDivisor = n > 1 ? n : 1; }

void Window_SetSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (s_sizeDivisor > 1) {
    // The quotient is held at 1 or more. With a divisor of 2, 1280x721 becomes 640x360, and a side
    // of 1 stays 1 instead of becoming 0.
    width = width / s_sizeDivisor > 0 ? width / s_sizeDivisor : 1;
    height = height / s_sizeDivisor > 0 ? height / s_sizeDivisor : 1;
  }
  // Recorded before the comparison with the client area, so it replaces an older pending size even
  // when the window already fits and no countdown is started.
  GR_D3D_SetPendingSize(width, height);
  int32_t cw = 0, ch = 0;
  IDisplayWindow* w = Window();
  if (!w || !w->GetClientSize(&cw, &ch)) {
    g_DebugConsole->Output("GetClientRect failed (%d)\n", 0);
  } else if (cw == width && ch == height) {
    return;
  }
  // A change already due (1) or a longer wait already set is left as it is.
  const int32_t countdown = GR_D3D_GetDisplayCountdown();
  // In full screen the size just stays pending. Otherwise the countdown restarts at 10, so several
  // size calls in a row run into one change.
  if (!GR_D3D_GetFullscreenWanted() && countdown != 1 && countdown <= 10) GR_D3D_SetDisplayCountdown(10);
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  Window_SetPosition(x, y);
  Window_SetSize(width, height);
  // Set even if the position or size was refused above, for example in full screen.
  s_window.keepPosition = true;
}

void Window_Center() {
  IDisplayWindow* w = Window();
  if (GR_D3D_GetFullscreenWanted() || !w) return;
  int32_t dw = 0, dh = 0, cw = 0, ch = 0;
  GR_D3D_GetDisplaySize(&dw, &dh);
  if (!w->GetClientSize(&cw, &ch)) return;
  // The whole window, frame and caption included, is centred; its client
  // area sits inside the frame.
  int32_t side = 0, top = 0;
  w->GetBorders(&side, &top);
  // The side border is counted left, right and at the bottom. An 800x600 client with side 8 and
  // top 30 is 816x638 outside.
  const int32_t outerWidth = cw + 2 * side, outerHeight = ch + top + side;
  // SetPosition places the client area, so the border is added back. In the same example on a
  // 1920x1080 display, x is 552 + 8 = 560 and y is 221 + 30 = 251.
  w->SetPosition((dw - outerWidth) / 2 + side, (dh - outerHeight) / 2 + top);
}

namespace {
// The window holds the user's resizing to the limits.
void ApplyLimits() {
  IDisplayWindow* w = Window();
  if (w) w->SetSizeLimits(s_window.minWidth, s_window.minHeight, s_window.maxWidth, s_window.maxHeight);
}
}  // namespace

void Window_SetMinWidth(int32_t value) {
  s_window.minWidth = value;
  ApplyLimits();
}
void Window_SetMinHeight(int32_t value) {
  s_window.minHeight = value;
  ApplyLimits();
}
void Window_SetMaxWidth(int32_t value) {
  s_window.maxWidth = value;
  ApplyLimits();
}
void Window_SetMaxHeight(int32_t value) {
  s_window.maxHeight = value;
  ApplyLimits();
}

void Window_GetLimits(int32_t* minWidth, int32_t* minHeight, int32_t* maxWidth, int32_t* maxHeight) {
  *minWidth = s_window.minWidth;
  *minHeight = s_window.minHeight;
  *maxWidth = s_window.maxWidth;
  *maxHeight = s_window.maxHeight;
}

bool Window_GetKeepPosition() { return s_window.keepPosition; }
void Window_SetKeepPosition(bool keep) { s_window.keepPosition = keep; }

bool Window_HasFocus() {
  IDisplayWindow* w = Window();
  return w && w->HasFocus();
}

void Window_BringToFront() {
  if (Window_GetFullscreen()) return;
  if (IDisplayWindow* w = Window()) w->BringToFront();
}

void Window_SetMouse(int32_t x, int32_t y) {
  IDisplayWindow* w = Window();
  // The pointer is moved only while the window has focus, so it is not pulled away while the user
  // works in another program.
  if (w && w->HasFocus()) w->WarpMouseInWindow(x, y);
}

int32_t Display_GetMouseX() {
  int32_t x = 0, y = 0;
  if (IDisplayWindow* w = Window()) w->GetGlobalMouse(&x, &y);
  return x;
}

int32_t Display_GetMouseY() {
  int32_t x = 0, y = 0;
  if (IDisplayWindow* w = Window()) w->GetGlobalMouse(&x, &y);
  return y;
}

void Display_SetMouse(int32_t x, int32_t y) {
  IDisplayWindow* w = Window();
  if (w && w->HasFocus()) w->WarpMouseGlobal(x, y);
}

int32_t Display_GetWidth() {
  int32_t w = 0, h = 0;
  GR_D3D_GetDisplaySize(&w, &h);
  return w;
}

int32_t Display_GetHeight() {
  int32_t w = 0, h = 0;
  GR_D3D_GetDisplaySize(&w, &h);
  return h;
}

// Fills eight doubles per display: the part of the given rectangle on that display, then the
// display's bounds. The count is that of the displays, not of the overlaps, and the array passes
// to the caller; with a count of 0 it is null.
int32_t Window_GetVisibleRects(double x1, double y1, double x2, double y2, double** out) {
  *out = nullptr;
  IDisplayWindow* w = Window();
  if (!w) return 0;
  int32_t count = w->GetDisplayCount();
  if (count <= 0) return 0;
  auto* entries = static_cast<double*>(QZ_ALLOC(sizeof(double) * 8 * static_cast<size_t>(count)));
  for (int32_t i = 0; i < count; ++i) {
    DisplayRect r{};
    // A display that cannot be read keeps its slot, so an entry's position still matches the
    // display index.
    if (!w->GetDisplayBounds(i, &r)) continue;
    double* e = entries + 8 * i;
    e[4] = r.left;
    e[5] = r.top;
    e[6] = r.right;
    e[7] = r.bottom;
    // Strict comparisons: a rectangle that merely touches a display's edge has no part on it. One
    // from x 1800 to 2000 over displays 0..1920 and 1920..3840 yields 1800..1920 and 1920..2000.
    if (x2 > r.left && x1 < r.right && y2 > r.top && y1 < r.bottom) {
      e[0] = x1 > r.left ? x1 : static_cast<double>(r.left);
      e[1] = y1 > r.top ? y1 : static_cast<double>(r.top);
      e[2] = x2 < r.right ? x2 : static_cast<double>(r.right);
      e[3] = y2 < r.bottom ? y2 : static_cast<double>(r.bottom);
    }
  }
  *out = entries;
  return count;
}

// The window's side of caption, cursor and full screen, and the caption of
// message boxes, installed at start-up (Runner_InstallHooks): the window
// and the messages lie below the display code.
namespace {
void OnWindowCreated(const char* caption, bool showCursor) {
  Window_SetCaption(caption);
  // Must precede the cursor call, which returns before reaching the window if an earlier false is
  // still in the flag.
  Window_SetShowCursor(showCursor);
  Window_SetCursor(showCursor ? 0 : -1);
}

// A message box is titled with the window's caption as it is now.
const char* CaptionForMessage() {
  GR_D3D_BeforeDialog();
  return Window_GetCaption();
}

}  // namespace
void Window_InstallHooks() {
  // The two local callbacks are reachable only through these registrations; until they are made, a
  // new window's caption and cursor flag do not arrive in the record.
  LinuxWindow_SetDisplayHandlers({&Window_GetFullscreen, &Window_SetFullscreen, &OnWindowCreated});
  Message_SetCaptionHook(&CaptionForMessage);
  IO_SetWindowFocusQuery(&Window_HasFocus);
}
