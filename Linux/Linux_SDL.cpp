#include "Linux/Linux_SDL.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Support/Support_Strings.h"
#include "Linux/Linux_Signals.h"

namespace {
int s_openCount = 0;
bool s_quitOnSignals = false;

bool HasVideoDriver(const char* name) {
  for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver && std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// The hint at normal priority gives way to SDL_VIDEODRIVER in the
// environment; at override priority it wins over it.
void SelectHeadlessVideo(bool requested) {
  const char* driver = LinuxSDL_GetHeadlessDriver();
  if (!driver) return;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, requested ? SDL_HINT_OVERRIDE : SDL_HINT_NORMAL);
}
}  // namespace

bool LinuxSDL_WantsHeadless(const char* display, const char* waylandDisplay, bool requested) {
  return requested || (!StringIsSet(display) && !StringIsSet(waylandDisplay));
}

const char* LinuxSDL_GetHeadlessDriver() {
  if (HasVideoDriver("offscreen")) return "offscreen";
  if (HasVideoDriver("dummy")) return "dummy";
  return nullptr;
}

void LinuxSDL_SetQuitOnSignals(bool on) { s_quitOnSignals = on; }

bool LinuxSDL_Init(uint32_t subsystems, bool headless) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, s_quitOnSignals ? "0" : "1");
  if ((subsystems & SDL_INIT_VIDEO) &&
      LinuxSDL_WantsHeadless(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), headless)) {
    SelectHeadlessVideo(headless);
  }
  if (SDL_InitSubSystem(subsystems) != 0) {
    g_DebugConsole->Output("SDL initialisation failed: %s\n", SDL_GetError());
    if (s_openCount == 0) SDL_Quit();
    return false;
  }
  ++s_openCount;
  if (s_quitOnSignals) LinuxSignals_Guard();
  return true;
}

// SDL's shut-down restores the signals' default actions only while its own
// handlers are installed: the guard steps aside for it, and comes back in
// front of the handlers that remain.
void LinuxSDL_Quit(uint32_t subsystems) {
  if (s_openCount == 0) return;
  LinuxSignals_Unguard();
  SDL_QuitSubSystem(subsystems);
  if (--s_openCount == 0) SDL_Quit();
  if (s_quitOnSignals && s_openCount > 0) LinuxSignals_Guard();
}

int LinuxSDL_GetOpenCount() { return s_openCount; }
