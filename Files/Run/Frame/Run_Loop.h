// The run itself: entering the first room, one frame of the main loop
// (pacing, the game step between a frame begin and end, the pending room
// code acted on), ending the run's rooms, and the state they share.
#pragma once

#include <cstdint>

#include "Files/Run/Run_State.h"  // the pending room, the frame clock, the pause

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
// Installed at start-up (Runner_InstallHooks): the drawing side of switching
// rooms (Run_SetRoomDrawingHooks; Run_RoomDrawing.cpp).
void RoomDrawing_InstallHooks();
