// The frame timer: with a target each frame counts one whole frame period
// whatever the wall clock did; without one it follows the clock.
#include "FrameTest.h"

namespace {

// Drives the frame timer on a fake clock that the tests move by hand, so every duration can be
// checked to the microsecond. SetFPS chooses the mode and stamps the start, Update closes one
// frame, and the getters show what was counted. The timer is shared state that outlives a test, so
// each test begins by setting its own target and TearDown clears it before the loop hooks are put
// back.
class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeTime::Reset();
    Run_SetLoopHooks({&FakeTime::Now, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  }
  void TearDown() override {
    FrameTimer::SetFPS(0);
    Run_ResetLoopHooks();
  }
};

TEST_F(FrameTimerTest, ATargetCountsOneTruncatedPeriodPerFrame) {
  FrameTimer::SetFPS(60);
  EXPECT_EQ(FrameTimer::GetLastTime(), 1000000);
  for (int64_t late : {0, 40000, 3}) {  // the wall clock does not matter
    FakeTime::now += late;
    FrameTimer::Update();
  }
  // One period is 1000000 / 60 = 16666.67 microseconds, cut to 16666 and not rounded to 16667.
  EXPECT_EQ(FrameTimer::GetAccumulated(), 3 * 16666);
  EXPECT_EQ(FrameTimer::GetLastTime(), 1000000 + 3 * 16666);
  EXPECT_EQ(FrameTimer::GetLastDuration(), 16666);
  EXPECT_EQ(FrameTimer::GetFPS(), 60.0);
}

TEST_F(FrameTimerTest, WhileHeldTheAccumulatedTimeStands) {
  FrameTimer::SetFPS(50);
  FrameTimer::Update();
  FrameTimer::SetHold(true);
  FrameTimer::Update();
  FrameTimer::Update();
  EXPECT_EQ(FrameTimer::GetAccumulated(), 20000);
  EXPECT_EQ(FrameTimer::GetLastTime(), 1000000 + 3 * 20000) << "the stamp still advances";
  FrameTimer::SetHold(false);
  FrameTimer::Update();
  // The two held periods are dropped, not added late: 20000 + 20000, not 80000.
  EXPECT_EQ(FrameTimer::GetAccumulated(), 40000);
}

TEST_F(FrameTimerTest, SetAndResetStartTheCountingAgain) {
  FrameTimer::SetFPS(50);
  FrameTimer::SetHold(true);
  FrameTimer::Update();
  FakeTime::now = 5000000;
  FrameTimer::Reset();
  EXPECT_EQ(FrameTimer::GetFPS(), 50.0);
  EXPECT_EQ(FrameTimer::GetAccumulated(), 0);
  EXPECT_EQ(FrameTimer::GetLastTime(), 5000000);
  EXPECT_EQ(FrameTimer::GetLastDuration(), 0);
  EXPECT_FALSE(FrameTimer::GetHold());
  FrameTimer::SetFPS(0);
  EXPECT_EQ(FrameTimer::GetLastTime(), 0) << "no stamp without a target";
  EXPECT_FALSE(FrameTimer::HasRate());
}

TEST_F(FrameTimerTest, WithoutATargetTheRateComesFromTheLastFrameElse30) {
  FrameTimer::SetFPS(0);
  EXPECT_EQ(FrameTimer::GetFPS(), 30.0) << "no frame measured yet";
  // The stamp is 0 without a target, so this makes a frame of length 0, from which no rate can be
  // divided.
  FakeTime::now = 0;
  FrameTimer::Update();  // a frame of no time
  EXPECT_EQ(FrameTimer::GetFPS(), 30.0);
  FakeTime::now = 25000;
  FrameTimer::Update();
  EXPECT_EQ(FrameTimer::GetFPS(), 40.0);
  EXPECT_EQ(FrameTimer::GetAccumulated(), 25000);
  FrameTimer::SetFPS(-5);
  EXPECT_EQ(FrameTimer::GetFPS(), 30.0) << "a negative target is none";
}

TEST_F(FrameTimerTest, ARateTooSmallForAPeriodStaysInRange) {
  FrameTimer::SetFPS(1e-300);
  FrameTimer::Update();
  FrameTimer::Update();
  EXPECT_GT(FrameTimer::GetAccumulated(), 0);
  // 1000000 / 1e-300 is far beyond int64_t, so the period has to be limited, and low enough that
  // two of them still add up without overflow.
  EXPECT_EQ(FrameTimer::GetLastDuration(), FrameTimer::GetAccumulated() / 2);
}

}  // namespace
