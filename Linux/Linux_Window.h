// The runner's one top-level window, on SDL2: its size fitted to the
// screen, its style from the game's info flags, its cursors, and the
// handling of window events (input to the handlers the input module
// installs, size changes as a pending size for the frame, focus, Alt+Enter,
// closing). The graphics back end draws into it: LinuxWindow_GetSDLWindow
// and LinuxWindow_GetDrawableSize hand it out. Main thread only.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

struct CWindowSettings {
  int32_t width;        // the client size asked for
  int32_t height;
  uint32_t infoFlags;   // the general information's info flags
  bool showCursor;      // the show-cursor option
  bool altEnterToggles; // Alt+Enter switches between window and full screen
  const char* caption;
};

// Style choices of the info flags.
struct CWindowStyle {
  bool borderless;
  bool resizable;
  bool fullscreen;
};
CWindowStyle LinuxWindow_StyleFor(uint32_t infoFlags);

// Fits a client size to a screen: when the screen is narrower, the height
// follows the width with keep-aspect (0x10) and the width becomes the
// screen's; then the available height (the screen's, less the caption and
// two frame heights unless borderless) bounds the height the same way.
void LinuxWindow_FitToScreen(int32_t* width, int32_t* height, int32_t screenWidth, int32_t screenHeight,
                             uint32_t infoFlags, int32_t captionHeight, int32_t frameHeight);

// Creates the window; false (logged) when SDL cannot. The window is made
// for OpenGL drawing when the video driver can, else without it.
bool LinuxWindow_Create(const CWindowSettings& settings);
void LinuxWindow_Destroy();
bool LinuxWindow_Exists();
// The SDL window, or null before it exists.
SDL_Window* LinuxWindow_GetSDLWindow();
// The size in pixels the graphics back end draws (0, 0 without a window).
void LinuxWindow_GetDrawableSize(int32_t* width, int32_t* height);
void LinuxWindow_GetClientSize(int32_t* width, int32_t* height);

// Caption, cursor and full screen are the display code's
// (Files/Graphics/Shared/Graphics_Window.h), which acts on this window.

// Gives the window the keyboard focus (once the game has started).
void LinuxWindow_Focus();
bool LinuxWindow_HasFocus();
// Whether the window was made for OpenGL drawing (not on SDL's dummy driver).
bool LinuxWindow_HasOpenGL();

// The pending size change the frame applies after its countdown, and the
// resize flag the next step takes.
struct CPendingSize {
  int32_t countdown;  // frames; 0 when none is pending
  int32_t width;
  int32_t height;
};
CPendingSize LinuxWindow_GetPendingSize();
void LinuxWindow_ClearPendingSize();
bool LinuxWindow_TakeResized();
// Minimum and maximum client sizes (0: none).
void LinuxWindow_SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);

// The mouse buttons the handlers are given (4 and 5 for the side buttons).
inline constexpr int32_t LINUX_WINDOW_BUTTON_LEFT = 1, LINUX_WINDOW_BUTTON_RIGHT = 2, LINUX_WINDOW_BUTTON_MIDDLE = 3;
// Where the window hands what the person does: the input module's handlers
// (Files/IO/IO_Events.cpp installs them at start-up, Runner_InstallHooks).
// Keys are virtual-key codes with modifier bits 0 Shift,
// 1 Alt, 2 Ctrl; a side-specific code follows Ctrl and Alt; a focus change
// drops the held keys (a loss also asks for the pause event). A null
// member drops what it would have been given.
struct CWindowInputHandlers {
  void (*keyDown)(int32_t key, uint32_t modifiers, bool repeat);
  void (*keyUp)(int32_t key);
  void (*character)(uint32_t character);
  void (*mouseMove)(int32_t x, int32_t y);
  void (*buttonDown)(int32_t button, int32_t x, int32_t y);
  void (*buttonUp)(int32_t button, int32_t x, int32_t y);
  void (*wheel)(bool up);
  void (*focusChanged)(bool focused);
  void (*devicesChanged)();  // a game controller came or went
};
void LinuxWindow_SetInputHandlers(const CWindowInputHandlers& handlers);
// The display code's side of the window (Files/Graphics/Shared/
// Graphics_Window.h keeps caption, cursor and full screen and installs
// these): whether it is full screen, the switch Alt+Enter makes, and what a
// new window starts with before it is shown.
struct CWindowDisplayHandlers {
  bool (*fullscreen)();
  void (*setFullscreen)(bool fullscreen);
  void (*created)(const char* caption, bool showCursor);
};
void LinuxWindow_SetDisplayHandlers(const CWindowDisplayHandlers& handlers);

// Handles one event as the window procedure does; false for the quit
// message, which ends the main loop.
bool LinuxWindow_HandleEvent(const SDL_Event& event);
// Drains the event queue; a quit message sets the quit-requested flag and
// clears the running flag.
void LinuxWindow_PumpMessages();

// Pumps pending messages, on the main thread only (others return): the
// window's events while the window exists (runs without a window pump
// nothing), inside the message filter when one is installed. The frame
// loop, the display's waits, precise sleeps and the bytecode machine's long
// loops call it.
void ProcessMessages();
// What ProcessMessages runs the pump inside: the dialogs' filter
// (Files/Networking/InputQuery_Async.cpp), which takes an open dialog's
// answer first and times the whole as the profiler's ProcessMessages
// section. Installed at start-up (Runner_InstallHooks).
using LinuxMessageFilter = void (*)(void (*pump)());
void LinuxWindow_SetMessageFilter(LinuxMessageFilter filter);
// A pump that takes the window's place in ProcessMessages (tests count
// calls with one); null restores the window's. Returns the previous one.
using LinuxMessagePump = void (*)();
LinuxMessagePump LinuxWindow_SetPump(LinuxMessagePump pump);
// Asks the loop to end: a quit message is queued.
void LinuxWindow_PostQuit();

// The virtual-key code of an SDL key (0 for none).
int32_t LinuxWindow_VirtualKey(int32_t sdlKeycode);
// The SDL keys of a virtual-key code, at most capacity of them: both sides
// for 16, 17 and 18, one side for 160 to 165; the count (0 for none).
int LinuxWindow_SDLKeysOf(int32_t virtualKey, int32_t* keycodes, int capacity);
// The side-specific code that goes with Ctrl (17) or Alt (18): 0xA2/0xA3
// and 0xA4/0xA5, the right one when `right`; 0 for other keys.
int32_t LinuxWindow_SideKey(int32_t virtualKey, bool right);
