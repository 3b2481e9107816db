// SDL opened on first use (Linux_LazyLibrary.h): a program that opens no
// window, plays no sound and reads no gamepad maps none of SDL and what it
// pulls in (the display, audio and device libraries). Each SDL function the
// runner, its tools and its tests call is defined here under its own name.
// Without the library, SDL_InitSubSystem fails and SDL_GetError says why.
#include <SDL.h>
#include <SDL_syswm.h>

#include "Linux/Linux_LazyLibrary.h"
#include "Linux/Linux_SDL.h"

namespace {
// The one handle that the definitions below share, so all SDL calls stand or fall with the same
// library. It is constinit because an SDL call may come from another file's static initialiser:
// the object must be ready before any constructor runs, and the compiler rejects it if it cannot
// be. The name is the versioned one that runtime packages install; the plain libSDL2.so usually
// comes only with development packages. It has to stay an SDL 2 name, since signatures and struct
// layouts are taken from the SDL 2 headers and a lookup by name at run time checks neither.
constinit CLazyLibrary s_sdl{"libSDL2-2.0.so.0"};
}  // namespace

// Loaded is not the same as initialised. LinuxSDL_Init sets a hint, and may list the video
// drivers, before it reaches SDL_InitSubSystem, and those calls go through QZ_LAZY_CALL. So when
// the library is present but SDL refuses the subsystems, this can be true while
// LinuxSDL_GetOpenCount still gives 0. Use the count to learn whether a start is waiting for its
// LinuxSDL_Quit, and this only to learn whether the library has been brought in. It asks the
// handle directly and calls no SDL function, so the question goes through none of the wrappers
// below.
bool LinuxSDL_IsLoaded() { return LazyLibrary_IsOpen(s_sdl); }

// The load failure's text until the library is open, then SDL's own.
extern "C" const char* SDL_GetError(void) {
  // This slot keeps the address for this one function, and a second name must not share it, or one
  // function could be handed the other's address. It is static so that it outlives the call, and
  // atomic because SDL_GetError may be called on several threads at once. A null constant
  // initialises it, so it is ready before any code runs and needs no guard on first use. The type
  // is void* because a lookup by name yields an untyped address; the real type is put back only at
  // the call.
  static std::atomic<void*> s_function{nullptr};
  // The real function has to be found by name, because inside this body the identifier
  // SDL_GetError means this very definition, and calling it directly would recurse without end.
  // The string must match the library's exported symbol letter for letter; the compiler cannot
  // check it, and a misspelling would show only at run time. A plain C name is enough since SDL
  // exports its functions with C linkage, without the mangling a C++ name would carry.
  void* found = LazyLibrary_Find(s_sdl, s_function, "SDL_GetError", false);
  // The cast takes its type from the declaration in SDL.h, so the two cannot drift apart; decltype
  // only reads the type and calls nothing. A null address falls back to the handle's own message,
  // as SDL cannot describe its own absence. For example, with no library SDL_InitSubSystem gives
  // -1, LinuxSDL_Init sees a value other than 0 and prints this text through a %s, then calls
  // SDL_Quit because its count is 0. Callers format the result unchecked, so either branch has to
  // yield a readable string.
  return found ? reinterpret_cast<decltype(&SDL_GetError)>(found)() : LazyLibrary_Error(s_sdl);
}

// Each row gives the handle, the result without the library (blank for void), the return type, the
// name, the parameters and the arguments passed on; the brackets keep each list one macro argument
// despite its commas. The result must be one callers already take as failure or nothing: -1 for
// most int calls, but 0 for SDL_OpenAudioDevice, whose valid ids start above it. With 0 from
// SDL_GetNumVideoDrivers, HasVideoDriver's loop never runs and LinuxSDL_GetHeadlessDriver gives
// null. The IF_OPEN rows are clean-up and state queries, which have nothing to act on before SDL
// is loaded.
QZ_LAZY_CALL(s_sdl, , void, SDL_AddEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
QZ_LAZY_CALL(s_sdl, , void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
QZ_LAZY_CALL(s_sdl, nullptr, SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
QZ_LAZY_CALL(s_sdl, nullptr, SDL_Window*, SDL_CreateWindow,
             (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
QZ_LAZY_CALL(s_sdl, , void, SDL_Delay, (Uint32 ms), (ms))
QZ_LAZY_CALL(s_sdl, , void, SDL_DestroyWindow, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, , void, SDL_FlushEvent, (Uint32 type), (type))
QZ_LAZY_CALL(s_sdl, , void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
QZ_LAZY_CALL(s_sdl, , void, SDL_FreeCursor, (SDL_Cursor* cursor), (cursor))
QZ_LAZY_CALL(s_sdl, nullptr, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, , void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
QZ_LAZY_CALL(s_sdl, , void, SDL_GL_GetDrawableSize, (SDL_Window* window, int* w, int* h), (window, w, h))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GL_MakeCurrent, (SDL_Window* window, SDL_GLContext context), (window, context))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GL_SetSwapInterval, (int interval), (interval))
QZ_LAZY_CALL(s_sdl, , void, SDL_GL_SwapWindow, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, , void, SDL_GameControllerClose, (SDL_GameController* gamecontroller), (gamecontroller))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_GameControllerGetAttached, (SDL_GameController* gamecontroller),
             (gamecontroller))
QZ_LAZY_CALL(s_sdl, 0, Sint16, SDL_GameControllerGetAxis,
             (SDL_GameController* gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
QZ_LAZY_CALL(s_sdl, 0, Uint8, SDL_GameControllerGetButton,
             (SDL_GameController* gamecontroller, SDL_GameControllerButton button), (gamecontroller, button))
QZ_LAZY_CALL(s_sdl, nullptr, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController* gamecontroller),
             (gamecontroller))
QZ_LAZY_CALL(s_sdl, nullptr, SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GameControllerRumble,
             (SDL_GameController* gamecontroller, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,
              Uint32 duration_ms),
             (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms))
QZ_LAZY_CALL(s_sdl, SDL_CONTROLLER_TYPE_UNKNOWN, SDL_GameControllerType, SDL_GameControllerTypeForIndex,
             (int joystick_index), (joystick_index))
QZ_LAZY_CALL(s_sdl, , void, SDL_GameControllerUpdate, (void), ())
QZ_LAZY_CALL(s_sdl, nullptr, const char*, SDL_GetAudioDeviceName, (int index, int iscapture), (index, iscapture))
QZ_LAZY_CALL(s_sdl, nullptr, char*, SDL_GetClipboardText, (void), ())
QZ_LAZY_CALL_IF_OPEN(s_sdl, nullptr, const char*, SDL_GetCurrentVideoDriver, (void), ())
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetDisplayDPI, (int displayIndex, float* ddpi, float* hdpi, float* vdpi),
             (displayIndex, ddpi, hdpi, vdpi))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
QZ_LAZY_CALL(s_sdl, 0, Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
QZ_LAZY_CALL(s_sdl, "", const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
QZ_LAZY_CALL(s_sdl, nullptr, const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys))
QZ_LAZY_CALL(s_sdl, KMOD_NONE, SDL_Keymod, SDL_GetModState, (void), ())
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetNumAudioDevices, (int iscapture), (iscapture))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetNumVideoDisplays, (void), ())
QZ_LAZY_CALL(s_sdl, 0, int, SDL_GetNumVideoDrivers, (void), ())
QZ_LAZY_CALL(s_sdl, SDL_SCANCODE_UNKNOWN, SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))
QZ_LAZY_CALL(s_sdl, 0, Uint32, SDL_GetTicks, (void), ())
QZ_LAZY_CALL(s_sdl, nullptr, const char*, SDL_GetVideoDriver, (int index), (index))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetWindowBordersSize,
             (SDL_Window* window, int* top, int* left, int* bottom, int* right), (window, top, left, bottom, right))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetWindowDisplayIndex, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_GetWindowDisplayMode, (SDL_Window* window, SDL_DisplayMode* mode), (window, mode))
QZ_LAZY_CALL(s_sdl, 0, Uint32, SDL_GetWindowFlags, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, , void, SDL_GetWindowMaximumSize, (SDL_Window* window, int* w, int* h), (window, w, h))
QZ_LAZY_CALL(s_sdl, , void, SDL_GetWindowMinimumSize, (SDL_Window* window, int* w, int* h), (window, w, h))
QZ_LAZY_CALL(s_sdl, , void, SDL_GetWindowPosition, (SDL_Window* window, int* x, int* y), (window, x, y))
QZ_LAZY_CALL(s_sdl, , void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window* window, SDL_SysWMinfo* info),
             (window, info))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_HasClipboardText, (void), ())
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_HasEvent, (Uint32 type), (type))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_InitSubSystem, (Uint32 flags), (flags))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))
QZ_LAZY_CALL(s_sdl, , void, SDL_JoystickClose, (SDL_Joystick* joystick), (joystick))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickDetachVirtual, (int device_index), (device_index))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_JoystickGetAttached, (SDL_Joystick* joystick), (joystick))
QZ_LAZY_CALL(s_sdl, 0, Sint16, SDL_JoystickGetAxis, (SDL_Joystick* joystick, int axis), (joystick, axis))
QZ_LAZY_CALL(s_sdl, 0, Uint8, SDL_JoystickGetButton, (SDL_Joystick* joystick, int button), (joystick, button))
QZ_LAZY_CALL(s_sdl, -1, SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index))
QZ_LAZY_CALL(s_sdl, 0, Uint16, SDL_JoystickGetDeviceProduct, (int device_index), (device_index))
QZ_LAZY_CALL(s_sdl, 0, Uint16, SDL_JoystickGetDeviceVendor, (int device_index), (device_index))
QZ_LAZY_CALL(s_sdl, 0, Uint8, SDL_JoystickGetHat, (SDL_Joystick* joystick, int hat), (joystick, hat))
QZ_LAZY_CALL(s_sdl, SDL_JOYSTICK_TYPE_UNKNOWN, SDL_JoystickType, SDL_JoystickGetType, (SDL_Joystick* joystick),
             (joystick))
QZ_LAZY_CALL(s_sdl, -1, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick* joystick), (joystick))
QZ_LAZY_CALL(s_sdl, nullptr, const char*, SDL_JoystickNameForIndex, (int device_index), (device_index))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickNumAxes, (SDL_Joystick* joystick), (joystick))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickNumButtons, (SDL_Joystick* joystick), (joystick))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickNumHats, (SDL_Joystick* joystick), (joystick))
QZ_LAZY_CALL(s_sdl, nullptr, SDL_Joystick*, SDL_JoystickOpen, (int device_index), (device_index))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickSetVirtualAxis, (SDL_Joystick* joystick, int axis, Sint16 value),
             (joystick, axis, value))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickSetVirtualButton, (SDL_Joystick* joystick, int button, Uint8 value),
             (joystick, button, value))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_JoystickSetVirtualHat, (SDL_Joystick* joystick, int hat, Uint8 value),
             (joystick, hat, value))
QZ_LAZY_CALL(s_sdl, , void, SDL_JoystickUpdate, (void), ())
QZ_LAZY_CALL(s_sdl, 0, int, SDL_NumJoysticks, (void), ())
QZ_LAZY_CALL(s_sdl, 0, SDL_AudioDeviceID, SDL_OpenAudioDevice,
             (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
              int allowed_changes),
             (device, iscapture, desired, obtained, allowed_changes))
QZ_LAZY_CALL(s_sdl, , void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
QZ_LAZY_CALL(s_sdl, 0, int, SDL_PollEvent, (SDL_Event* event), (event))
QZ_LAZY_CALL(s_sdl, , void, SDL_PumpEvents, (void), ())
QZ_LAZY_CALL(s_sdl, -1, int, SDL_PushEvent, (SDL_Event* event), (event))
QZ_LAZY_CALL_IF_OPEN(s_sdl, , void, SDL_Quit, (void), ())
QZ_LAZY_CALL_IF_OPEN(s_sdl, , void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QZ_LAZY_CALL(s_sdl, , void, SDL_RaiseWindow, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, static_cast<Uint32>(-1), Uint32, SDL_RegisterEvents, (int numevents), (numevents))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_SetClipboardText, (const char* text), (text))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetCursor, (SDL_Cursor* cursor), (cursor))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
QZ_LAZY_CALL(s_sdl, SDL_FALSE, SDL_bool, SDL_SetHintWithPriority,
             (const char* name, const char* value, SDL_HintPriority priority), (name, value, priority))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetModState, (SDL_Keymod modstate), (modstate))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_SetWindowInputFocus, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetWindowMaximumSize, (SDL_Window* window, int max_w, int max_h),
             (window, max_w, max_h))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetWindowMinimumSize, (SDL_Window* window, int min_w, int min_h),
             (window, min_w, min_h))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetWindowPosition, (SDL_Window* window, int x, int y), (window, x, y))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h))
QZ_LAZY_CALL(s_sdl, , void, SDL_SetWindowTitle, (SDL_Window* window, const char* title), (window, title))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_ShowCursor, (int toggle), (toggle))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_ShowMessageBox, (const SDL_MessageBoxData* messageboxdata, int* buttonid),
             (messageboxdata, buttonid))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_ShowSimpleMessageBox,
             (Uint32 flags, const char* title, const char* message, SDL_Window* window),
             (flags, title, message, window))
QZ_LAZY_CALL(s_sdl, , void, SDL_ShowWindow, (SDL_Window* window), (window))
QZ_LAZY_CALL(s_sdl, -1, int, SDL_WarpMouseGlobal, (int x, int y), (x, y))
QZ_LAZY_CALL(s_sdl, , void, SDL_WarpMouseInWindow, (SDL_Window* window, int x, int y), (window, x, y))
QZ_LAZY_CALL_IF_OPEN(s_sdl, 0, Uint32, SDL_WasInit, (Uint32 flags), (flags))
QZ_LAZY_CALL_IF_OPEN(s_sdl, , void, SDL_free, (void* mem), (mem))
