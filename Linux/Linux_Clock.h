// Monotonic clock of the platform layer: the stand-in for the performance
// counter. Tests may swap in their own source to drive the clock by hand.
#pragma once

#include <cstdint>

// Nanoseconds on a clock that never steps backwards (CLOCK_MONOTONIC).
int64_t LinuxClock_GetNanoseconds();

using LinuxClockSource = int64_t (*)();
// Replaces the clock source (null restores the monotonic clock); returns the
// previous source, or null when it was the monotonic clock.
LinuxClockSource LinuxClock_SetSource(LinuxClockSource source);
