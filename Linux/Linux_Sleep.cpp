/*
 * Waits go to the installed back end when there is one, else to a real sleep on the monotonic
 * clock; the pointer is read anew at each positive wait, so a swap leaves a wait already running
 * untouched.
 */
#include "Linux/Linux_Sleep.h"

#include <errno.h>
#include <sched.h>
#include <time.h>

#include <atomic>

namespace {
std::atomic<LinuxSleepBackend> s_backend{nullptr};

// Sleeps to an absolute deadline so that signals cannot stretch or cut the wait.
void RealWait(int64_t microseconds) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  // With tv_nsec at 900000000 and 1250000 microseconds asked, this is 1150000000: tv_sec grows by
  // 1 + 1 and tv_nsec becomes 150000000, below the one second clock_nanosleep insists on.
  int64_t nanoseconds = deadline.tv_nsec + (microseconds % 1000000) * 1000;
  deadline.tv_sec += time_t(microseconds / 1000000 + nanoseconds / 1000000000);
  deadline.tv_nsec = long(nanoseconds % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
}  // namespace

void LinuxSleep_Wait(int64_t microseconds) {
  if (microseconds <= 0) return;
  LinuxSleepBackend backend = s_backend.load(std::memory_order_relaxed);
  if (backend) {
    backend(microseconds);
  } else {
    RealWait(microseconds);
  }
}

void LinuxSleep_Yield() { sched_yield(); }

LinuxSleepBackend LinuxSleep_SetBackend(LinuxSleepBackend backend) {
  return s_backend.exchange(backend, std::memory_order_relaxed);
}
