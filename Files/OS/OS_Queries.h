// What the runner asks the operating system about itself: the screen's
// DPI, the display orientation, the user's language and region, whether
// the network is up, and a map of graphics-adapter information. Each has a
// fixed answer when the system cannot tell.
#pragma once

#include <cstdint>

inline constexpr double OS_DEFAULT_DPI = 96.0;

// The screen's DPI, 96 when the window system cannot tell.
double OS_GetDPIX();
double OS_GetDPIY();
// Always 0 (landscape): the desktop is not turned.
int32_t OS_GetOrientation();
// Nothing to lock on a desktop.
void OS_LockOrientation();

// The code of the user's language (the language part of the messages
// locale, as the runner's table of languages writes it), or "--".
const char* OS_GetLanguage();
// The same for a locale name ("da_DK.UTF-8", "hsb", "C" ...).
const char* OS_LanguageOfLocale(const char* locale);
// The user's two-letter country code (the locale's territory), a new
// memory-manager text the caller frees; empty when the locale has none.
char* OS_GetRegion();
char* OS_RegionOfLocale(const char* locale);

bool OS_IsNetworkConnected();

// A new ds_map of the graphics adapter's description, ids and memory sizes
// and the device's window and context; its id.
int32_t OS_CreateInfoMap();
// Where the adapter's information comes from: the device installs it at start-up
// (Runner_InstallHooks), lying above the platform queries; without
// it every field is 0.
struct GPUAdapterInfo;
void OS_SetAdapterInfoQuery(void (*query)(GPUAdapterInfo* info));
