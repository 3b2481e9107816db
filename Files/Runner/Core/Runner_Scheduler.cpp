/*
 * Applies a timer period by capping g_SleepMargin and remembers the earlier margin. A period in
 * force is undone first, so the saved margin is never one that was already lowered.
 */
#include "Files/Runner/Core/Runner_Scheduler.h"

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
int32_t s_period = -1;
int s_savedSleepMargin = 0;
}  // namespace

void SchedulerResolution_Set(int32_t milliseconds) {
  if (s_period > 0) {
    g_DebugConsole->Output("Unsetting previous scheduler resolution of %d\n", s_period);
    s_period = -1;
    g_SleepMargin = s_savedSleepMargin;
  }
  if (milliseconds <= 0) return;
  if (milliseconds < SCHEDULER_MINIMUM_PERIOD) milliseconds = SCHEDULER_MINIMUM_PERIOD;
  if (milliseconds > SCHEDULER_MAXIMUM_PERIOD) milliseconds = SCHEDULER_MAXIMUM_PERIOD;
  s_period = milliseconds;
  g_DebugConsole->Output("Setting scheduler resolution to %d\n", s_period);
  s_savedSleepMargin = g_SleepMargin;
  // From a margin of 10, period 4 gives 4; period 20 afterwards restores 10 and keeps it.
  if (g_SleepMargin > s_period) g_SleepMargin = s_period;
}

int32_t SchedulerResolution_Get() { return s_period; }
