/*
 * Checks that clock readings never decrease, that waits last at least as long as asked, and that
 * the clock source and sleep backend can each be replaced and restored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Linux/Linux_Clock.h"
#include "Linux/Linux_Sleep.h"

namespace {
TEST(LinuxClock, NeverGoesBack) {
  int64_t previous = LinuxClock_GetNanoseconds();
  for (int i = 0; i < 1000; ++i) {
    int64_t now = LinuxClock_GetNanoseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

int64_t FixedClock() { return 1234; }

TEST(LinuxClock, SourceCanBeSwappedAndRestored) {
  // The setter answers the source it replaces, with nullptr standing for the built-in one.
  EXPECT_EQ(LinuxClock_SetSource(FixedClock), nullptr);
  EXPECT_EQ(LinuxClock_GetNanoseconds(), 1234);
  EXPECT_EQ(LinuxClock_SetSource(nullptr), &FixedClock);
  EXPECT_GT(LinuxClock_GetNanoseconds(), 1234);
}

TEST(LinuxSleep, WaitNeverEndsEarly) {
  for (int64_t us : {1, 1500}) {
    int64_t start = LinuxClock_GetNanoseconds();
    LinuxSleep_Wait(us);
    // Waits are in microseconds and the clock in nanoseconds: 1500 must take at least 1500000.
    EXPECT_GE(LinuxClock_GetNanoseconds() - start, us * 1000) << us;
  }
}

std::vector<int64_t> s_waits;
void RecordWait(int64_t us) { s_waits.push_back(us); }

TEST(LinuxSleep, BackendSeesOnlyPositiveWaits) {
  s_waits.clear();
  EXPECT_EQ(LinuxSleep_SetBackend(RecordWait), nullptr);
  LinuxSleep_Wait(0);
  LinuxSleep_Wait(-5);
  LinuxSleep_Wait(3000000);
  EXPECT_EQ(LinuxSleep_SetBackend(nullptr), &RecordWait);
  EXPECT_EQ(s_waits, std::vector<int64_t>{3000000});
}
}  // namespace
