#include "Files/Runner/Core/Runner_State.h"

#include "Files/Debug/InputQuery.h"
#include "Files/Support/Thread.h"
#include "Files/Debug/Profiler/Profiler.h"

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
}  // namespace

void Runner_ResetSwitches() {
  g_DataVersion2 = g_BytecodeV15 = g_ScriptObjectMode = g_SteamEnabled = g_Headless = false;
  g_SleepMargin = kDefaultSleepMargin;
}

void ProcessMessages() {
  if (!Thread_IsMainThread()) return;
  QZ_PROFILE(PROFILE_SECTION, PROFILE_ProcessMessages);
  DialogAsync_Poll();  // an open dialog's answer arrives with the messages
  if (s_pump) s_pump();
}

void ProcessMessages_SetPump(void (*pump)()) { s_pump = pump; }
