/*
 * Asks SDL, the environment and the system's interface list about the machine, afresh at each call
 * and with nothing kept in between.
 */
#include "Linux/Linux_System.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <initializer_list>

bool LinuxSystem_GetDisplayDPI(float* x, float* y) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || horizontal <= 0 || vertical <= 0) return false;
  *x = horizontal;
  *y = vertical;
  return true;
}

const char* LinuxSystem_GetMessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The text belongs to the environment: do not free it, and copy it if the variable may change.
    if (value && *value) return value;
  }
  return "";
}

bool LinuxSystem_AnyInterfaceConnected(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    // getifaddrs lists an interface once per address, and ifa_addr may be null.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    const int family = i->ifa_addr->sa_family;
    // Entries of other families, such as AF_PACKET with its hardware address, do not make a
    // network.
    if (family == AF_INET || family == AF_INET6) return true;
  }
  return false;
}

bool LinuxSystem_IsNetworkConnected() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  const bool connected = LinuxSystem_AnyInterfaceConnected(interfaces);
  freeifaddrs(interfaces);
  return connected;
}
