/*
 * Checks the microsecond clock, the limits on a sleep request and the precise sleep, which waits
 * on a timer and then spins. The sleep fixture replaces clock, timer and message pump with
 * functions over shared static variables, so time moves only by readings and waits and no test
 * there really sleeps. Timing_Init follows a change of clock, so that readings count from the new
 * one.
 */
#include "Files/Support/Timing.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/RunnerState.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Thread.h"
#include "Linux/Linux_Clock.h"
#include "Linux/Linux_Sleep.h"
#include "Linux/Linux_Window.h"

namespace {
TEST(Timing, ClockStartsNearZeroAndNeverGoesBack) {
  Timing_Init();
  int64_t previous = Timing_GetMicroseconds();
  EXPECT_GE(previous, 0);
  EXPECT_LT(previous, 1000000);
  for (int i = 0; i < 1000; ++i) {
    int64_t now = Timing_GetMicroseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Timing, EffectiveSleepDropsNonPositiveRequestsAndCapsAtThreeSeconds) {
  const struct {
    int64_t request, expected;
  } cases[] = {
      {-1, 0}, {INT64_MIN, 0}, {0, 0}, {1, 1}, {2999999, 2999999},
      {3000000, 3000000}, {3000001, 3000000}, {5000000, 3000000}, {INT64_MAX, 3000000},
  };
  for (const auto& c : cases) EXPECT_EQ(Timing_EffectiveSleep(c.request), c.expected) << c.request;
}

// The request is cut to whole milliseconds before the margin comes off: 12999 gives 12 - 10 = 2,
// and 16666 with margin 2 gives 14.
TEST(Timing, CoarsePartLeavesTheMarginToSpinning) {
  const struct {
    int64_t request;
    int margin;
    int64_t expectedMs;
  } cases[] = {
      {12000, 10, 2}, {12999, 10, 2}, {10999, 10, 0}, {10000, 10, 0},
      {3000000, 10, 2990}, {5000, 0, 5}, {999, 0, 0}, {16666, 2, 14},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Timing_CoarseMilliseconds(c.request, c.margin), c.expectedMs) << c.request << " margin " << c.margin;
  }
  EXPECT_LE(Timing_CoarseMilliseconds(5000, 10), 0);  // all of it is spun
}

// A hand-driven clock: every reading moves it on by s_step nanoseconds, and
// the recorded timer waits move it on by the time waited.
int64_t s_now = 0;
int64_t s_step = 0;
int s_readings = 0;
int s_jumpBackAt = -1;  // reading that sets the clock back one second
std::vector<int64_t> s_waits;
int s_pumps = 0;

int64_t FakeClock() {
  // Counts readings from 0, so -1 matches none.
  if (s_readings++ == s_jumpBackAt) s_now -= 1000000000;
  int64_t reading = s_now;
  s_now += s_step;
  return reading;
}
void RecordWait(int64_t microseconds) {
  s_waits.push_back(microseconds);
  // Waits are in microseconds, the clock in nanoseconds.
  s_now += microseconds * 1000;
}
void CountPump() { ++s_pumps; }

class TimingSleepTest : public testing::Test {
 protected:
  void SetUp() override {
    s_now = 1000000000;
    s_step = 1000;  // 1 us a reading
    s_waits.clear();
    s_pumps = 0;
    s_readings = 0;
    s_jumpBackAt = -1;
    LinuxClock_SetSource(FakeClock);
    LinuxSleep_SetBackend(RecordWait);
    LinuxWindow_SetPump(CountPump);
    Thread_SetMainThreadMarker(reinterpret_cast<void*>(1));
    m_sleepMargin.Set(10);
    // Comes last, so that the start is taken from the fake clock.
    Timing_Init();
  }
  void TearDown() override {
    Thread_SetMainThreadMarker(nullptr);
    LinuxWindow_SetPump(nullptr);
    LinuxSleep_SetBackend(nullptr);
    LinuxClock_SetSource(nullptr);
    m_sleepMargin.Set(10);
    Timing_Init();
  }
  ScopedSwitch<int> m_sleepMargin{g_SleepMargin};
};

TEST_F(TimingSleepTest, MicrosecondsComeFromNanosecondsWithoutOverflow) {
  s_step = 0;
  Timing_Init();
  const int64_t fourHundredDaysUs = int64_t(400) * 24 * 3600 * 1000000;
  // 34,560,000 seconds are 3.456e16 ns, which fits an int64_t, though multiplying that by a
  // million would not. The extra 999 ns must be cut off.
  s_now += fourHundredDaysUs * 1000 + 999;
  EXPECT_EQ(Timing_GetMicroseconds(), fourHundredDaysUs);
}

TEST_F(TimingSleepTest, PlainSleepIsOneCappedTimerWait) {
  Timing_Sleep(5000000, false);
  Timing_Sleep(1500, false);
  EXPECT_EQ(s_waits, (std::vector<int64_t>{3000000, 1500}));
  EXPECT_EQ(s_pumps, 0);
}

TEST_F(TimingSleepTest, NonPositiveRequestsReturnAtOnce) {
  for (bool precise : {false, true}) {
    Timing_Sleep(0, precise);
    Timing_Sleep(-20000, precise);
  }
  EXPECT_TRUE(s_waits.empty());
  EXPECT_EQ(s_pumps, 0);
}

TEST_F(TimingSleepTest, PreciseSleepWaitsTheCoarsePartThenSpinsToTheEnd) {
  int64_t start = Timing_GetMicroseconds();
  Timing_Sleep(12000, true);
  // 12 ms less the 10 ms margin leaves one wait of 2000 us; the rest is spun at 1 us a reading,
  // pumping because the marker is set.
  EXPECT_EQ(s_waits, (std::vector<int64_t>{2000}));
  EXPECT_GE(Timing_GetMicroseconds(), start + 12000);
  EXPECT_GT(s_pumps, 0);
}

TEST_F(TimingSleepTest, PreciseSleepWithinTheMarginOnlySpinsAndPumpsOnlyOnTheMainThread) {
  // Without the marker this is not the main thread, so the spin must not pump.
  Thread_SetMainThreadMarker(nullptr);
  int64_t start = Timing_GetMicroseconds();
  Timing_Sleep(5000, true);
  EXPECT_TRUE(s_waits.empty());
  EXPECT_GE(Timing_GetMicroseconds(), start + 5000);
  EXPECT_EQ(s_pumps, 0);
}

TEST_F(TimingSleepTest, ClockGoingBackEndsTheSpin) {
  // The sleep's first reading is its start; the next lies a second back, and the spin must end
  // before it pumps.
  s_jumpBackAt = s_readings + 1;  // the first reading after the start
  Timing_Sleep(5000, true);
  EXPECT_EQ(s_pumps, 0);
}

TEST(TimingRealClock, PreciseSleepLastsAtLeastTheRequest) {
  Timing_Init();
  int64_t start = Timing_GetMicroseconds();
  Timing_Sleep(3000, true);
  // Only the lower bound is checked, as a busy machine may sleep longer.
  EXPECT_GE(Timing_GetMicroseconds() - start, 3000);
}
}  // namespace
