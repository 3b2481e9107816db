#include "Files/Support/Timing.h"

#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_Clock.h"
#include "Linux/Linux_Sleep.h"
#include "Linux/Linux_Window.h"

namespace {
int64_t s_baseNanoseconds = 0;
}

void Timing_Init() { s_baseNanoseconds = LinuxClock_GetNanoseconds(); }

// Taken from a nanosecond difference rather than ticks * 1,000,000 /
// frequency, so the count cannot overflow however long the run.
int64_t Timing_GetStartReading() { return s_baseNanoseconds; }

int64_t Timing_GetMicroseconds() { return (LinuxClock_GetNanoseconds() - s_baseNanoseconds) / 1000; }

int64_t Timing_EffectiveSleep(int64_t microseconds) {
  if (microseconds <= 0) return 0;
  return microseconds < TIMING_MAX_SLEEP_US ? microseconds : TIMING_MAX_SLEEP_US;
}

int64_t Timing_CoarseMilliseconds(int64_t microseconds, int marginMs) {
  return (microseconds - int64_t(marginMs) * 1000) / 1000;
}

void Timing_Sleep(int64_t microseconds, bool precise) {
  const int64_t request = Timing_EffectiveSleep(microseconds);
  if (request == 0) return;
  if (!precise) {
    LinuxSleep_Wait(request);
    return;
  }
  const int64_t start = Timing_GetMicroseconds();
  const int64_t coarseMs = Timing_CoarseMilliseconds(request, g_SleepMargin);
  if (coarseMs > 0) LinuxSleep_Wait(coarseMs * 1000);
  // A reading below start means the clock went back: stop rather than spin on.
  for (int64_t now = Timing_GetMicroseconds(); now >= start && now < start + request;
       now = Timing_GetMicroseconds()) {
    ProcessMessages();
  }
}
