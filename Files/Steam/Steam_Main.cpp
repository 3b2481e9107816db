// Loading the client library, start-up, the step's service and shutdown.
#include "Files/Steam/Steam_Main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Steam/Steam_Modules.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Timing.h"
#include "Linux/Linux_Library.h"
#include "Linux/Linux_Paths.h"

// Brings the client library up and down and passes every call to it through the table s_entry.
// Steam_Init opens the library, fills that table by name, then StartApi acquires the interfaces
// and starts the feature modules; only after that does g_bSteamInitialised let Steam_Update run
// callbacks and store statistics. Shutdown goes the other way: modules first, then the API, then
// the library. Pending calls are CSteamCallResult records that link themselves into one list, so
// that closing the library can free those still waiting.
bool g_bSteamInitialised = false;

namespace {

// Null means closed. UnloadSteamLib leaves the old handle in place, so each caller sets this to
// null straight after.
void* s_library = nullptr;
// Points at string literals, so nothing is freed; Steam_Init prints it when a start fails.
const char* s_errorText = nullptr;
// Set by WriteAppIdFile alone, so a game whose app id is 0 never loads the library.
bool s_enabled = false;
// Set by a failed start; later Steam_Init calls then return at once until Steam_Reset clears it.
bool s_failed = false;
bool s_lookupFailed = false;
SteamEntryPoints s_entry{};
SteamInterfaces s_interfaces;
std::string s_programFolder;  // empty: the program's own

// The entry points' names, in lookup order, with their slots.
struct CEntryName {
  const char* name;
  // Address of a member of s_entry, through which the lookup writes. It stays valid because
  // s_entry is static and is reset by assignment in place.
  void** slot;
};
const CEntryName kEntryNames[] = {
    {"SteamAPI_Init", reinterpret_cast<void**>(&s_entry.init)},
    {"SteamAPI_InitSafe", reinterpret_cast<void**>(&s_entry.initSafe)},
    {"SteamClient", reinterpret_cast<void**>(&s_entry.client)},
    {"SteamAPI_RunCallbacks", reinterpret_cast<void**>(&s_entry.runCallbacks)},
    {"SteamAPI_Shutdown", reinterpret_cast<void**>(&s_entry.shutdown)},
    {"SteamAPI_GetHSteamUser", reinterpret_cast<void**>(&s_entry.getUser)},
    {"SteamAPI_GetHSteamPipe", reinterpret_cast<void**>(&s_entry.getPipe)},
    {"SteamAPI_RegisterCallback", reinterpret_cast<void**>(&s_entry.registerCallback)},
    {"SteamAPI_UnregisterCallback", reinterpret_cast<void**>(&s_entry.unregisterCallback)},
    {"SteamAPI_RegisterCallResult", reinterpret_cast<void**>(&s_entry.registerCallResult)},
    {"SteamAPI_UnregisterCallResult", reinterpret_cast<void**>(&s_entry.unregisterCallResult)},
};

// The program's folder without its trailing separator.
std::string ProgramFolder() {
  // Stopping at one character keeps the root folder: "/opt/game/" becomes "/opt/game", while "/"
  // stays as it is.
  std::string folder = s_programFolder.empty() ? GetExecutableFolder() : s_programFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The Steam library reads steam_appid.txt to learn the app id when the game was not launched by
// the client, so this must run before SteamAPI_InitSafe.
void WriteAppIdFile(uint32_t appId) {
  char path[1024];
  std::snprintf(path, sizeof path, "%s/steam_appid.txt", ProgramFolder().c_str());
  g_DebugConsole->Output("steamfile:%s\n", path);
  // Set before the file is opened, so a folder that can't be written to does not stop the
  // start-up.
  s_enabled = true;
  std::FILE* file = File_OpenUTF8(path, "wb");
  if (!file) {
    g_DebugConsole->Output("Failed to open %s\n", path);
    return;
  }
  std::fprintf(file, "%d", static_cast<int>(appId));
  std::fclose(file);
}

// Can fail only at SteamAPI_InitSafe, before any module has started, so a false answer leaves no
// module to shut down.
bool StartApi() {
  g_DebugConsole->Output("Steam - SteamAPI_InitSafe\n");
  if (!s_entry.initSafe()) {
    g_DebugConsole->Output("SteamAPI_InitSafe() failed\n");
    s_errorText = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
    return false;
  }
  s_interfaces = SteamInterfaces{};
  // A partial set does not stop the start-up. Interfaces that were not reached stay null, which is
  // why users test the pointer first, as Steam_Update does with userStats.
  s_interfaces.Acquire();
  g_DebugConsole->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
  if (ISteamClient* client = s_entry.client()) client->SetWarningMessageHook(Steam_WarningMessageHook);
  g_DebugConsole->Output("Steam - Steam_UserStats_Init()\n");
  Steam_UserStats_Init();
  g_DebugConsole->Output("Steam - Steam_RemoteStorage_Init()\n");
  Steam_RemoteStorage_Init();
  g_DebugConsole->Output("Steam - Steam_Screenshots_Init()\n");
  Steam_Screenshots_Init();
  g_DebugConsole->Output("Steam - Steam_Friends_Init()\n");
  Steam_Friends_Init();
  g_DebugConsole->Output("Steam - Steam_UGC_Init()\n");
  Steam_UGC_Init();
  g_bSteamInitialised = true;
  g_DebugConsole->Output("g_bSteamInitialised being set to true");
  return true;
}

// Must run before UnloadSteamLib: a module that owns a call record, as remote storage does, has to
// delete it before FreeAll would.
void ShutdownModules() {
  Steam_UserStats_Shutdown();
  Steam_RemoteStorage_Shutdown();
  Steam_Screenshots_Shutdown();
  Steam_Friends_Shutdown();
  Steam_UGC_Shutdown();
}

}  // namespace

bool SteamInterfaces::Acquire() {
  ISteamClient* c = s_entry.client ? s_entry.client() : nullptr;
  if (!c) return false;
  // The user and pipe handles exist only after SteamAPI_InitSafe has succeeded.
  const HSteamUser u = s_entry.getUser();
  const HSteamPipe p = s_entry.getPipe();
  // Each step stores its pointer and answers whether it was obtained.
  auto got = [](auto*& field, auto* pointer) { return (field = pointer) != nullptr; };
  // The && chain ends at the first null. If the controller interface is missing, the twelve before
  // it are set, controller is null, and ugc to video keep what they held, which is null because
  // StartApi cleared the struct.
  return got(user, c->GetISteamUser(u, p, "SteamUser018")) &&
         got(friends, c->GetISteamFriends(u, p, "SteamFriends015")) &&
         got(utils, c->GetISteamUtils(p, "SteamUtils007")) &&
         got(matchmaking, c->GetISteamMatchmaking(u, p, "SteamMatchMaking009")) &&
         got(matchmakingServers, c->GetISteamMatchmakingServers(u, p, "SteamMatchMakingServers002")) &&
         got(userStats, c->GetISteamUserStats(u, p, "STEAMUSERSTATS_INTERFACE_VERSION011")) &&
         got(apps, c->GetISteamApps(u, p, "STEAMAPPS_INTERFACE_VERSION007")) &&
         got(networking, c->GetISteamNetworking(u, p, "SteamNetworking005")) &&
         got(remoteStorage, c->GetISteamRemoteStorage(u, p, "STEAMREMOTESTORAGE_INTERFACE_VERSION013")) &&
         got(screenshots, c->GetISteamScreenshots(u, p, "STEAMSCREENSHOTS_INTERFACE_VERSION002")) &&
         got(http, c->GetISteamHTTP(u, p, "STEAMHTTP_INTERFACE_VERSION002")) &&
         got(unifiedMessages, c->GetISteamUnifiedMessages(u, p, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001")) &&
         got(controller, c->GetISteamController(u, p, "SteamController003")) &&
         got(ugc, c->GetISteamUGC(u, p, "STEAMUGC_INTERFACE_VERSION007")) &&
         got(appList, c->GetISteamAppList(u, p, "STEAMAPPLIST_INTERFACE_VERSION001")) &&
         got(music, c->GetISteamMusic(u, p, "STEAMMUSIC_INTERFACE_VERSION001")) &&
         got(musicRemote, c->GetISteamMusicRemote(u, p, "STEAMMUSICREMOTE_INTERFACE_VERSION001")) &&
         got(htmlSurface, c->GetISteamHTMLSurface(u, p, "STEAMHTMLSURFACE_INTERFACE_VERSION_003")) &&
         got(inventory, c->GetISteamInventory(u, p, "STEAMINVENTORY_INTERFACE_V001")) &&
         got(video, c->GetISteamVideo(u, p, "STEAMVIDEO_INTERFACE_V001"));
}

bool Steam_ResolveEntryPoints() {
  for (const CEntryName& entry : kEntryNames) {
    *entry.slot = LinuxLibrary_Find(s_library, entry.name);
    // A missing name does not end the loop, so the log lists all the missing names from one run.
    if (!*entry.slot) {
      g_DebugConsole->Output("ERROR: Failed to find function %s error %s\n", entry.name, LinuxLibrary_Error());
      s_lookupFailed = true;
    }
  }
  return !s_lookupFailed;
}

// A copy beside the program wins; if it exists but will not open, the system's search is still
// tried. When a name is missing the library is left open, and Steam_Init closes it.
bool LoadSteamLib() {
  const std::string besideProgram = ProgramFolder() + "/" + STEAM_LIBRARY_NAME;
  if (FileExists(besideProgram.c_str())) s_library = LinuxLibrary_Open(besideProgram.c_str());
  // A bare name goes to the system's search, which never looks in the working folder.
  if (!s_library) s_library = LinuxLibrary_Open(STEAM_LIBRARY_NAME);
  if (!s_library) {
    g_DebugConsole->Output("ERROR: Failed to load %s error %s\n", STEAM_LIBRARY_NAME, LinuxLibrary_Error());
    s_errorText = "Error loading libsteam_api.so";
    return false;
  }
  const bool resolved = Steam_ResolveEntryPoints();
  if (!resolved) s_errorText = "Failed to find steam api functions";
  return resolved;
}

// The records go first because their destructors unregister through the library, which must still
// be open then.
void UnloadSteamLib() {
  CSteamCallResult::FreeAll();  // no record can run once the library is gone
  if (s_library) LinuxLibrary_Close(s_library);
}

void Steam_Init() {
  if (g_bSteamInitialised || s_failed) {
    g_DebugConsole->Output("Steam already initialised\n");
    return;
  }
  // With app id 0 and nothing enabled, the function returns without marking a failure, so a later
  // call with a real id can still start Steam.
  const uint32_t appId = g_GeneralInfo.steamAppId;
  if (appId != 0) WriteAppIdFile(appId);
  if (!s_enabled) return;
  g_DebugConsole->Output("Steam_Init\n");
  bool started = false;
  if (!LoadSteamLib()) {
    g_DebugConsole->Output("Failed LoadSteamLib() call: %s\n", s_errorText ? s_errorText : "");
  } else {
    started = StartApi();
    g_DebugConsole->Output("Steam_Init\n");
    if (started) {
      g_DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
      return;
    }
  }
  s_failed = true;
  if (s_errorText) g_DebugConsole->Output("SteamInit failed: %s\n", s_errorText);
  else g_DebugConsole->Output("SteamInit failed with no msg\n");
  UnloadSteamLib();
  s_library = nullptr;
}

bool Steam_IsInitialised() { return g_bSteamInitialised; }

void Steam_Update() {
  if (!g_bSteamInitialised) return;
  s_entry.runCallbacks();
  if (g_SteamStatsReady && g_SteamStatsChanged && s_interfaces.userStats) {
    g_DebugConsole->Output("StoreStats called\n");
    // A refused store leaves the flag set, so the next step tries again; an accepted one clears it
    // until the next write.
    g_SteamStatsChanged = !s_interfaces.userStats->StoreStats();
  }
}

// The modules release their objects while the API still runs, and the interface pointers are
// emptied at the end because they point into the closed library.
void Steam_Shutdown() {
  if (!g_bSteamInitialised) {
    g_OutputConsole->Output("Not shutting down steam as it is not initialised\n");
    return;
  }
  g_OutputConsole->Output("Steam_Shutdown1\n");
  Steam_UserStats_Shutdown();
  g_OutputConsole->Output("Steam_Shutdown2\n");
  Steam_RemoteStorage_Shutdown();
  g_OutputConsole->Output("Steam_Shutdown3\n");
  Steam_Screenshots_Shutdown();
  g_OutputConsole->Output("Steam_Shutdown4\n");
  Steam_Friends_Shutdown();
  g_OutputConsole->Output("Steam_Shutdown5\n");
  Steam_UGC_Shutdown();
  g_OutputConsole->Output("Steam_Shutdown6\n");
  s_entry.shutdown();
  g_OutputConsole->Output("Steam_Shutdown7\n");
  g_bSteamInitialised = false;
  g_OutputConsole->Output("Steam_Shutdown8\n");
  UnloadSteamLib();
  s_library = nullptr;
  s_interfaces = SteamInterfaces{};
  g_OutputConsole->Output("Steam_Shutdown9\n");
  Timing_Sleep(1000000, false);
}

void Steam_WarningMessageHook(int32_t, const char* text) {
  if (text) g_DebugConsole->Write(text);
}

// The struct is emptied in place on shutdown, so callers should read a pointer from it when needed
// rather than keep a copy.
SteamInterfaces& Steam_Interfaces() { return s_interfaces; }
const SteamEntryPoints& Steam_Entry() { return s_entry; }

void Steam_SetProgramFolder(const char* folder) { s_programFolder = folder ? folder : ""; }

// The folder given to Steam_SetProgramFolder is kept; the rest of the start-up state returns to
// its initial values.
void Steam_Reset() {
  if (g_bSteamInitialised) ShutdownModules();
  g_bSteamInitialised = false;
  UnloadSteamLib();
  s_library = nullptr;
  s_errorText = nullptr;
  s_enabled = s_failed = s_lookupFailed = false;
  s_entry = SteamEntryPoints{};
  s_interfaces = SteamInterfaces{};
}

// Every call into the library from here on first asks whether it is open:
// the entry points stay in their table after it closed.
void Steam_RegisterCallback(CSteamCallbackBase* callback) {
  if (s_library && s_entry.registerCallback) s_entry.registerCallback(callback, callback->m_callbackId);
}

void Steam_UnregisterCallback(CSteamCallbackBase* callback) {
  if (s_library && callback && callback->IsRegistered() && s_entry.unregisterCallback)
    s_entry.unregisterCallback(callback);
}

// ---- call results ----

namespace {
// Head of a doubly linked list, newest first, of every existing record, armed or not.
CSteamCallResult* s_liveCalls = nullptr;
}

CSteamCallResult::CSteamCallResult(int32_t callbackId) : CSteamCallbackBase(callbackId) {
  m_nextLive = s_liveCalls;
  if (s_liveCalls) s_liveCalls->m_prevLive = this;
  s_liveCalls = this;
}

// Disarming first means the library holds no pointer to a freed record. A record without a
// predecessor is the head, so s_liveCalls moves on to its successor.
CSteamCallResult::~CSteamCallResult() {
  Disarm();
  if (m_prevLive) m_prevLive->m_nextLive = m_nextLive;
  else s_liveCalls = m_nextLive;
  if (m_nextLive) m_nextLive->m_prevLive = m_prevLive;
}

// Handle 0 means not armed, so a second call does nothing. The handle is cleared even when the
// library is closed.
void CSteamCallResult::Disarm() {
  if (m_call != 0 && s_library && s_entry.unregisterCallResult) s_entry.unregisterCallResult(this, m_call);
  m_call = 0;
}

// May delete the record, so it must come from new, and the caller must not touch the pointer
// afterwards.
void CSteamCallResult::Arm(SteamAPICall_t call) {
  Disarm();
  if (call == 0 || !s_library || !s_entry.registerCallResult) {
    delete this;  // it would never run
    return;
  }
  m_call = call;
  s_entry.registerCallResult(this, call);
}

// Nothing is touched after Handle answers false. A Handle that re-arms must therefore answer
// false: Arm may already have freed the record, and true would delete it twice.
void CSteamCallResult::Run(void* result, bool ioFailure, SteamAPICall_t) {
  if (Handle(result, ioFailure)) delete this;
}

// Ends because each destructor unlinks the head. A pointer kept elsewhere to a record dangles
// after this.
void CSteamCallResult::FreeAll() {
  while (s_liveCalls) delete s_liveCalls;
}

// ---- shared helpers ----

uint32_t Steam_AppId() { return s_interfaces.utils ? s_interfaces.utils->GetAppID() : 0; }

bool Steam_LoggedOn() { return s_interfaces.user && s_interfaces.user->BLoggedOn(); }

int32_t Steam_NextRequestId() {
  // Reading and raising the shared counter must be one step, or two requests could get the same
  // id. A counter at 7 answers 7 and is left at 8.
  MutexLock hold(*Http_GetMutex());
  return g_AsyncRequestId++;
}

void Steam_PostEvent(int32_t map) { AsyncEvent_Post(map, STEAM_ASYNC_EVENT); }
