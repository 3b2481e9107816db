/*
 * Asks SDL for a window's X11 id and passes it on as a pointer value.
 */
#include "Linux/Linux_NativeHandles.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

void* LinuxNative_X11Window(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  // SDL needs the caller's version here to fill info.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window));
#endif
  return nullptr;
}
