#include "Files/Run/Frame/Run_StartState.h"

#include "Files/Code/RefCountedString.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
void SetNewCaption(RefCountedString** slot, const char* text) {
  RefCountedString* made = RefCountedString_Create(text);
  Caption_SetText(slot, made);
  RefCountedString_Release(made);
}

// No surface yet (0xFEEEDEAD), its sizes unasked (-1), enabled.
void ResetApplicationSurface() {
  AppSurface_Reset();
  g_ApplicationSurface = APPLICATION_SURFACE_NONE;
  g_ApplicationSurfaceWidth = g_ApplicationSurfaceHeight = -1;
}
}  // namespace

void Caption_InitDefaults() {
  g_Score = 0;
  g_Lives = -1;
  g_Health = 100.0;
  g_ShowScore = true;
  g_ShowLives = false;
  g_ShowHealth = false;
  g_ShowScoreSet = false;
  g_CursorSprite = -1;
  g_TransitionKind = 0;
  g_ViewCurrent = 0;
  g_GameId = 0;
  SetNewCaption(&g_CaptionScore, "Score: ");
  SetNewCaption(&g_CaptionLives, "Lives: ");
  SetNewCaption(&g_CaptionHealth, "Health: ");
  ResetApplicationSurface();
  // A run started again in the same process is not held by the debugger.
  g_DebuggerLink.paused = false;
}

void FreeCommonGlobals() {
  Caption_SetText(&g_CaptionScore, nullptr);
  Caption_SetText(&g_CaptionLives, nullptr);
  Caption_SetText(&g_CaptionHealth, nullptr);
  g_GameId = 0;
  ResetApplicationSurface();
}

void Caption_Free() { FreeCommonGlobals(); }

void Run_InitState() {
  // The options chunk's "@@DrawColour" is the game's default draw colour,
  // and so the one it starts drawing with.
  if (g_Options.drawColourSet) Draw_SetDefaultColour(g_Options.drawColour);
  if (g_DataVersion2) {
    Draw_SetDefaultColour(Draw_GetDefaultColour());
    if (g_GeneralInfo.hasGameSpeed) FrameTimer::SetFPS(g_GeneralInfo.gameSpeed);
  }
  g_Score = 0;
  g_Lives = -1;
  g_CursorSprite = -1;
  g_RoomFrameCount = 0;
  g_TransitionKind = 0;
  Window_SetCursor(Option_IsSet(OPTION_SHOW_CURSOR) ? 0 : -1);
  GR_SetTextureInterpolation((GR_D3D_GetInitFlags() & GR_INIT_INTERPOLATE) != 0);
  // A game run again in the same process must not inherit the end code
  // its predecessor finished with.
  g_PendingRoom = ROOM_PENDING_NONE;
}
