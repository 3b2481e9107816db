/*
 * Owns the game's one SDL window and turns SDL's events into calls on the handlers other modules
 * install. ProcessMessages goes through the optional filter to the pump, which is either a
 * replacement or the loop that polls SDL and passes each event to LinuxWindow_HandleEvent. A close
 * request or Alt+F4 only queues a quit event; reading that event is what ends the loop and sets
 * the run flags. New sizes are not acted on here but held as a pending size and a flag for others
 * to collect. The state is plain globals without locks, so it belongs to the main thread.
 */
#include "Linux/Linux_Window.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Thread.h"
#include "Files/Support/UTF8.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_Input.h"
#include "Linux/Linux_SDL.h"
#include "Linux/Linux_Signals.h"

namespace {

constexpr uint32_t kKeepAspect = 0x10;
constexpr uint32_t kShowCursor = 0x20;
constexpr uint32_t kResizable = 0x40;
constexpr uint32_t kFullscreen = 0x1;
constexpr uint32_t kBorderless = 0x4000;
constexpr int32_t kSizeCountdown = 10;
constexpr int32_t kCaptionHeight = 30;  // what a title bar takes before the window exists to ask
constexpr int32_t kFrameHeight = 4;

constexpr int32_t kVkControl = 17, kVkMenu = 18, kVkReturn = 13, kVkF4 = 115;
// Keys that also type their character, as the system's character messages do.
constexpr int32_t kTypingKeys[] = {8, 9, 13, 27};

SDL_Window* s_window = nullptr;
bool s_destroyed = false;
// True between a successful LinuxSDL_Init and its LinuxSDL_Quit, so that repeated calls of
// LinuxWindow_Destroy quit the video part only once.
bool s_ownsVideo = false;
CWindowSettings s_settings{};
bool s_focus = false;
int32_t s_fullscreenWidth = 0, s_fullscreenHeight = 0;
CPendingSize s_pending{};
bool s_resized = false;
int32_t s_minWidth = 0, s_minHeight = 0, s_maxWidth = 0, s_maxHeight = 0;
// How many mouse buttons are held; the mouse stays captured while it is above 0.
int s_captureCount = 0;
// constinit sets these up before any code runs, so handlers installed by another file's static
// initialiser are not wiped afterwards.
constinit CWindowInputHandlers s_input{};
constinit CWindowDisplayHandlers s_display{};
constinit LinuxMessageFilter s_filter = nullptr;

// Without a display handler the window counts as not fullscreen.
bool Fullscreen() { return s_display.fullscreen && s_display.fullscreen(); }

// Modifier bits handed with a key: 0 Shift, 1 Alt, 2 Ctrl.
uint32_t Modifiers() {
  const SDL_Keymod m = SDL_GetModState();
  return ((m & KMOD_SHIFT) ? 1u : 0u) | ((m & KMOD_ALT) ? 2u : 0u) | ((m & KMOD_CTRL) ? 4u : 0u);
}

void PendSize(int32_t width, int32_t height) {
  s_resized = true;
  // While a countdown runs, the size already pending stays: with 800 x 600 held, a change to 900 x
  // 700 only raises s_resized.
  if (s_pending.countdown > 0) return;
  s_pending = {kSizeCountdown, width, height};
}

// SDL_TEXTINPUT does not deliver control characters such as Tab or Enter, so they are made here
// from the key press.
void TypeKey(int32_t key) {
  for (int32_t typing : kTypingKeys)
    if (typing == key && s_input.character) s_input.character(static_cast<uint32_t>(key));
}

// With Alt held a key types nothing: the system hands such keys on as
// menu characters, not typed ones.
void KeyDown(int32_t key, bool repeat, bool rightSide, bool types = true) {
  const uint32_t mods = Modifiers();
  if (s_input.keyDown) {
    s_input.keyDown(key, mods, repeat);
    // Control and Alt are reported twice, first as the general key and then as the left or right
    // one: right Control gives 17, then 0xA3. KeyUp keeps to the same order.
    if (int32_t side = LinuxWindow_SideKey(key, rightSide)) s_input.keyDown(side, mods, repeat);
  }
  if (types) TypeKey(key);
}

void KeyUp(int32_t key, bool rightSide) {
  if (!s_input.keyUp) return;
  s_input.keyUp(key);
  if (int32_t side = LinuxWindow_SideKey(key, rightSide)) s_input.keyUp(side);
}

void FocusChanged(bool focused) {
  // Set before the handler runs, so that a handler asking LinuxWindow_HasFocus gets the new
  // answer.
  s_focus = focused;
  if (s_input.focusChanged) s_input.focusChanged(focused);
}

// A key sent into the queue by the key builtins.
void HandleSentKey(const SDL_UserEvent& e) {
  // Only the low 8 bits of the code are the key: 0x10D becomes 13.
  const int32_t key = static_cast<uint8_t>(e.code);
  // data1 serves as a flag, not a pointer: anything but null is a press, null a release. Sent
  // Control and Alt keys count as left ones.
  if (reinterpret_cast<intptr_t>(e.data1) != 0) {
    KeyDown(key, false, false);
  } else {
    KeyUp(key, false);
  }
}

// Right Shift makes no difference in the end, since LinuxWindow_SideKey knows sides only for
// Control and Alt.
bool RightSide(SDL_Keycode k) { return k == SDLK_RCTRL || k == SDLK_RALT || k == SDLK_RSHIFT; }

int ButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return LINUX_WINDOW_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return LINUX_WINDOW_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return LINUX_WINDOW_BUTTON_MIDDLE;
    case SDL_BUTTON_X1: return 4;
    case SDL_BUTTON_X2: return 5;
    // An unknown button is still handed to the handlers, as 0.
    default: return 0;
  }
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      LinuxWindow_PostQuit();  // the window itself goes at shutdown
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (Fullscreen()) break;
      // Neither side goes below 1, so whoever takes the pending size never meets an empty or
      // negative one.
      PendSize(e.data1 > 0 ? e.data1 : 1, e.data2 > 0 ? e.data2 : 1);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      FocusChanged(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      FocusChanged(false);
      break;
    default:
      break;
  }
}

void HandleKey(const SDL_KeyboardEvent& e, bool down) {
  const int32_t key = LinuxWindow_VirtualKey(e.keysym.sym);
  // 0 means the key has no virtual key code; it is dropped.
  if (!key) return;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  // Alt+Enter is a key like any other as well.
  if (down && alt && key == kVkReturn && s_settings.altEnterToggles && s_display.setFullscreen)
    s_display.setFullscreen(!Fullscreen());
  if (down && alt && key == kVkF4) {
    LinuxWindow_PostQuit();
    // The press of F4 goes no further, but its release still reaches keyUp.
    return;
  }
  if (down) {
    KeyDown(key, e.repeat != 0, RightSide(e.keysym.sym), !alt);
  } else {
    KeyUp(key, RightSide(e.keysym.sym));
  }
}

// Every character of a UTF-8 text, in order.
void TypeText(const char* text, size_t capacity) {
  // The text sits in a fixed array, so the search for its end stops at the array's size. The copy
  // below is then sure to end in a NUL, which the loop relies on.
  const size_t length = strnlen(text, capacity);
  std::string held(text, length);
  for (const char* at = held.c_str(); *at;) {
    const uint32_t character = UTF8_DecodeChar(&at);
    if (s_input.character) s_input.character(character);
  }
}

}  // namespace

CWindowStyle LinuxWindow_StyleFor(uint32_t infoFlags) {
  CWindowStyle style{};
  style.borderless = (infoFlags & kBorderless) != 0;
  // Borderless wins over resizable: flags 0x4040 give a borderless window that cannot be resized.
  style.resizable = !style.borderless && (infoFlags & kResizable) != 0;
  style.fullscreen = (infoFlags & kFullscreen) != 0;
  return style;
}

void LinuxWindow_FitToScreen(int32_t* width, int32_t* height, int32_t screenWidth, int32_t screenHeight,
                             uint32_t infoFlags, int32_t captionHeight, int32_t frameHeight) {
  // Width is fitted first, then height, and each step only shrinks. With 1920 x 1080 on a usable
  // 1280 x 720, caption 30 and frame 4, the width step gives 1280 x 720; 720 - 38 leaves 682 for
  // the height, so the result is 1212 x 682, or 1280 x 682 without the aspect flag.
  const bool keepAspect = (infoFlags & kKeepAspect) != 0;
  if (screenWidth > 0 && screenWidth < *width) {
    // Must come before the width is overwritten, as the ratio needs the old one. The product is
    // taken in 64 bits so that large sizes cannot overflow.
    if (keepAspect) *height = static_cast<int32_t>(static_cast<int64_t>(*height) * screenWidth / *width);
    *width = screenWidth;
  }
  const int32_t available = screenHeight - ((infoFlags & kBorderless) ? 0 : captionHeight + 2 * frameHeight);
  // When the caption and frame leave no room at all, the height stays as it is.
  if (available > 0 && available < *height) {
    if (keepAspect) *width = static_cast<int32_t>(static_cast<int64_t>(*width) * available / *height);
    *height = available;
  }
}

bool LinuxWindow_Create(const CWindowSettings& settings) {
  if (s_window) LinuxWindow_Destroy();
  if (!LinuxSDL_Init(SDL_INIT_VIDEO, g_Headless)) return false;
  // From here on a failure has to give the video part back, as the branch for a missing window
  // does.
  s_ownsVideo = true;
  s_settings = settings;
  int32_t width = settings.width > 0 ? settings.width : 1;
  int32_t height = settings.height > 0 ? settings.height : 1;
  SDL_Rect usable{};
  // If SDL cannot tell the usable area, the size asked for is used unfitted.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    LinuxWindow_FitToScreen(&width, &height, usable.w, usable.h, settings.infoFlags, kCaptionHeight, kFrameHeight);
  const CWindowStyle style = LinuxWindow_StyleFor(settings.infoFlags);
  // The window's frame is the window manager's: the size asked for is the
  // client size, centred on the screen.
  g_TraceConsole->Output("AdjustWindowRectEx\n");
  // The program carries no icon: the window has the window manager's.
  g_OutputConsole->Output("Unable to load icon\n");
  g_OutputConsole->Output("Unable to load small icon\n");
  g_TraceConsole->Output("RegisterClassEx\n");
  // The window starts hidden and is shown only once the display handler and the cursor are done.
  // With high DPI allowed, it may have more pixels than its client size says, hence the two size
  // functions.
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (style.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (style.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (style.fullscreen) {
    // This mode covers the desktop at its present resolution and does not switch the display mode.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s_fullscreenWidth = settings.width;
    s_fullscreenHeight = settings.height;
  }
  g_TraceConsole->Output("CreateWindowEx\n");
  // SDL's dummy driver draws nowhere and has no OpenGL to offer.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* title = settings.caption ? settings.caption : "";
  if (!driver || std::strcmp(driver, "dummy") != 0) {
    // SDL applies the OpenGL attributes when it creates a window, so the preparation has to come
    // first.
    LinuxGL_PrepareWindow();
    s_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags | SDL_WINDOW_OPENGL);
  }
  // Reached with no window under the dummy driver or when the OpenGL window failed; a plain one is
  // tried then. LinuxWindow_HasOpenGL tells later which kind it became.
  if (!s_window) s_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!s_window) {
    g_OutputConsole->Output("Failed to create mainwindow\n");
    // SDL's error text is read before the quit below, which could change it.
    g_DebugConsole->Output("%s\n", SDL_GetError());
    LinuxSDL_Quit(SDL_INIT_VIDEO);
    s_ownsVideo = false;
    return false;
  }
  s_destroyed = false;
  // Caption and cursor are kept by the display code, which applies them to
  // the window once the graphics device has attached to it.
  const bool arrow = (settings.infoFlags & kShowCursor) != 0 && settings.showCursor;
  if (s_display.created) s_display.created(settings.caption, arrow);
  SDL_ShowCursor(arrow ? SDL_ENABLE : SDL_DISABLE);
  SDL_ShowWindow(s_window);
  // The focus event is only seen at a later pump, so the first state is taken from the window
  // itself.
  s_focus = (SDL_GetWindowFlags(s_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  return true;
}

// The window goes before the video part it depends on. Handlers, filter and pump stay installed
// and serve the next window; calling this without a window does no harm.
void LinuxWindow_Destroy() {
  if (s_window) {
    SDL_DestroyWindow(s_window);
    s_window = nullptr;
    s_destroyed = true;
  }
  if (s_ownsVideo) LinuxSDL_Quit(SDL_INIT_VIDEO);
  s_ownsVideo = false;
  s_pending = {};
  s_resized = false;
  s_captureCount = 0;
}

bool LinuxWindow_Exists() { return s_window != nullptr; }
SDL_Window* LinuxWindow_GetSDLWindow() { return s_window; }

void LinuxWindow_GetDrawableSize(int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!s_window) return;
  int w = 0, h = 0;
  // SDL_GL_GetDrawableSize is meant for OpenGL windows; for a plain one the client size stands in.
  if (SDL_GetWindowFlags(s_window) & SDL_WINDOW_OPENGL) {
    SDL_GL_GetDrawableSize(s_window, &w, &h);
  } else {
    SDL_GetWindowSize(s_window, &w, &h);
  }
  *width = w;
  *height = h;
}

void LinuxWindow_GetClientSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (s_window) SDL_GetWindowSize(s_window, &w, &h);
  *width = w;
  *height = h;
}

void LinuxWindow_Focus() {
  if (s_window) SDL_SetWindowInputFocus(s_window);
}

bool LinuxWindow_HasFocus() { return s_focus; }

bool LinuxWindow_HasOpenGL() { return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_OPENGL) != 0; }

CPendingSize LinuxWindow_GetPendingSize() { return s_pending; }
void LinuxWindow_ClearPendingSize() { s_pending = {}; }

// Reading clears the flag, so several changes between two calls are reported as one.
bool LinuxWindow_TakeResized() {
  const bool resized = s_resized;
  s_resized = false;
  return resized;
}

void LinuxWindow_SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) {
  s_minWidth = minWidth;
  s_minHeight = minHeight;
  s_maxWidth = maxWidth;
  s_maxHeight = maxHeight;
  if (!s_window) return;
  SDL_SetWindowMinimumSize(s_window, minWidth > 0 ? minWidth : 0, minHeight > 0 ? minHeight : 0);
  // SDL refuses a maximum of 0, so a side without a limit gets 16384 when the other has one: 800
  // and 0 become 800 x 16384.
  if (maxWidth > 0 || maxHeight > 0) SDL_SetWindowMaximumSize(s_window, maxWidth > 0 ? maxWidth : 16384, maxHeight > 0 ? maxHeight : 16384);
}

// False only for the quit event, which tells the pump to stop; events nobody handles also answer
// true.
bool LinuxWindow_HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Tells the signal watchdog that the quit was read. Without this call a first SIGINT or
      // SIGTERM would kill the process after the grace, even during an orderly shut-down.
      LinuxSignals_QuitAnswered();
      return false;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key, event.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      TypeText(event.text.text, sizeof event.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (s_input.mouseMove) s_input.mouseMove(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Capture begins with the first button and lasts until the last is up, so a drag that leaves
      // the window still delivers its moves and release. Left down, right down, left up counts 1,
      // 2, 1 and keeps it.
      if (++s_captureCount == 1) SDL_CaptureMouse(SDL_TRUE);
      if (s_input.buttonDown) s_input.buttonDown(ButtonOf(event.button.button), event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      // A release whose press was never seen would take the count to -1; it is put back to 0 so
      // that the next press captures again.
      if (--s_captureCount < 1) {
        SDL_CaptureMouse(SDL_FALSE);
        s_captureCount = 0;
      }
      if (s_input.buttonUp) s_input.buttonUp(ButtonOf(event.button.button), event.button.x, event.button.y);
      break;
    case SDL_MOUSEWHEEL:
      // Only the direction is passed on, not the distance; purely sideways scrolling has y at 0
      // and is ignored.
      if (event.wheel.y != 0 && s_input.wheel) s_input.wheel(event.wheel.y > 0);
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (s_input.devicesChanged) s_input.devicesChanged();
      break;
    default:
      // The type of sent keys is known only at run time, so it cannot be a case label.
      if (event.type == LinuxInput_SentKeyEventType() && event.type != 0) HandleSentKey(event.user);
      break;
  }
  return true;
}

void LinuxWindow_PumpMessages() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Events queued behind the quit are left unread.
    if (!LinuxWindow_HandleEvent(event)) {
      g_GameRunning = false;
      g_QuitRequested = true;
      break;
    }
  }
}

namespace {
LinuxMessagePump s_pump = nullptr;

void Pump() {
  // A replacement pump runs even when there is no window.
  if (s_pump)
    s_pump();
  else if (s_window)
    LinuxWindow_PumpMessages();
}
}  // namespace

void ProcessMessages() {
  // SDL's events belong to the main thread; a call from another one returns without doing
  // anything.
  if (!Thread_IsMainThread()) return;
  if (s_filter)
    s_filter(&Pump);
  else
    Pump();
}

// The three setters replace what was there. The two handler structs are copied, so changing the
// caller's struct afterwards has no effect.
void LinuxWindow_SetInputHandlers(const CWindowInputHandlers& handlers) { s_input = handlers; }
void LinuxWindow_SetDisplayHandlers(const CWindowDisplayHandlers& handlers) { s_display = handlers; }
void LinuxWindow_SetMessageFilter(LinuxMessageFilter filter) { s_filter = filter; }

LinuxMessagePump LinuxWindow_SetPump(LinuxMessagePump pump) {
  const LinuxMessagePump previous = s_pump;
  s_pump = pump;
  return previous;
}

void LinuxWindow_PostQuit() {
  // Without the video part LinuxWindow_PumpMessages reads nothing, so no quit is queued.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The quit joins the end of the queue, so events already waiting are still handled first.
  SDL_PushEvent(&quit);
}

// Answers 0 for a key without sides, which KeyDown and KeyUp take to mean that there is no second
// key to report.
int32_t LinuxWindow_SideKey(int32_t virtualKey, bool right) {
  if (virtualKey == kVkControl) return right ? 0xA3 : 0xA2;
  if (virtualKey == kVkMenu) return right ? 0xA5 : 0xA4;
  return 0;
}
