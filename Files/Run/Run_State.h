// Game globals that persist across rooms (score, lives, health, captions,
// cursor), what the game data's header tells about the game, and the frame
// statistics. First form: the runner's start-up, loader and frame loop set
// these; the built-in variables read and write them.
#pragma once

#include <cstdint>

#include "Files/Run/Run_FrameTimer.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"

struct RefCountedString;

// --- game globals (start values from Caption_InitDefaults) ---
extern int32_t g_Score;
extern int32_t g_Lives;
extern double g_Health;
extern int32_t g_CursorSprite;
// The cursor sprite's current frame: advanced each step, 0 again when the
// rooms are freed.
extern int32_t g_CursorImage;
extern bool g_ShowScore;
extern bool g_ShowLives;
extern bool g_ShowHealth;
extern bool g_ShowScoreSet;  // kept in saved games
// One reference each; null when no caption is set.
extern RefCountedString* g_CaptionScore;
extern RefCountedString* g_CaptionLives;
extern RefCountedString* g_CaptionHealth;
extern int32_t g_TransitionKind;
extern int32_t g_ViewCurrent;  // the view being drawn

// Score 0, lives -1, health 100, show-score 1, the other flags 0, cursor
// -1, transition 0, view 0, game id 0 and the captions "Score: ",
// "Lives: ", "Health: " (replacing any held ones); the application surface
// none (0xFEEEDEAD), its sizes -1 and enabled; the debugger's pause flag
// clear.
void Caption_InitDefaults();
// At shutdown: the caption texts released, game id 0, the application
// surface's variables as at start.
void FreeCommonGlobals();
// FreeCommonGlobals.
void Caption_Free();
// Replaces a held text reference: takes one on text (may be null) and
// releases the old one.
void Caption_SetText(RefCountedString** slot, RefCountedString* text);

// --- the game data's general information: g_GameId, g_GameDisplayName,
// g_GameProjectName, g_GeneralInfoFlags (Files/Runner/Core/Runner_GeneralInfo.h) ---

// --- frame statistics ---
extern int32_t g_FramesLastSecond;  // frames counted during the last whole second
extern float g_FPSReal;              // the real frame rate the debug overlay keeps

// The run state a prepared game starts with (PrepareGame): in the version-2
// behaviour the default draw colour and the frame timer at the general
// information's speed; score 0, lives -1, no cursor sprite, transition 0,
// the cursor as the show-cursor option says, texture interpolation as the
// device was started with, and no room change pending.
void Run_InitState();
