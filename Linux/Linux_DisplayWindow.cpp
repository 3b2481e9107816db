/*
 * Provides two windows behind one interface. The null window keeps position, size, limits and
 * mouse in plain fields, so code can drive and inspect it without a display. The SDL window
 * forwards each call to an SDL_Window it is given, turning SDL's error codes into false, zero or a
 * fallback value. DisplayWindow_CreateSDL is the way to obtain the SDL one, as its class is local
 * to this code.
 */
#include "Linux/Linux_DisplayWindow.h"

#include <SDL.h>

#include <iterator>

bool CNullDisplayWindow::GetPosition(int32_t* outX, int32_t* outY) {
  *outX = x;
  *outY = y;
  return true;
}

void CNullDisplayWindow::SetPosition(int32_t newX, int32_t newY) {
  x = newX;
  y = newY;
}

bool CNullDisplayWindow::GetClientSize(int32_t* outW, int32_t* outH) {
  // On failure the outputs are left untouched, so the caller must check the result before using
  // them.
  if (!clientSizeReadable) return false;
  *outW = width;
  *outH = height;
  return true;
}

void CNullDisplayWindow::SetClientSize(int32_t w, int32_t h) {
  width = w;
  height = h;
}

void CNullDisplayWindow::SetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) {
  minWidth = minW;
  minHeight = minH;
  maxWidth = maxW;
  maxHeight = maxH;
}

void CNullDisplayWindow::GetBorders(int32_t* side, int32_t* top) {
  *side = borderSide;
  *top = borderTop;
}

bool CNullDisplayWindow::SetFullscreen(bool on) {
  // Only entering fullscreen can be refused; leaving it succeeds even when fullscreen is not
  // allowed.
  if (on && !fullscreenAllowed) return false;
  fullscreen = on;
  return true;
}

void CNullDisplayWindow::GetScreenSize(int32_t* w, int32_t* h) {
  *w = screenWidth;
  *h = screenHeight;
}

bool CNullDisplayWindow::GetDisplayBounds(int32_t index, DisplayRect* rect) {
  // The fixed limit of 4 holds even if displayCount is set higher, keeping the index within the
  // entries used here.
  if (index < 0 || index >= displayCount || index >= 4) return false;
  *rect = displays[index];
  return true;
}

void CNullDisplayWindow::WarpMouseInWindow(int32_t mx, int32_t my) {
  // The mouse is stored in screen coordinates, so the window's position is added: with the window
  // at (100, 50), a warp to (10, 20) stores (110, 70).
  mouseX = x + mx;
  mouseY = y + my;
}

void CNullDisplayWindow::WarpMouseGlobal(int32_t mx, int32_t my) {
  mouseX = mx;
  mouseY = my;
}

void CNullDisplayWindow::GetGlobalMouse(int32_t* mx, int32_t* my) {
  *mx = mouseX;
  *my = mouseY;
}

namespace {
class CSDLDisplayWindow : public IDisplayWindow {
 public:
  // The SDL window is borrowed: the destructor frees the cursors made here but does not destroy
  // the window, which must outlive the calls made through this object.
  explicit CSDLDisplayWindow(SDL_Window* window) : m_window(window) {}
  ~CSDLDisplayWindow() override {
    for (SDL_Cursor* c : m_cursors) {
      if (c) SDL_FreeCursor(c);
    }
  }

  void Show() override { SDL_ShowWindow(m_window); }
  void BringToFront() override { SDL_RaiseWindow(m_window); }
  void SetCaption(const char* utf8) override { SDL_SetWindowTitle(m_window, utf8 ? utf8 : ""); }
  bool GetPosition(int32_t* x, int32_t* y) override {
    SDL_GetWindowPosition(m_window, x, y);
    return true;
  }
  void SetPosition(int32_t x, int32_t y) override { SDL_SetWindowPosition(m_window, x, y); }
  bool GetClientSize(int32_t* w, int32_t* h) override {
    SDL_GetWindowSize(m_window, w, h);
    return true;
  }
  void SetClientSize(int32_t w, int32_t h) override { SDL_SetWindowSize(m_window, w, h); }
  // SDL takes sizes of 1 or more: one pixel stands for no minimum, and the
  // largest size it gives a window for no maximum.
  void SetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) override {
    constexpr int32_t kNoLimit = 16384;
    // Each bound is replaced on its own: limits of 0, 0, 800, 0 become a minimum of 1 by 1 and a
    // maximum of 800 by 16384.
    SDL_SetWindowMinimumSize(m_window, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
    SDL_SetWindowMaximumSize(m_window, maxW > 0 ? maxW : kNoLimit, maxH > 0 ? maxH : kNoLimit);
  }
  void GetBorders(int32_t* side, int32_t* top) override {
    int t = 0, l = 0, b = 0, r = 0;
    // When SDL cannot tell the border sizes, both answers are zero. The side value is the left
    // border; the right and bottom ones are not used.
    if (SDL_GetWindowBordersSize(m_window, &t, &l, &b, &r) != 0) t = l = 0;
    *side = l;
    *top = t;
  }
  bool SetFullscreen(bool on) override {
    // The desktop kind of fullscreen covers the screen at its current resolution, without
    // switching the display mode.
    return SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  }
  void GetScreenSize(int32_t* w, int32_t* h) override {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(m_window);
    // Without a known display or mode, the answer is 640 by 480, so callers always get a usable
    // size.
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) {
      *w = 640;
      *h = 480;
      return;
    }
    *w = mode.w;
    *h = mode.h;
  }
  int32_t GetDisplayIndex() override { return SDL_GetWindowDisplayIndex(m_window); }
  int32_t GetRefreshRate() override {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(m_window, &mode) != 0) return 0;
    return mode.refresh_rate;
  }
  int32_t GetDisplayCount() override {
    int n = SDL_GetNumVideoDisplays();
    // SDL reports an error as a negative number, which becomes no displays, so a loop over the
    // count simply does nothing.
    return n < 0 ? 0 : n;
  }
  bool GetDisplayBounds(int32_t index, DisplayRect* rect) override {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(index, &r) != 0) return false;
    *rect = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
  }
  bool HasFocus() override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
  void SetCursor(int32_t cursor) override {
    // Tested before the range check, because hiding the cursor has no entry in the table below.
    if (cursor == DISPLAY_CURSOR_NONE) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    // Indexed by the cursor number, so the order matters; m_cursors needs a slot for each entry,
    // now 13.
    static const SDL_SystemCursor kSystem[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZENWSE,
        SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAIT,
        SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,        SDL_SYSTEM_CURSOR_WAITARROW,
        SDL_SYSTEM_CURSOR_SIZEALL,
    };
    if (cursor < 0 || cursor >= static_cast<int32_t>(std::size(kSystem))) return;
    // Created on first use and kept until destruction, so repeated changes allocate nothing new.
    // If creation fails, the cursor in use stays and the next call tries again.
    if (!m_cursors[cursor]) m_cursors[cursor] = SDL_CreateSystemCursor(kSystem[cursor]);
    if (m_cursors[cursor]) SDL_SetCursor(m_cursors[cursor]);
    // Needed even when the shape is unchanged, since an earlier call may have hidden the cursor.
    SDL_ShowCursor(SDL_ENABLE);
  }
  void WarpMouseInWindow(int32_t x, int32_t y) override { SDL_WarpMouseInWindow(m_window, x, y); }
  void WarpMouseGlobal(int32_t x, int32_t y) override { SDL_WarpMouseGlobal(x, y); }
  void GetGlobalMouse(int32_t* x, int32_t* y) override { SDL_GetGlobalMouseState(x, y); }

 private:
  SDL_Window* m_window;
  SDL_Cursor* m_cursors[13] = {};
};
}  // namespace

IDisplayWindow* DisplayWindow_CreateSDL(void* sdlWindow) {
  // A null window gives null; otherwise the caller owns the new object and must delete it.
  return sdlWindow ? new CSDLDisplayWindow(static_cast<SDL_Window*>(sdlWindow)) : nullptr;
}
