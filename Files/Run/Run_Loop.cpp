/*
 * Paces the main loop: Run_Start stamps the frame start, and each Run_Frame waits out what is left
 * of its budget, stamps again and stops the run on an end or abort code.
 */
#include "Files/Run/Run_Loop.h"

#include "Files/Debug/Debug_Console.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Runner_State.h"
#include "Files/Support/Timing.h"

int32_t g_PendingRoom = ROOM_PENDING_NONE;

namespace {
int64_t s_frameStart = 0;
}

void Run_Start() {
  if (!g_GameRunning) g_GameRunning = true;  // the first room starts here once rooms exist
  s_frameStart = Timing_GetMicroseconds();
  ProcessMessages();
  g_OutputConsole->Output("**********************************.\n");
  g_OutputConsole->Output("Entering main loop.\n");
  g_OutputConsole->Output("**********************************.\n");
}

void Run_Frame() {
  const int64_t budget = static_cast<int64_t>(1000000.0 / FrameTimer::GetFPS());
  const int64_t now = Timing_GetMicroseconds();
  // At 60 frames per second the budget is 16666; after 10000 microseconds of work the wait is
  // 6666. A late frame does not wait.
  const int64_t wait = s_frameStart + budget - now;
  if (wait > 0) Timing_Sleep(wait, false);
  s_frameStart = Timing_GetMicroseconds();
  if (g_PendingRoom == ROOM_PENDING_END_GAME || g_PendingRoom == ROOM_PENDING_ABORT) g_GameRunning = false;
}

void Run_End() { g_PendingRoom = ROOM_PENDING_NONE; }
