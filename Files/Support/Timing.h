// The runner's clock and waits.
#pragma once

#include <cstdint>

void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetMicroseconds();
// The clock's raw reading taken by Timing_Init (nanoseconds of the monotonic clock).
int64_t Timing_GetStartReading();
// Waits at most 3 s. Precise waits give all but the sleep margin to the
// timer and spin the rest, pumping window messages on the main thread.
void Timing_Sleep(int64_t microseconds, bool precise);

// Steps of Timing_Sleep, apart so they can be checked without waiting.
inline constexpr int64_t TIMING_MAX_SLEEP_US = 3000000;
// The wait Timing_Sleep makes of a request: 0 for none, at most 3 s.
int64_t Timing_EffectiveSleep(int64_t microseconds);
// Whole milliseconds a precise wait leaves to the timer, before spinning the
// margin; 0 or less means no timer wait.
int64_t Timing_CoarseMilliseconds(int64_t microseconds, int marginMs);
