// Coarse timed waits of the platform layer: the stand-in for the waitable
// timer and the plain sleep. The wait may end later than asked, never
// earlier. Tests may swap in a back end that records waits instead.
#pragma once

#include <cstdint>

// Blocks the calling thread for the given microseconds; nothing for 0 or less.
void LinuxSleep_Wait(int64_t microseconds);
// Gives up the rest of the time slice.
void LinuxSleep_Yield();

using LinuxSleepBackend = void (*)(int64_t microseconds);
// Replaces the back end of LinuxSleep_Wait (null restores the real wait);
// returns the previous one, or null when it was the real wait. The back end
// is called only for positive waits.
LinuxSleepBackend LinuxSleep_SetBackend(LinuxSleepBackend backend);
