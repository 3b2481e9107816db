// Game globals that persist across rooms (score, lives, health, captions,
// cursor), what the game data's header tells about the game, and the frame
// statistics. First form: the runner's start-up, loader and frame loop set
// these; the built-in variables read and write them. The state a run starts
// and ends with, the drawing side's included, is Files/Run/Frame/Run_StartState.h.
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

// Replaces a held text reference: takes one on text (may be null) and
// releases the old one.
void Caption_SetText(RefCountedString** slot, RefCountedString* text);

// --- the game data's general information: g_GameId, g_GameDisplayName,
// g_GameProjectName, g_GeneralInfoFlags (Files/Runner/Core/Runner_GeneralInfo.h) ---

// --- frame statistics ---
extern int32_t g_FramesLastSecond;  // frames counted during the last whole second
extern float g_FPSReal;              // the real frame rate the debug overlay keeps


// --- the frame loop's state (Files/Run/Frame/Run_Loop.h runs it) ---
// The pending room code: none, a room index of 0 or more, or one of these.
inline constexpr int32_t ROOM_PENDING_NONE = -1;
inline constexpr int32_t ROOM_PENDING_END_GAME = -100;
inline constexpr int32_t ROOM_PENDING_RESTART = -200;
inline constexpr int32_t ROOM_PENDING_LOAD = -300;
inline constexpr int32_t ROOM_PENDING_ABORT = -400;
extern int32_t g_PendingRoom;

// The frame clock, in microseconds of the loop's clock.
struct CFrameClock {
  int64_t frameStart = 0;    // taken at the start of every frame
  int64_t lastFrameEnd = 0;  // after every frame's wait
  int64_t secondStart = 0;
  int32_t framesThisSecond = 0;
  uint64_t frameCounter = 0;  // completed frames
  int32_t currentSpeed = 60;  // the speed the last frame ran at
  int64_t stepClock = 0;      // the previous step's time (the step keeps it)
};
extern CFrameClock g_FrameClock;

// While set, frames wait and count but run no step.
extern bool g_Paused;

// --- the step's (Files/Run/Frame/Run_Step.h) ---
// Microseconds between the last two steps.
extern int64_t g_StepDelta;
// Set when the window size changed; the next step runs the resize event.
extern bool g_WindowResized;
// Steps of the current room, counted after each step's drawing.
extern int32_t g_RoomFrameCount;
// Installed at start-up (Runner_InstallHooks): the aborting error and the
// game's end for the error report and the script table.
void RunState_InstallHooks();
