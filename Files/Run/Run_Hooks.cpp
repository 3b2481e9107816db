#include "Files/Run/Run_Hooks.h"

#include "Files/Run/Run_Room.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Support/Timing.h"

namespace {
void PreciseSleep(int64_t microseconds) { Timing_Sleep(microseconds, true); }

constexpr RunLoopHooks kOwn = {&Timing_GetMicroseconds, &PreciseSleep,         &Run_Step,           &SwitchRoom,
                               &Run_EndRoom,            &Run_DeleteRoomsInUse, &Run_StartFirstRoom, &Audio_Tick};
RunLoopHooks s_hooks = kOwn;

template <typename F>
F OrOwn(F given, F own) {
  return given ? given : own;
}
}  // namespace

void Run_SetLoopHooks(const RunLoopHooks& hooks) {
  s_hooks.now = OrOwn(hooks.now, kOwn.now);
  s_hooks.sleep = OrOwn(hooks.sleep, kOwn.sleep);
  s_hooks.step = OrOwn(hooks.step, kOwn.step);
  s_hooks.switchRoom = OrOwn(hooks.switchRoom, kOwn.switchRoom);
  s_hooks.endRoom = OrOwn(hooks.endRoom, kOwn.endRoom);
  s_hooks.deleteRoomsInUse = OrOwn(hooks.deleteRoomsInUse, kOwn.deleteRoomsInUse);
  s_hooks.startFirstRoom = OrOwn(hooks.startFirstRoom, kOwn.startFirstRoom);
  s_hooks.audioTick = OrOwn(hooks.audioTick, kOwn.audioTick);
}

void Run_ResetLoopHooks() { s_hooks = kOwn; }

const RunLoopHooks& Run_GetLoopHooks() { return s_hooks; }
