#include "Files/OS/OS_Variables.h"

#include <sys/utsname.h>

#include <cstdio>

#include "Files/Code/RValue.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace {

// os_windows: the games this runner plays were built for it.
constexpr double kOsType = 0.0;
constexpr double kOsDevice = -1.0;
constexpr double kOsBrowserNone = -1.0;

bool GetOsType(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, OS_GetType());
  return true;
}
bool GetOsDevice(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, kOsDevice);
  return true;
}
bool GetOsVersion(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, OS_GetVersion());
  return true;
}
bool GetOsBrowser(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, kOsBrowserNone);
  return true;
}
bool GetBrowserWidth(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, GR_GetSurfaceWidth());
  return true;
}
bool GetBrowserHeight(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, GR_GetSurfaceHeight());
  return true;
}

}  // namespace

double OS_GetType() { return kOsType; }

double OS_GetVersion() {
  utsname name{};
  if (uname(&name) != 0) return -1.0;
  int major = 0;
  int minor = 0;
  if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return -1.0;
  return major * 65536.0 + minor;
}

void OS_RegisterVariables() {
  Variable_BuiltIn_Add("os_type", GetOsType, nullptr);
  Variable_BuiltIn_Add("os_device", GetOsDevice, nullptr);
  Variable_BuiltIn_Add("os_version", GetOsVersion, nullptr);
  Variable_BuiltIn_Add("os_browser", GetOsBrowser, nullptr);
  Variable_BuiltIn_Add("browser_width", GetBrowserWidth, nullptr);
  Variable_BuiltIn_Add("browser_height", GetBrowserHeight, nullptr);
}
