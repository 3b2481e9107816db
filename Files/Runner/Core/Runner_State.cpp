/*
 * Defines the run-wide switches with their start values and resets most of them; the running, quit
 * and restart flags are left as they are.
 */
#include "Files/Runner/Core/Runner_State.h"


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

void Runner_ResetSwitches() {
  g_DataVersion2 = g_BytecodeV15 = g_ScriptObjectMode = g_SteamEnabled = g_Headless = false;
  g_SleepMargin = kDefaultSleepMargin;
}

