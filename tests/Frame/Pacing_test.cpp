// How a frame waits for its time: by its own sleep, or by the display's
// vertical sync when the refresh is near a whole multiple of the speed, and
// never by both for one frame.
#include "Common/RunnerState.h"
#include "FrameTest.h"
#include "Files/Run/Run_Pacing.h"

namespace {

// Checks the pacing decision twice: first as a plain calculation through Run_PlanFrameWait, then
// through whole frames run on a fake clock. The planned cases give speed, refresh and elapsed time
// and compare the wait, the present interval and who paces. The frame tests start a run, call
// Run_Frame and read which of the two sleep lists, the loop's or the display's, received an entry.
// Those lists, the clock and the running flag are shared, so tests that look at one particular
// frame clear the lists just before it.
struct PlanCase {
  const char* name;
  int32_t speed;
  float refresh;
  bool vsync, sleepTiming, vsyncFailed, timing;
  int64_t elapsed;
  int64_t wait;
  int32_t presentInterval;
  bool displayPaced;
};

// The display paces when refresh / speed is close to a whole number from 1 to 4: 60 / 30 gives 2,
// and 59.94 / 60 is near enough to 1. Otherwise the wait is 1000000 / speed less the elapsed time,
// so 25 with 5000 gone leaves 40000 - 5000 = 35000, and the interval is 1 with vsync and 0
// without. The wait is held between 0 and 1000000: an elapsed time of -5000000 at speed 1 would
// otherwise give 6000000.
TEST(FramePlan, FollowsTheRatioOfRefreshToSpeed) {
  const PlanCase cases[] = {
      {"60 at 60", 60, 60, false, false, false, true, 5000, 0, 1, true},
      {"60 at 60 with vsync", 60, 60, true, false, false, true, 5000, 0, 1, true},
      {"30 at 60", 30, 60, false, false, false, true, 5000, 0, 2, true},
      {"30 at 60 with vsync", 30, 60, true, false, false, true, 5000, 0, 2, true},
      {"25 at 60 sleeps", 25, 60, true, false, false, true, 5000, 35000, 1, false},
      {"25 at 60 without vsync", 25, 60, false, false, false, true, 5000, 35000, 0, false},
      {"15 at 75: five intervals are too many", 15, 75, false, false, false, true, 0, 66666, 0, false},
      {"60 at 59.94", 60, 59.94f, false, false, false, true, 0, 0, 1, true},
      {"60 at 240", 60, 240, false, false, false, true, 0, 0, 4, true},
      {"60 at 300", 60, 300, false, false, false, true, 0, 16666, 0, false},
      {"60 at 144", 60, 144, true, false, false, true, 0, 16666, 1, false},
      {"sleep timing always sleeps", 60, 60, true, true, false, true, 5000, 11666, 3, false},
      {"failed vsync sleeps", 30, 60, true, false, true, true, 5000, 28333, 3, false},
      {"a step longer than the budget", 25, 60, false, false, false, true, 50000, 0, 0, false},
      {"timing off never waits", 25, 60, true, false, false, false, 0, 0, 1, false},
      {"at most one second", 1, 60, false, false, false, true, -5000000, 1000000, 0, false},
  };
  for (const PlanCase& c : cases) {
    // The interval in force is 3: kept when the frame does not choose one.
    const CDisplayPacing display{c.sleepTiming, c.vsyncFailed, c.vsync, c.refresh, 3};
    const CFrameWait plan = Run_PlanFrameWait(c.speed, c.timing, c.elapsed, display);
    EXPECT_EQ(plan.wait, c.wait) << c.name;
    EXPECT_EQ(plan.presentInterval, c.presentInterval) << c.name;
    EXPECT_EQ(plan.displayPaced, c.displayPaced) << c.name;
  }
}

// The two intervals are separate expectations: presentInterval is what GR_D3D_GetPresentInterval
// answers, devicePresentInterval what the device last received. They may differ, as 2 and 1 do for
// 30 at 60.
struct FrameCase {
  const char* name;
  int32_t speed;
  double refresh;
  bool vsync, sleepTiming;
  int64_t loopSleep;  // each frame's own sleep; 0: the display paces
  int32_t presentInterval;
  int32_t devicePresentInterval;
};

// Four frames of a 5 ms step at each speed: every frame has exactly one
// wait, either the loop's or the display's.
TEST_F(FrameTest, EachFrameIsHeldBackOnceByTheLoopOrByTheDisplay) {
  ScopedSwitch gameRunning(g_GameRunning);
  const FrameCase cases[] = {
      {"60 at 60", 60, 60, false, false, 0, 1, 1},
      {"60 at 60 with vsync", 60, 60, true, false, 0, 1, 1},
      {"30 at 60", 30, 60, false, false, 0, 2, 1},
      {"25 at 60", 25, 60, true, false, 35000, 1, 1},
      {"25 at 60 without vsync", 25, 60, false, false, 35000, 0, 0},
      {"15 at 75", 15, 75, false, false, 61666, 0, 0},
      {"60 at 60 with the sleep timing method", 60, 60, true, true, 11666, 0, 1},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    GR_D3D_SetVsync(c.vsync);
    // Clears the interval the previous case left. The sleep timing method does not choose an
    // interval of its own, so its case expects exactly this 0 back.
    GR_D3D_SetPresentInterval(0);
    UseRefreshRate(c.refresh);
    ASSERT_FLOAT_EQ(GR_D3D_GetRefreshRate(), static_cast<float>(c.refresh));
    GR_D3D_SetSleepTiming(c.sleepTiming);
    m_room.speed = c.speed;
    FrameCalls::stepCost = 5000;
    // Run_Start enters a first room only when no run is marked as running, so the flag left by the
    // previous case has to go first.
    gameRunning.Set(false);
    StartRun();
    Run_Frame();  // the first frame waits from the start of the run
    for (int frame = 0; frame < 3; ++frame) {
      FakeTime::loopSleeps.clear();
      FakeTime::displaySleeps.clear();
      const int64_t started = FakeTime::now;
      EXPECT_EQ(Run_Frame(), c.speed);
      EXPECT_EQ(FakeTime::loopSleeps.size() + FakeTime::displaySleeps.size(), 1u) << "frame " << frame;
      if (c.loopSleep > 0) {
        ASSERT_EQ(FakeTime::loopSleeps.size(), 1u);
        EXPECT_EQ(FakeTime::loopSleeps[0], c.loopSleep);
        // Sleep and step together fill one period: 35000 + 5000 = 40000 at speed 25, 11666 + 5000
        // = 16666 at speed 60.
        EXPECT_EQ(FakeTime::now - started, c.loopSleep + 5000);
      } else {
        // Exactly one wait was counted above, so an empty loop list means that the display made
        // it.
        EXPECT_TRUE(FakeTime::loopSleeps.empty());
      }
    }
    int32_t fps = 0, intervals = 0;
    GR_D3D_GetFrameTiming(&fps, &intervals);
    EXPECT_EQ(fps, c.speed);
    EXPECT_EQ(intervals, c.loopSleep > 0 ? 0 : c.presentInterval) << "the display paces only when the loop does not";
    EXPECT_EQ(GR_D3D_GetPresentInterval(), c.presentInterval);
    EXPECT_EQ(s_device->lastPresentInterval, c.devicePresentInterval);
    EXPECT_EQ(g_FrameClock.currentSpeed, c.speed);
  }
}

// The step of 50000 exceeds both budgets, 16666 at speed 60 and 40000 at speed 25, so nothing is
// left to wait for.
TEST_F(FrameTest, AFrameAfterAStepLongerThanItsBudgetDoesNotWait) {
  ScopedSwitch gameRunning(g_GameRunning);
  for (int32_t speed : {60, 25}) {  // paced by the display, by the loop
    SCOPED_TRACE(speed);
    m_room.speed = speed;
    FrameCalls::stepCost = 50000;
    gameRunning.Set(false);
    StartRun();
    Run_Frame();
    Run_Frame();
    // The first frame has no long step behind it and may wait, so only the third frame is judged.
    FakeTime::loopSleeps.clear();
    FakeTime::displaySleeps.clear();
    Run_Frame();
    EXPECT_TRUE(FakeTime::loopSleeps.empty());
    EXPECT_TRUE(FakeTime::displaySleeps.empty());
  }
}

TEST_F(FrameTest, ARoomSpeedOfZeroIsRaisedToOneAndWaitsOneSecond) {
  m_room.speed = 0;
  StartRun();
  EXPECT_EQ(Run_Frame(), 1);
  // The raised speed is written back to the room, not just used for this frame. The wait is then
  // 1000000 / 1, with nothing elapsed since the start of the run.
  EXPECT_EQ(m_room.speed, 1);
  EXPECT_EQ(g_FrameClock.currentSpeed, 1);
  ASSERT_EQ(FakeTime::loopSleeps.size(), 1u);
  EXPECT_EQ(FakeTime::loopSleeps[0], 1000000);
}

TEST_F(FrameTest, WithoutARoomTheSpeedIs60) {
  ScopedSwitch currentRoom(g_CurrentRoom, nullptr);
  StartRun();
  EXPECT_EQ(Run_Frame(), 60);
  EXPECT_EQ(g_FrameClock.currentSpeed, 60);
}

TEST_F(FrameTest, WithoutFrameLimitingNothingWaits) {
  GR_D3D_SetFrameLimiting(false);
  m_room.speed = 25;
  FrameCalls::stepCost = 1000;
  StartRun();
  for (int i = 0; i < 3; ++i) Run_Frame();
  EXPECT_TRUE(FakeTime::loopSleeps.empty());
  EXPECT_TRUE(FakeTime::displaySleeps.empty());
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t fps = 0, intervals = -1;
  GR_D3D_GetFrameTiming(&fps, &intervals);
  EXPECT_EQ(intervals, 0);
}

TEST_F(FrameTest, AClockThatWentBackwardsRestartsTheBudget) {
  m_room.speed = 25;
  StartRun();
  Run_Frame();
  FakeTime::now -= 500000;
  FakeTime::loopSleeps.clear();
  Run_Frame();
  ASSERT_EQ(FakeTime::loopSleeps.size(), 1u);
  // Taking the negative elapsed time at face value would give 40000 + 500000 = 540000, which the
  // one-second limit would not catch. The frame waits one plain period instead.
  EXPECT_EQ(FakeTime::loopSleeps[0], 40000);
}

// In the version-2 behaviour the frame timer gives the speed; without a
// target the frame is not timed at all, and the rate it answers is the
// measured one (here the whole time since the timer was set: below 1).
TEST_F(FrameTest, TheFrameTimerGivesTheSpeedOfVersionTwoGames) {
  ScopedSwitch gameRunning(g_GameRunning);
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  const struct {
    double fps;
    int64_t returned;
    int32_t speed;
    int64_t firstSleep;  // 0: none
  } cases[] = {{25, 25, 25, 40000}, {0, 0, 60, 0}, {0.5, 0, 1, 1000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    FrameTimer::SetFPS(c.fps);
    gameRunning.Set(false);
    StartRun();
    // The answer is the timer's rate cut to an integer, while the clock's speed is at least 1: a
    // target of 0.5 returns 0 but paces at speed 1, hence the sleep of 1000000.
    EXPECT_EQ(Run_Frame(), c.returned);
    EXPECT_EQ(g_FrameClock.currentSpeed, c.speed);
    if (c.firstSleep > 0) {
      ASSERT_EQ(FakeTime::loopSleeps.size(), 1u);
      EXPECT_EQ(FakeTime::loopSleeps[0], c.firstSleep);
    } else {
      EXPECT_TRUE(FakeTime::loopSleeps.empty());
    }
  }
}

TEST_F(FrameTest, TheMeasuredRateIsTheCountOfTheLastWholeSecond) {
  m_room.speed = 25;
  FrameCalls::stepCost = 5000;
  StartRun();
  for (int i = 0; i < 60; ++i) Run_Frame();  // 2.4 seconds at 25
  // Sixty frames of 40000 make two whole seconds of 25 frames and a rest of 10. The unfinished
  // second is not reported, while frameCounter below keeps the full total.
  EXPECT_EQ(g_FramesLastSecond, 25);
  EXPECT_EQ(g_FrameClock.frameCounter, 60u);
}

}  // namespace
