/*
 * Keeps one table of function pointers through which the frame loop reaches the clock, the sleep,
 * the room changes and the sound, and fills each gap in an installed table with the runner's own
 * function.
 */
#include "Files/Run/Run_Hooks.h"

#include "Files/Run/Run_Room.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Support/Timing.h"

namespace {
void PreciseSleep(int64_t microseconds) { Timing_Sleep(microseconds, true); }

// The step is none: the frame loop calls its own step where both live.
constexpr RunLoopHooks s_own = {&Timing_GetMicroseconds, &PreciseSleep,         nullptr,             &SwitchRoom,
                                &Run_EndRoom,            &Run_DeleteRoomsInUse, &Run_StartFirstRoom, &Audio_Tick};
// Initialised at compile time, so Run_Now already works while other files' static objects are
// being constructed.
constinit RunLoopHooks s_hooks = s_own;

template <typename F>
F OrOwn(F given, F own) {
  return given ? given : own;
}
}  // namespace

// Null restores the runner's own function, even over an earlier replacement.
void Run_SetLoopHooks(const RunLoopHooks& hooks) {
  s_hooks.now = OrOwn(hooks.now, s_own.now);
  s_hooks.sleep = OrOwn(hooks.sleep, s_own.sleep);
  s_hooks.step = OrOwn(hooks.step, s_own.step);
  s_hooks.switchRoom = OrOwn(hooks.switchRoom, s_own.switchRoom);
  s_hooks.endRoom = OrOwn(hooks.endRoom, s_own.endRoom);
  s_hooks.deleteRoomsInUse = OrOwn(hooks.deleteRoomsInUse, s_own.deleteRoomsInUse);
  s_hooks.startFirstRoom = OrOwn(hooks.startFirstRoom, s_own.startFirstRoom);
  s_hooks.audioTick = OrOwn(hooks.audioTick, s_own.audioTick);
}

void Run_ResetLoopHooks() { s_hooks = s_own; }

const RunLoopHooks& Run_GetLoopHooks() { return s_hooks; }
