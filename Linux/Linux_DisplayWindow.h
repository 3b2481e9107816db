// The main window as the display code acts on it: show, place, size, full
// screen, caption, cursor, mouse and the displays it may be on. The window
// itself is made and run by the runner shell; these are the operations the
// drawing side asks of it. The SDL back end works on the shell's window;
// the null one keeps the values for tests and headless runs.
#pragma once

#include <cstdint>
#include <string>

struct DisplayRect {
  int32_t left, top, right, bottom;
};

// System cursors the cursor constants map to.
enum DisplayCursor : int32_t {
  DISPLAY_CURSOR_NONE = -1,
  DISPLAY_CURSOR_ARROW = 0,
  DISPLAY_CURSOR_CROSS,
  DISPLAY_CURSOR_IBEAM,
  DISPLAY_CURSOR_SIZE_NESW,
  DISPLAY_CURSOR_SIZE_NS,
  DISPLAY_CURSOR_SIZE_NWSE,
  DISPLAY_CURSOR_SIZE_WE,
  DISPLAY_CURSOR_UP_ARROW,
  DISPLAY_CURSOR_WAIT,
  DISPLAY_CURSOR_HAND,
  DISPLAY_CURSOR_NO,
  DISPLAY_CURSOR_APP_STARTING,
  DISPLAY_CURSOR_SIZE_ALL,
};

class IDisplayWindow {
 public:
  virtual ~IDisplayWindow() = default;
  virtual void Show() = 0;
  // Raises the window above the others and gives it the input focus.
  virtual void BringToFront() = 0;
  virtual void SetCaption(const char* utf8) = 0;
  // Screen position of the client area's top-left corner.
  virtual bool GetPosition(int32_t* x, int32_t* y) = 0;
  virtual void SetPosition(int32_t x, int32_t y) = 0;
  virtual bool GetClientSize(int32_t* width, int32_t* height) = 0;
  virtual void SetClientSize(int32_t width, int32_t height) = 0;
  // The client sizes the user may resize the window between; a limit of 0
  // or less is none.
  virtual void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) = 0;
  // Frame thickness left of the client area and above it (caption included).
  virtual void GetBorders(int32_t* side, int32_t* top) = 0;
  // False when the switch could not be made now.
  virtual bool SetFullscreen(bool fullscreen) = 0;
  virtual void GetScreenSize(int32_t* width, int32_t* height) = 0;
  // The display the window is on and its refresh rate (0 when unknown).
  virtual int32_t GetDisplayIndex() = 0;
  virtual int32_t GetRefreshRate() = 0;
  virtual int32_t GetDisplayCount() = 0;
  virtual bool GetDisplayBounds(int32_t index, DisplayRect* rect) = 0;
  virtual bool HasFocus() = 0;
  virtual void SetCursor(int32_t cursor) = 0;
  virtual void WarpMouseInWindow(int32_t x, int32_t y) = 0;
  virtual void WarpMouseGlobal(int32_t x, int32_t y) = 0;
  virtual void GetGlobalMouse(int32_t* x, int32_t* y) = 0;
};

// Keeps what it is told; answers from its fields.
class CNullDisplayWindow : public IDisplayWindow {
 public:
  int32_t x = 0, y = 0, width = 640, height = 480;
  int32_t borderSide = 0, borderTop = 0;
  int32_t screenWidth = 1920, screenHeight = 1080;
  int32_t displayIndex = 0, refreshRate = 0;
  bool fullscreen = false, fullscreenAllowed = true, focus = true, clientSizeReadable = true;
  int32_t shows = 0;
  int32_t raises = 0;  // BringToFront calls
  int32_t cursor = DISPLAY_CURSOR_ARROW;
  int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  int32_t mouseX = 0, mouseY = 0;
  std::string caption;
  DisplayRect displays[4] = {{0, 0, 1920, 1080}};
  int32_t displayCount = 1;

  void Show() override { ++shows; }
  void BringToFront() override { ++raises; }
  void SetCaption(const char* utf8) override { caption = utf8 ? utf8 : ""; }
  bool GetPosition(int32_t* outX, int32_t* outY) override;
  void SetPosition(int32_t newX, int32_t newY) override;
  bool GetClientSize(int32_t* outW, int32_t* outH) override;
  void SetClientSize(int32_t w, int32_t h) override;
  void SetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) override;
  void GetBorders(int32_t* side, int32_t* top) override;
  bool SetFullscreen(bool on) override;
  void GetScreenSize(int32_t* w, int32_t* h) override;
  int32_t GetDisplayIndex() override { return displayIndex; }
  int32_t GetRefreshRate() override { return refreshRate; }
  int32_t GetDisplayCount() override { return displayCount; }
  bool GetDisplayBounds(int32_t index, DisplayRect* rect) override;
  bool HasFocus() override { return focus; }
  void SetCursor(int32_t c) override { cursor = c; }
  void WarpMouseInWindow(int32_t mx, int32_t my) override;
  void WarpMouseGlobal(int32_t mx, int32_t my) override;
  void GetGlobalMouse(int32_t* mx, int32_t* my) override;
};

// The operations on an SDL window (an SDL_Window*).
IDisplayWindow* DisplayWindow_CreateSDL(void* sdlWindow);
