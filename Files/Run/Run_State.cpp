#include "Files/Run/Run_State.h"

#include "Files/Code/Code_ErrorReport.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/Globals/Globals.h"

int32_t g_Score = 0;
int32_t g_Lives = -1;
double g_Health = 100.0;
int32_t g_CursorSprite = -1;
int32_t g_CursorImage = 0;
bool g_ShowScore = true;
bool g_ShowLives = false;
bool g_ShowHealth = false;
bool g_ShowScoreSet = false;
RefCountedString* g_CaptionScore = nullptr;
RefCountedString* g_CaptionLives = nullptr;
RefCountedString* g_CaptionHealth = nullptr;
int32_t g_TransitionKind = 0;
int32_t g_ViewCurrent = 0;

int32_t g_FramesLastSecond = 0;
float g_FPSReal = 0.0f;

void Caption_SetText(RefCountedString** slot, RefCountedString* text) {
  if (text) RefCountedString_AddRef(text);
  RefCountedString* old = *slot;
  *slot = text;
  if (old) RefCountedString_Release(old);
}

int32_t g_PendingRoom = ROOM_PENDING_NONE;
CFrameClock g_FrameClock;
bool g_Paused = false;
int64_t g_StepDelta = 0;
bool g_WindowResized = false;
int32_t g_RoomFrameCount = 0;

// An aborting error ends the room loop at once, and the scripts' global
// initialisation stops at a game_end among its entries: installed at start-up
// (Runner_InstallHooks), the error report and the script table
// lying below.
namespace {
void AbortOnError() { g_PendingRoom = ROOM_PENDING_ABORT; }
bool GameEnded() { return g_PendingRoom == ROOM_PENDING_END_GAME; }
}  // namespace
void RunState_InstallHooks() {
  Error_SetAbortHook(&AbortOnError);
  Script_SetGameEndedQuery(&GameEnded);
}
