#include "Files/OS/OS_Queries.h"

#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/OS/OS_Language.h"
#include "Linux/Linux_System.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Linux/Linux_GPUDevice.h"

namespace {
using AdapterInfoFn = void (*)(GPUAdapterInfo* info);
constinit AdapterInfoFn s_adapterInfo = nullptr;

double DPI(bool horizontal) {
  float x = 0, y = 0;
  if (!LinuxSystem_GetDisplayDPI(&x, &y)) return OS_DEFAULT_DPI;
  return horizontal ? x : y;
}

// The part of a locale name between the language and the codeset or
// modifier ("DK" of "da_DK.UTF-8@euro").
size_t LanguageLength(const char* locale) { return std::strcspn(locale, "_.@"); }

void AddPointer(int32_t map, const char* key, void* pointer) {
  RValue k = RValue_MakeUnset();
  RValue_CreateString(&k, key);
  k.flags = 0;
  RValue v = RValue_MakeUnset();
  RValue_SetPointer(&v, pointer, false);
  DSMap_AddFast(map, &k, &v);
  RValue_Release(&k);
}

}  // namespace

double OS_GetDPIX() { return DPI(true); }
double OS_GetDPIY() { return DPI(false); }
int32_t OS_GetOrientation() { return 0; }
void OS_LockOrientation() {}

const char* OS_LanguageOfLocale(const char* locale) {
  if (!locale) return OS_LANGUAGE_UNKNOWN;
  char code[16];
  const size_t length = LanguageLength(locale);
  if (length == 0 || length >= sizeof code) return OS_LANGUAGE_UNKNOWN;
  for (size_t i = 0; i < length; ++i) {
    const char c = locale[i];
    code[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  code[length] = 0;
  return OS_LanguageCode(code);
}

const char* OS_GetLanguage() { return OS_LanguageOfLocale(LinuxSystem_GetMessagesLocale()); }

char* OS_RegionOfLocale(const char* locale) {
  const char* territory = "";
  size_t length = 0;
  if (locale) {
    const char* at = locale + LanguageLength(locale);
    if (*at == '_') {
      territory = at + 1;
      length = std::strcspn(territory, ".@");
    }
  }
  auto* region = static_cast<char*>(QZ_ALLOC(length + 1));
  std::memcpy(region, territory, length);
  region[length] = 0;
  return region;
}

char* OS_GetRegion() { return OS_RegionOfLocale(LinuxSystem_GetMessagesLocale()); }

bool OS_IsNetworkConnected() { return LinuxSystem_IsNetworkConnected(); }

void OS_SetAdapterInfoQuery(void (*query)(GPUAdapterInfo* info)) { s_adapterInfo = query; }

int32_t OS_CreateInfoMap() {
  GPUAdapterInfo info{};
  if (s_adapterInfo) s_adapterInfo(&info);
  DSLockScope lock;
  const int32_t map = DSMap_Create();
  DSMap_AddStringLocked(map, "video_adapter_description", info.description);
  DSMap_AddRealLocked(map, "video_adapter_vendorid", info.vendorId);
  DSMap_AddRealLocked(map, "video_adapter_deviceid", info.deviceId);
  DSMap_AddRealLocked(map, "video_adapter_subsysid", info.subsystemId);
  DSMap_AddRealLocked(map, "video_adapter_revision", info.revision);
  DSMap_AddRealLocked(map, "video_adapter_dedicatedvideomemory", static_cast<double>(info.dedicatedVideoMemory));
  DSMap_AddRealLocked(map, "video_adapter_dedicatedsystemmemory", static_cast<double>(info.dedicatedSystemMemory));
  DSMap_AddRealLocked(map, "video_adapter_sharedsystemmemory", static_cast<double>(info.sharedSystemMemory));
  AddPointer(map, "video_d3d11_device", info.device);
  AddPointer(map, "video_d3d11_context", info.context);
  AddPointer(map, "video_d3d11_swapchain", info.swapChain);
  return map;
}
