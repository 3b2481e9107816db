/*
 * Answers the time in nanoseconds from a replaceable source, falling back to the system's
 * monotonic clock while none is set.
 */
#include "Linux/Linux_Clock.h"

#include <time.h>

#include <atomic>

namespace {
std::atomic<LinuxClockSource> s_source{nullptr};

int64_t MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

int64_t LinuxClock_GetNanoseconds() {
  // Loaded once, so the null test and the call use the same pointer even if another thread swaps
  // it in between.
  LinuxClockSource source = s_source.load(std::memory_order_relaxed);
  return source ? source() : MonotonicNanoseconds();
}

LinuxClockSource LinuxClock_SetSource(LinuxClockSource source) {
  return s_source.exchange(source, std::memory_order_relaxed);
}
