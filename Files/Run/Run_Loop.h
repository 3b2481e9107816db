// The run itself: entering the first room, one frame of the main loop
// (pacing, the game step between a frame begin and end, the pending room
// code acted on), ending the run's rooms, and the state they share.
#pragma once

#include <cstdint>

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

// Sets the running flag and starts the first room unless the run is
// already running; arms the frame clock; logs the main loop's banner.
void Run_Start();
// One frame: waits out the budget at the game speed (spending it on the
// collector's recycled objects), runs the step under the frame mutex and
// acts on the pending room code. Answers the speed for the next frame.
int64_t Run_Frame();
// Ends the run's rooms: room-end, Clean Up and game-end events, every room
// record deleted, the drawing state back to its defaults, a collection of
// every generation.
void Run_End();
// The frame clock, the paused flag and the frame timer as a new process
// has them.
void Run_ResetLoopState();
