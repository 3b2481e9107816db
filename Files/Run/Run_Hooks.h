// What the frame loop takes from outside itself: the clock and the sleep,
// and the neighbours it hands the game step and the room changes to. The
// runner's own unless replaced (tests drive the frame with a fake clock and
// count what it calls).
#pragma once

#include <cstdint>

struct RunLoopHooks {
  int64_t (*now)();                    // microseconds
  void (*sleep)(int64_t microseconds);  // a precise wait
  void (*step)();  // a replacement; null: the frame's own step (Run_Step)
  void (*switchRoom)(int32_t room);
  void (*endRoom)(bool gameEnding);
  void (*deleteRoomsInUse)();
  void (*startFirstRoom)();
  void (*audioTick)();  // the sound's once-a-frame work
};

// Installs the hooks; a null member is the runner's own.
void Run_SetLoopHooks(const RunLoopHooks& hooks);
// Every member back to the runner's own.
void Run_ResetLoopHooks();
const RunLoopHooks& Run_GetLoopHooks();

inline int64_t Run_Now() { return Run_GetLoopHooks().now(); }
