// The runner's clock and waits.
#pragma once

#include <cstdint>

void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetMicroseconds();
// Waits at most 3 s. Precise waits give all but the sleep margin to the
// timer and spin the rest, pumping window messages on the main thread.
void Timing_Sleep(int64_t microseconds, bool precise);
