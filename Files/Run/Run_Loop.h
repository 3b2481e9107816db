// The run itself: entering the first room, one frame, ending the run, and
// the pending room code the frame acts on. First form: the frame only paces
// to the game speed and no room is entered; the room switch and the game
// step fill these in.
#pragma once

#include <cstdint>

// The pending room code: none, a room index of 0 or more, or one of these.
inline constexpr int32_t ROOM_PENDING_NONE = -1;
inline constexpr int32_t ROOM_PENDING_END_GAME = -100;
inline constexpr int32_t ROOM_PENDING_RESTART = -200;
inline constexpr int32_t ROOM_PENDING_LOAD = -300;
inline constexpr int32_t ROOM_PENDING_ABORT = -400;
extern int32_t g_PendingRoom;

// Enters the first room (when the run is not yet running) and arms the
// frame clock; logs the main loop's banner on the output console.
void Run_Start();
// One frame: waits out the frame's time budget at the game speed.
void Run_Frame();
// Ends the run's rooms.
void Run_End();
