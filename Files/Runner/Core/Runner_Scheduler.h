// The scheduler's timer period (scheduler_resolution_set and _get), which
// bounds the sleep margin of the frame loop's waits.
#pragma once

#include <cstdint>

inline constexpr int32_t SCHEDULER_MINIMUM_PERIOD = 1;  // milliseconds
inline constexpr int32_t SCHEDULER_MAXIMUM_PERIOD = 1000;

// The timer period: applying one here lowers the sleep margin to it (the
// margin never exceeds the period) and logs it; 0 or less removes it.
void SchedulerResolution_Set(int32_t milliseconds);
// The period in force, -1 when none.
int32_t SchedulerResolution_Get();
