#include "Files/OS/OS_Services.h"

#include <mutex>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/OS/OS_AchievementCache.h"
#include "Files/Support/Mutex.h"

namespace {
bool s_pauseRequested = false;
bool s_paused = false;
bool s_achievementsAvailable = false;

std::once_flag s_callbackOnce;
Mutex* s_callbackMutex = nullptr;

// The platform's hook at the start of every step: nothing to do here.
void StepHook() {}

void StepPause() {
  if (s_pauseRequested) {
    s_pauseRequested = false;
    s_paused = true;
    g_DebugConsole->Write("Pause event has been registered for this frame\n");
  } else if (s_paused) {
    s_paused = false;
    g_DebugConsole->Write("Pause event has been unregistered\n");
  }
}
}  // namespace

void PauseEvent_Request() { s_pauseRequested = true; }
bool OS_IsPaused() { return s_paused; }

bool Achievements_IsAvailable() { return s_achievementsAvailable; }
void Achievements_SetAvailable(bool available) { s_achievementsAvailable = available; }

void PlatformServices_Step() {
  StepHook();
  StepPause();
  AchievementCache_Step(s_achievementsAvailable);
}

Mutex* PlatformServices_GetCallbackMutex() {
  std::call_once(s_callbackOnce, [] { s_callbackMutex = new Mutex("comsvrscallbacks"); });
  return s_callbackMutex;
}

void PlatformServices_Init() {
  AchievementCache_GetMutex();
  PlatformServices_GetCallbackMutex();
  AchievementCache_Load();
  s_achievementsAvailable = false;
}

void PlatformServices_Reset() {
  s_pauseRequested = s_paused = s_achievementsAvailable = false;
}
