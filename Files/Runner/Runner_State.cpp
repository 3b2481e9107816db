/*
 * Holds the runner's process-wide switches, the message pump callback and the pairs of builtins
 * that release mode swaps by name.
 */
#include "Files/Runner/Runner_State.h"

#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Support/Thread.h"

namespace {
constexpr int kDefaultSleepMargin = 10;
}  // namespace

bool g_DataVersion2 = false;
bool g_BytecodeV15 = false;
bool g_ScriptObjectMode = false;
int g_SleepMargin = kDefaultSleepMargin;
bool g_SteamEnabled = false;
bool g_Headless = false;
bool g_GameRunning = false;
bool g_QuitRequested = false;
bool g_RestartRequested = false;

namespace {
void (*s_pump)() = nullptr;

struct CReleasePair {
  const char* name;
  ReleaseModeBuiltin checked;
  ReleaseModeBuiltin unchecked;
};
std::vector<CReleasePair> s_releasePairs;
bool s_releaseMode = false;
}  // namespace

// The running, quit and restart flags and the release mode keep their values.
void Runner_ResetSwitches() {
  g_DataVersion2 = g_BytecodeV15 = g_ScriptObjectMode = g_SteamEnabled = g_Headless = false;
  g_SleepMargin = kDefaultSleepMargin;
}

void ReleaseMode_AddPair(const char* name, ReleaseModeBuiltin checked, ReleaseModeBuiltin unchecked) {
  s_releasePairs.push_back({name, checked, unchecked});
}

// Pairs have to be added before this call: one added later is switched only by the next call.
void SetReleaseMode(bool release) {
  s_releaseMode = release;
  for (const CReleasePair& pair : s_releasePairs) Function_Replace(pair.name, release ? pair.unchecked : pair.checked);
}

bool GetReleaseMode() { return s_releaseMode; }

void ProcessMessages() {
  // Off the main thread, or before a pump is set, the call does nothing.
  if (!Thread_IsMainThread() || !s_pump) return;
  s_pump();
}

void ProcessMessages_SetPump(void (*pump)()) { s_pump = pump; }
