// The Steam layer: the client library loaded at run time
// ("libsteam_api.so", beside the program or by the system's search), its
// entry points and interfaces, start-up during builtin registration, the
// per-step service and the shutdown; the mechanism every feature module
// uses for callbacks, call results, request ids and events. A game runs
// unchanged when the library or the client is missing: every builtin then
// answers as not initialised.
#pragma once

#include <cstdint>

#include "Files/Steam/Steam_Api.h"

// The twenty interface pointers, empty until acquired.
struct SteamInterfaces {
  ISteamUser* user = nullptr;
  ISteamFriends* friends = nullptr;
  ISteamUtils* utils = nullptr;
  ISteamUnused* matchmaking = nullptr;
  ISteamUserStats* userStats = nullptr;
  ISteamApps* apps = nullptr;
  ISteamUnused* matchmakingServers = nullptr;
  ISteamUnused* networking = nullptr;
  ISteamRemoteStorage* remoteStorage = nullptr;
  ISteamScreenshots* screenshots = nullptr;
  ISteamUnused* http = nullptr;
  ISteamUnused* unifiedMessages = nullptr;
  ISteamUnused* controller = nullptr;
  ISteamUGC* ugc = nullptr;
  ISteamUnused* appList = nullptr;
  ISteamUnused* music = nullptr;
  ISteamUnused* musicRemote = nullptr;
  ISteamUnused* htmlSurface = nullptr;
  ISteamUnused* inventory = nullptr;
  ISteamUnused* video = nullptr;

  // In table order; stops at the first the client lacks (the later stay
  // empty). True when all twenty were obtained.
  bool Acquire();
};

// The entry points, in lookup order.
struct SteamEntryPoints {
  SteamAPI_Init_t init;
  SteamAPI_InitSafe_t initSafe;
  SteamClient_t client;
  SteamAPI_RunCallbacks_t runCallbacks;
  SteamAPI_Shutdown_t shutdown;
  SteamAPI_GetHSteamUser_t getUser;
  SteamAPI_GetHSteamPipe_t getPipe;
  SteamAPI_RegisterCallback_t registerCallback;
  SteamAPI_UnregisterCallback_t unregisterCallback;
  SteamAPI_RegisterCallResult_t registerCallResult;
  SteamAPI_UnregisterCallResult_t unregisterCallResult;
};

// The library's file name.
inline constexpr const char* STEAM_LIBRARY_NAME = "libsteam_api.so";
// The event number of every Steam result.
inline constexpr int32_t STEAM_ASYNC_EVENT = 69;

extern bool g_bSteamInitialised;

bool LoadSteamLib();
bool Steam_ResolveEntryPoints();
void UnloadSteamLib();
// Start-up, once, after the game's app id is known (g_GeneralInfo).
void Steam_Init();
bool Steam_IsInitialised();
// Runs the callbacks, then stores changed statistics once per step.
void Steam_Update();
// Orderly shutdown; its lines go to the output console.
void Steam_Shutdown();
void Steam_WarningMessageHook(int32_t severity, const char* text);

// The acquired interfaces (empty ones before start-up) and entry points.
SteamInterfaces& Steam_Interfaces();
const SteamEntryPoints& Steam_Entry();

// The folder in place of the program's own, where steam_appid.txt is
// written and the library first looked for (null: the program's; tests).
void Steam_SetProgramFolder(const char* folder);
// Back to the start state: every module's objects and pending calls freed,
// the library closed, the failed flag cleared (tests).
void Steam_Reset();

// Registers a callback object under its id; unregisters it only when the
// library marked it registered.
void Steam_RegisterCallback(CSteamCallbackBase* callback);
void Steam_UnregisterCallback(CSteamCallbackBase* callback);

// A pending asynchronous call: armed with the call's handle, run once by the
// library, then it disarms and frees itself (Finish). A record armed with 0
// can never run and is freed at once.
class CSteamCallResult : public CSteamCallbackBase {
 public:
  explicit CSteamCallResult(int32_t callbackId);
  ~CSteamCallResult() override;
  // Unregisters an earlier handle, then registers the new one.
  void Arm(SteamAPICall_t call);
  void Run(void* result, bool ioFailure, SteamAPICall_t call) final;
  // Every record still pending (freed with the library).
  static void FreeAll();

 protected:
  // Handles the result; answers false to keep the record (re-armed).
  virtual bool Handle(void* result, bool ioFailure) = 0;

 private:
  void Disarm();
  SteamAPICall_t m_call = 0;
  CSteamCallResult* m_nextLive = nullptr;
  CSteamCallResult* m_prevLive = nullptr;
};

// A callback bound to a member of a handler object.
template <class Owner, class Result>
class CSteamCallback : public CSteamCallbackBase {
 public:
  using Handler = void (Owner::*)(const Result*);
  CSteamCallback(int32_t callbackId, Owner* owner, Handler handler)
      : CSteamCallbackBase(callbackId), m_owner(owner), m_handler(handler) {}
  void Run(void* result, bool, SteamAPICall_t) override { (m_owner->*m_handler)(static_cast<const Result*>(result)); }

 private:
  Owner* m_owner;
  Handler m_handler;
};

// This application's id as Steam reports it (0 without the utils interface).
uint32_t Steam_AppId();
// Whether the user is logged on (false without the user interface).
bool Steam_LoggedOn();
// The next asynchronous request id (the counter HTTP requests share).
int32_t Steam_NextRequestId();
// Posts the map as a Steam event.
void Steam_PostEvent(int32_t map);
