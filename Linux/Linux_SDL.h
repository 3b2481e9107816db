// Start-up and shut-down of SDL for the platform layer. Every caller pairs
// LinuxSDL_Init with LinuxSDL_Quit for the same subsystems; SDL itself is
// shut down when the last pair closes. With no display to talk to (neither
// DISPLAY nor WAYLAND_DISPLAY set), or when a caller asks for it, video runs
// on SDL's offscreen or dummy driver, so it initialises on build machines
// and in tests. Main thread only.
#pragma once

#include <cstdint>

// Initialises the SDL subsystems (SDL_INIT_* flags). A headless request, or
// a machine without a display, puts video on a headless driver unless the
// user has chosen one with SDL_VIDEODRIVER (a headless request overrides the
// user's choice). False when SDL refused; the failure text is on the debug
// console and nothing is left to quit.
bool LinuxSDL_Init(uint32_t subsystems, bool headless = false);
// Whether SDL turns SIGINT and SIGTERM into a quit event, which the game's
// window pump reads to end the game. Off unless a program's main asks for it
// (the game's does): a tool or test never reads SDL's events, and would not
// end on those signals. Read when SDL first starts its events.
void LinuxSDL_SetQuitOnSignals(bool on);
// Closes one LinuxSDL_Init of the same subsystems.
void LinuxSDL_Quit(uint32_t subsystems);
// Number of LinuxSDL_Init calls not yet closed.
int LinuxSDL_GetOpenCount();

// Whether video must run headless for these environment values.
bool LinuxSDL_WantsHeadless(const char* display, const char* waylandDisplay, bool requested);
// The headless video driver this SDL build has, preferring "offscreen" to
// "dummy"; null when it has neither.
const char* LinuxSDL_GetHeadlessDriver();
// Whether SDL's library is open: it is opened on the first call that needs
// it (Linux_SDLCalls.cpp), never at start-up.
bool LinuxSDL_IsLoaded();
