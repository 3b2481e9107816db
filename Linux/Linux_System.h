// What the platform layer tells about the machine: the display's DPI, the
// user's locale, and whether the network is up.
#pragma once

struct ifaddrs;

// The first display's horizontal and vertical DPI; false when the window
// system is not started or cannot tell.
bool LinuxSystem_GetDisplayDPI(float* x, float* y);

// The locale name messages are shown in: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG (as the C library chooses), or "" when none is set.
const char* LinuxSystem_GetMessagesLocale();

// Whether some interface other than a loopback one is up and has an
// address.
bool LinuxSystem_IsNetworkConnected();
// The same judgement over an interface list (getifaddrs' form).
bool LinuxSystem_AnyInterfaceConnected(const ifaddrs* interfaces);
