// The overlay, screenshots handed to the client, and what Steam knows of the
// user and the application.
#include <cstdio>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Steam/Steam_Builtins.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Steam/Steam_Modules.h"

namespace {

// The overlay's dialog names by the script's overlay constant.
const char* const kOverlayDialogs[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                       "Achievements"};

// Remembers that the player asked for a screenshot until a script polls for it. The callback
// member is built with a pointer to the object, so the object stays at one heap address until
// Release.
class ScreenshotCallbacks {
 public:
  ScreenshotCallbacks() : m_callback(2302, this, &ScreenshotCallbacks::OnScreenshotRequested) {}
  void OnScreenshotRequested(const ScreenshotRequested_t*) { m_requested = true; }
  CSteamCallback<ScreenshotCallbacks, ScreenshotRequested_t> m_callback;
  // Two requests before the next poll count as one, since this is a flag and not a counter.
  bool m_requested = false;
};

class CSteamFriendsCallbacks {
 public:
  CSteamFriendsCallbacks() : m_callback(331, this, &CSteamFriendsCallbacks::OnGameOverlayActivated) {}
  void OnGameOverlayActivated(const GameOverlayActivated_t* r) {
    m_active = r->active != 0;
    g_DebugConsole->Output(m_active ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
  }
  CSteamCallback<CSteamFriendsCallbacks, GameOverlayActivated_t> m_callback;
  // Holds the state from the last overlay callback, so it reads false until the first one arrives.
  bool m_active = false;
};

// Null before Init and after Shutdown; the builtins that read either pointer test it first.
ScreenshotCallbacks* s_screenshots = nullptr;
CSteamFriendsCallbacks* s_friends = nullptr;

ISteamFriends* Friends() { return Steam_Interfaces().friends; }

// Works for both listener classes because each names its member m_callback, and takes the pointer
// by reference so that the global itself is cleared.
template <class T>
void Release(T*& object) {
  // The callback sits inside the object, so it has to be unregistered before the memory goes.
  if (object) Steam_UnregisterCallback(&object->m_callback);
  delete object;
  object = nullptr;
}

}  // namespace

void Steam_Screenshots_Init() {
  s_screenshots = new ScreenshotCallbacks;
  Steam_RegisterCallback(&s_screenshots->m_callback);
  // With the hook on, Steam leaves the capture to the game and sends the request callback instead,
  // so the listener is registered first.
  if (ISteamScreenshots* screenshots = Steam_Interfaces().screenshots) screenshots->HookScreenshots(true);
}

void Steam_Screenshots_Shutdown() { Release(s_screenshots); }

void Steam_Friends_Init() {
  s_friends = new CSteamFriendsCallbacks;
  Steam_RegisterCallback(&s_friends->m_callback);
}

void Steam_Friends_Shutdown() { Release(s_friends); }

// Converts its argument before asking whether Steam runs.
QZ_BUILTIN(F_steam_activate_overlay) {
  // A negative constant wraps to a huge value, -1 to 4294967295, and so fails the single upper
  // bound test below.
  const uint32_t index = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  // This row is registered without the guard, so the test for Steam is made here; -1 means Steam
  // is not running, 0 a bad index or no friends interface.
  if (!Steam_IsInitialised()) return RValue_SetReal(&result, -1);
  ISteamFriends* friends = Friends();
  if (index > 5 || !friends) return RValue_SetReal(&result, 0);
  friends->ActivateGameOverlay(kOverlayDialogs[index]);
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_steam_activate_overlay_browser) {
  const char* url = Arg_GetString(args, 0);
  if (!Friends()) return RValue_SetReal(&result, 0);
  Friends()->ActivateGameOverlayToWebPage(url);
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_steam_activate_overlay_store) {
  const uint32_t app = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  if (!Friends()) return RValue_SetReal(&result, 0);
  Friends()->ActivateGameOverlayToStore(app, 0);
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_steam_activate_overlay_user) {
  const char* dialog = Arg_GetString(args, 0);
  const uint64_t steamId = static_cast<uint64_t>(Arg_GetInt64(args, 1));
  if (!Friends()) return RValue_SetReal(&result, 0);
  Friends()->ActivateGameOverlayToUser(dialog, steamId);
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_steam_is_overlay_enabled) {
  ISteamUtils* utils = Steam_Interfaces().utils;
  RValue_SetReal(&result, utils && utils->IsOverlayEnabled() ? 1 : 0);
}

QZ_BUILTIN(F_steam_is_overlay_activated) { RValue_SetReal(&result, s_friends && s_friends->m_active ? 1 : 0); }

QZ_BUILTIN(F_steam_get_persona_name) {
  const char* name = Friends() ? Friends()->GetPersonaName() : "Unknown";
  RValue_SetString(&result, name ? name : "");
}

QZ_BUILTIN(F_steam_get_user_persona_name) {
  const uint64_t steamId = static_cast<uint64_t>(Arg_GetInt64(args, 0));
  ISteamFriends* friends = Friends();
  if (!friends) return RValue_SetReal(&result, 0);
  if (friends->RequestUserInformation(steamId, true)) return RValue_SetReal(&result, Steam_NextRequestId());
  // Reached when Steam already holds this user's details, so the name is at hand and the event is
  // posted right here.
  const char* name = friends->GetFriendPersonaName(steamId);
  // Taken once, so that the event's id and the value handed to the script agree.
  const int32_t id = Steam_NextRequestId();
  const int32_t map = DSMap_Create();
  DSMap_AddString(map, "event_type", "user_persona_name");
  DSMap_AddReal(map, "id", id);
  DSMap_AddString(map, "persona_name", name ? name : "");
  DSMap_AddInt64(map, "steamid", static_cast<int64_t>(steamId));
  Steam_PostEvent(map);
  RValue_SetReal(&result, id);
}

QZ_BUILTIN(F_steam_get_user_steam_id) {
  ISteamUser* user = Steam_Interfaces().user;
  // Kept as a 64-bit integer because a double holds whole numbers exactly only up to 2^53, and
  // Steam IDs are larger.
  RValue_SetInt64(&result, user ? static_cast<int64_t>(user->GetSteamID()) : -1);
}

QZ_BUILTIN(F_steam_get_user_account_id) {
  ISteamUser* user = Steam_Interfaces().user;
  RValue_SetReal(&result, user ? static_cast<uint32_t>(user->GetSteamID()) : -1);
}

QZ_BUILTIN(F_steam_is_user_logged_on) { RValue_SetReal(&result, Steam_LoggedOn() ? 1 : 0); }

QZ_BUILTIN(F_steam_get_app_id) { RValue_SetReal(&result, Steam_AppId()); }

QZ_BUILTIN(F_steam_current_game_language) {
  ISteamApps* apps = Steam_Interfaces().apps;
  const char* text = apps ? apps->GetCurrentGameLanguage() : nullptr;
  RValue_SetString(&result, text ? text : "");
}

QZ_BUILTIN(F_steam_available_languages) {
  ISteamApps* apps = Steam_Interfaces().apps;
  const char* text = apps ? apps->GetAvailableGameLanguages() : nullptr;
  RValue_SetString(&result, text ? text : "");
}

QZ_BUILTIN(F_steam_is_screenshot_requested) {
  const bool requested = s_screenshots && s_screenshots->m_requested;
  // Reading the flag uses it up, so one request is reported to one poll.
  if (requested) s_screenshots->m_requested = false;
  RValue_SetReal(&result, requested ? 1 : 0);
}

QZ_BUILTIN(F_steam_send_screenshot) {
  const char* name = Arg_GetString(args, 0);
  const int32_t width = Arg_GetInt32(args, 1);
  const int32_t height = Arg_GetInt32(args, 2);
  ISteamScreenshots* screenshots = Steam_Interfaces().screenshots;
  if (!screenshots) return RValue_SetReal(&result, -1);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // A file in the save area wins over one of the same name on the read path, and path is filled by
  // whichever side has it.
  const bool found = (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, sizeof path, name)) ||
                     (File_ExistsAtReadPath(name) && File_ResolveReadPath(path, sizeof path, name));
  if (!found) {
    g_DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
    return RValue_SetReal(&result, -1);
  }
  // The null thumbnail leaves Steam to make its own. Width and height come straight from the
  // script, and the result is Steam's screenshot handle.
  RValue_SetReal(&result, screenshots->AddScreenshotToLibrary(path, nullptr, width, height));
}
