// URL opening and the operating-system queries, the timer and the small
// fixed answers of compiled code and extension stubs.
#include <cctype>
#include <cstring>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/IO/IO_File.h"
#include "Files/OS/OS_Device.h"
#include "Files/OS/OS_Queries.h"
#include "Files/OS/OS_Services.h"
#include "Files/OS/OS_URL.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Code/Code_ReleaseMode.h"
#include "Files/Support/Timing.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Longest id in characters; the buffer in F_OsGetInfo adds one byte for the terminator.
constexpr size_t kUdidLimit = 2047;

// The schemes handed to the opener: the desktop would pass any other to
// whichever program claims it.
constexpr const char* kOpenedSchemes[] = {"http", "https", "mailto"};

// Only text is lowered, so prefix must already be lower case. A text shorter than prefix stops at
// its terminator, which differs from the prefix character there, so nothing past its end is read.
// The unsigned char cast keeps bytes above 127 valid for tolower.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

bool IsOpenedScheme(const char* url) {
  const char* colon = std::strchr(url, ':');
  if (!colon) return false;
  const std::string scheme(url, static_cast<size_t>(colon - url));
  for (const char* allowed : kOpenedSchemes) {
    // Equal length is required because the helper compares prefixes only: without it "httpx:"
    // would pass as "http". "HTTP:" passes.
    if (scheme.size() != std::strlen(allowed)) continue;
    if (StartsWithNoCase(scheme.c_str(), allowed)) return true;
  }
  return false;
}

// The file URL of an absolute path: every byte but the unreserved ones and
// "/" percent-encoded.
std::string FileURL(const char* path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char* p = path; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // strchr would also match a zero byte, but the loop ends before one gets here.
    if (std::isalnum(c) || std::strchr("-._~/", c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// A saved or included file, opened by its file URL.
void OpenFile(RValue& result, const char* name) {
  char path[FILE_BUILTIN_PATH_CAPACITY] = "";
  // The save area is tried first; path holds a usable value only once one of the two sides has
  // resolved.
  if (!(File_ExistsInSaveArea(name) && File_ResolveSavePath(path, FILE_BUILTIN_PATH_CAPACITY, name)) &&
      !(File_ExistsAtReadPath(name) && File_ResolveReadPath(path, FILE_BUILTIN_PATH_CAPACITY, name))) {
    RuntimeError_Show(
        "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.");
    return;
  }
  char* absolute = File_MakeAbsolute(path);
  RValue_SetReal(&result, OS_LaunchURL(FileURL(absolute).c_str()));
  MemoryManager_Free(absolute);
}

void OpenURL(RValue& result, int argc, RValue* args, int count) {
  // This 1 remains the answer on each path that does not reach an opener, a refused scheme
  // included.
  RValue_SetReal(&result, 1);
  // The three builtins share this body and differ only in count; arguments after the first are
  // counted but not used.
  if (argc != count) return RuntimeError_Show("Illegal argument count");
  if (RValue_Kind(&args[0]) != RVK_STRING) return RuntimeError_Show("Illegal argument type");
  const char* text = Arg_GetString(args, 0);
  const char* colon = std::strchr(text, ':');
  // No colon means a file name, and a colon at index 1 is taken as a drive letter, as in
  // "C:\a.txt". A colon at index 0 goes on to the scheme test, where the empty scheme is refused.
  if (!colon || colon - text == 1) return OpenFile(result, text);
  // Tested ahead of the scheme list so that file URLs raise their own error instead of just the
  // console line below.
  if (StartsWithNoCase(text, "file:/")) return RuntimeError_Show("file URI protocol not support.");
  if (!IsOpenedScheme(text)) {
    g_DebugConsole->Output("OpenURL: only http, https and mailto URLs are opened: %s\n", text);
    return;
  }
  // The text is passed on as the script wrote it; no percent-encoding is applied on this path.
  RValue_SetReal(&result, OS_OpenURL(text));
}

QZ_BUILTIN(F_UrlOpen) { OpenURL(result, argc, args, 1); }
QZ_BUILTIN(F_UrlOpenExt) { OpenURL(result, argc, args, 2); }
QZ_BUILTIN(F_UrlOpenFull) { OpenURL(result, argc, args, 3); }
QZ_BUILTIN(F_UrlGetDomain) { RValue_SetString(&result, "localhost"); }

QZ_BUILTIN(F_OsGetInfo) {
  const int32_t map = OS_CreateInfoMap();
  char id[kUdidLimit + 1];
  OS_GetMachineGuid(id, sizeof id);
  // The query reports a missing id as this text, so the key is left out of the map instead of
  // holding the marker. Scripts must allow for "udid" being absent.
  if (std::strcmp(id, "NOT SUPPORTED") != 0) DSMap_AddStringLocked(map, "udid", id);
  DSMap_AddRealLocked(map, "is64bit", 0);
  RValue_SetReal(&result, map);
}

// configName may be null, in which case the script gets an empty string.
QZ_BUILTIN(F_OsGetConfig) { RValue_SetString(&result, g_GeneralInfo.configName ? g_GeneralInfo.configName : ""); }
QZ_BUILTIN(F_OsGetLanguage) { RValue_SetString(&result, OS_GetLanguage()); }

QZ_BUILTIN(F_OsGetRegion) {
  char* region = OS_GetRegion();
  RValue_SetString(&result, region);
  // The region string is owned here and may be released only after the result has been set from
  // it.
  QZ_FREE(region);
}

QZ_BUILTIN(F_OsIsNetworkConnected) { RValue_SetReal(&result, OS_IsNetworkConnected() ? 1 : 0); }
QZ_BUILTIN(F_OsIsPaused) { RValue_SetReal(&result, OS_IsPaused() ? 1 : 0); }
QZ_BUILTIN(F_WindowHasFocus) { RValue_SetReal(&result, Window_HasFocus() ? 1 : 0); }
// A double holds whole microseconds exactly up to 2^53, so the conversion loses nothing in any
// realistic run.
QZ_BUILTIN(F_GetTimer) { RValue_SetReal(&result, static_cast<double>(Timing_GetMicroseconds())); }
QZ_BUILTIN(F_CodeIsCompiled) { RValue_SetReal(&result, 1); }
QZ_BUILTIN(F_ExtensionStubReal) { RValue_SetReal(&result, 0); }
QZ_BUILTIN(F_ExtensionStubString) { RValue_SetString(&result, ""); }
// A true argument (0.5 and up) asks for release mode: the unchecked forms.
// Below 0.5 the checks are back.
QZ_BUILTIN(F_ReleaseMode) { SetReleaseMode(!(Arg_GetReal(args, 0) < 0.5)); }

// Rows that share a function are alternative names for one builtin; a change to the body changes
// both.
const CBuiltinDef kSystemRows[] = {
    {"url_open", F_UrlOpen, 1},
    {"Kivo_OpenURL", F_UrlOpen, 1},
    {"url_open_ext", F_UrlOpenExt, 2},
    {"Kivo_OpenURL_ext", F_UrlOpenExt, 2},
    {"url_open_full", F_UrlOpenFull, 3},
    {"Kivo_OpenURL_full", F_UrlOpenFull, 3},
    {"url_get_domain", F_UrlGetDomain, 1},
    {"os_get_info", F_OsGetInfo, 0},
    {"os_get_config", F_OsGetConfig, 0},
    {"Kivo_GetConfig", F_OsGetConfig, 0},
    {"os_get_language", F_OsGetLanguage, 0},
    {"os_get_region", F_OsGetRegion, 0},
    {"os_is_network_connected", F_OsIsNetworkConnected, 0},
    {"os_is_paused", F_OsIsPaused, 0},
    {"window_has_focus", F_WindowHasFocus, 0},
    {"get_timer", F_GetTimer, 0},
    {"Kivo_GetTimer", F_GetTimer, 0},
    {"code_is_compiled", F_CodeIsCompiled, 0},
    {"extension_stubfunc_real", F_ExtensionStubReal, 0},
    {"extension_stubfunc_string", F_ExtensionStubString, 0},
    {"vrs_release_mode", F_ReleaseMode, 1},
};

}  // namespace

CBuiltinGroup KivoBuiltins_System() { return Function_MakeGroup(kSystemRows); }
