// The per-step run of the instances' time lines: forwards, standing,
// backwards and looping, moments that move the position, the event values
// a moment runs with, moments that change or delete their own time line,
// script moments, and the place of the run in the game step.
#include <gtest/gtest.h>

#include <vector>

#include "Common/RunnerState.h"
#include "Files/Object/Object_Def.h"
#include "TimeLines/TimeLineFixture.h"

namespace {

using Steps = std::vector<int32_t>;

class TimeLineStepTest : public TimeLineGame {};

TEST_F(TimeLineStepTest, MomentsRunWhenThePositionPassesThemAndLoopingStartsAgain) {
  CInstance* a = Find(kFirst);
  Play(a, kMain, 0, 1, true);
  Steps seen;
  for (int step = 1; step <= 12; ++step) {
    HandleTimelines();
    for (int32_t s : MomentsRun()) seen.push_back(step * 100 + s);
  }
  EXPECT_EQ(seen, (Steps{100, 1110, 1200})) << "step 0 in the first step, 10 in the eleventh, 0 again in the twelfth";
  EXPECT_EQ(a->pathRec->timelinePosition, 1);

  // Without looping the position runs on past the last moment.
  Play(a, kMain, 9.5f, 1);
  HandleTimelines();
  EXPECT_EQ(MomentsRun(), (Steps{10}));
  HandleTimelines();
  EXPECT_TRUE(MomentsRun().empty());
  EXPECT_EQ(a->pathRec->timelinePosition, 11.5f);
}

TEST_F(TimeLineStepTest, AMomentRunsForItsInstanceAsEventTypeOneHundredThousand) {
  Play(Find(kSecond), kBack, 4, 2);
  HandleTimelines();
  ASSERT_EQ(g_HandlerCalls.size(), 2u);
  for (const HandlerCall& c : g_HandlerCalls) {
    EXPECT_EQ(c.self, kSecond);
    EXPECT_EQ(c.other, kSecond);
    EXPECT_EQ(c.type, 100000);
    EXPECT_EQ(c.object, kBack) << "the time line's index";
    EXPECT_EQ(c.depth, 0) << "moments do not nest";
  }
  EXPECT_EQ(MomentsRun(), (Steps{4, 5}));
  EXPECT_EQ(g_CurrentEventType, -1) << "put back";
}

TEST_F(TimeLineStepTest, AMomentThatMovesThePositionStopsItsAdvance) {
  CInstance* a = Find(kFirst);
  Play(a, kMain, 0, 1);
  Handlers_SetHook("tlMoment", [](CInstance* self, CInstance*) { self->pathRec->timelinePosition = 8; });
  HandleTimelines();
  EXPECT_EQ(a->pathRec->timelinePosition, 8);
  EXPECT_EQ(a->pathRec->timelinePositionPrevious, 0);
}

TEST_F(TimeLineStepTest, StandingStillRunsTheMomentsAScriptJumpedOver) {
  CInstance* a = Find(kFirst);
  Play(a, kJump, 0, 0);
  HandleTimelines();
  EXPECT_TRUE(MomentsRun().empty());
  a->pathRec->timelinePosition = 5;
  HandleTimelines();
  EXPECT_EQ(MomentsRun(), (Steps{0, 2, 4}));
  HandleTimelines();
  EXPECT_TRUE(MomentsRun().empty());
}

TEST_F(TimeLineStepTest, BackwardsRunsTheMomentsPassedFromTheHighestDown) {
  CInstance* a = Find(kFirst);
  Play(a, kBack, 7, -3);
  HandleTimelines();
  EXPECT_EQ(MomentsRun(), (Steps{7, 5})) << "(4, 7]: not 4";
  EXPECT_EQ(a->pathRec->timelinePosition, 4);
  Play(a, kBack, 1, -3, true);
  HandleTimelines();
  EXPECT_EQ(a->pathRec->timelinePosition, 7) << "below 0 a loop restarts at the last moment";
}

TEST_F(TimeLineStepTest, InstancesThatRunNoTimeLineAreSkipped) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  CInstance* a = Find(kFirst);
  const struct {
    const char* name;
    int32_t timeLine;
    uint32_t clear, set;
  } kCases[] = {
      {"not running", kMain, INSTANCE_TIMELINE_RUNNING, 0},
      {"no index", -1, 0, 0},
      {"an empty slot", 1, 0, 0},
      {"past the table", 9, 0, 0},
      {"deactivated", kMain, 0, INSTANCE_DEACTIVATED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Play(a, c.timeLine, 0, 1);
    a->flags = (a->flags & ~c.clear) | c.set;
    HandleTimelines();
    EXPECT_TRUE(MomentsRun().empty());
    EXPECT_EQ(a->pathRec->timelinePosition, 0);
    a->flags &= ~c.set;
  }
  // A moment does not run while a room change is pending; the position moves on.
  Play(a, kMain, 0, 1);
  pendingRoom.Set(0);
  HandleTimelines();
  pendingRoom.Set(ROOM_PENDING_NONE);
  EXPECT_TRUE(MomentsRun().empty());
  EXPECT_EQ(a->pathRec->timelinePosition, 1);
}

// A moment may clear, replace or delete its own time line: nothing it runs
// on is freed before it returns, and the moments after it are looked up
// again.
TEST_F(TimeLineStepTest, AMomentMayChangeOrDeleteItsOwnTimeLine) {
  CInstance* a = Find(kFirst);
  // The event of the moment at 5 is replaced by the script while 4 runs.
  Handlers_SetHook("tlMoment",
                   [](CInstance*, CInstance*) { TimeLine_Get(kBack)->AddMoment(5, FUNCTION_INDEX_SCRIPT_BASE); });
  Play(a, kBack, 4, 4);
  HandleTimelines();
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"tlMoment", "scrMoment", "tlMoment"}));
  EXPECT_EQ(MomentsRun(), (Steps{4, 5, 7}));

  // A moment that removes itself: the next index is the next moment left.
  Handlers_SetHook("tlMoment", [](CInstance*, CInstance*) { TimeLine_Get(kJump)->ClearMoment(0); });
  Play(a, kJump, 0, 6);
  HandleTimelines();
  EXPECT_EQ(MomentsRun(), (Steps{0, 4, 5}));
  EXPECT_EQ(TimeLine_Get(kJump)->GetMomentCount(), 3);

  // One that empties its time line ends the walk over it; its own record
  // lasts until it returns.
  Handlers_SetHook("tlMoment", [](CInstance*, CInstance*) {
    const CObjectEvent* running = TimeLineCode_Event(TimeLine_Get(kJump)->GetMomentEvent(0));
    TimeLine_Get(kJump)->Clear();
    EXPECT_EQ(running->m_owner, kJump);
  });
  Play(a, kJump, 2, 10);
  HandleTimelines();
  EXPECT_EQ(MomentsRun(), (Steps{2}));
  EXPECT_EQ(TimeLine_Get(kJump)->GetMomentCount(), 0);

  Handlers_SetHook("tlMoment", [](CInstance*, CInstance*) {
    const CObjectEvent* running = TimeLineCode_Event(TimeLine_Get(kMain)->GetMomentEvent(0));
    EXPECT_TRUE(TimeLine_Delete(kMain));
    EXPECT_EQ(running->m_owner, kMain);
  });
  Play(a, kMain, 0, 20);
  HandleTimelines();
  EXPECT_EQ(MomentsRun(), (Steps{0})) << "the deleted time line's later moment does not run";
  EXPECT_FALSE(TimeLine_Exists(kMain));
  EXPECT_EQ(a->pathRec->timelinePosition, 20);
}

TEST_F(TimeLineStepTest, ScriptMomentsRunTheirScriptAndOthersNothing) {
  const int32_t line = TimeLine_Add();
  CTimeLine* t = TimeLine_Get(line);
  t->AddMoment(1, FUNCTION_INDEX_SCRIPT_BASE);      // scrMoment
  t->AddMoment(2, 5);                               // a builtin's index
  t->AddMoment(3, FUNCTION_INDEX_SCRIPT_BASE + 9);  // no such script
  t->AddMoment(4, -1);
  Play(Find(kFirst), line, 0, 10);
  HandleTimelines();
  ASSERT_EQ(g_HandlerCalls.size(), 1u);
  EXPECT_EQ(g_HandlerCalls[0].handler, "scrMoment");
  EXPECT_EQ(g_HandlerCalls[0].type, 100000);
  EXPECT_EQ(g_HandlerCalls[0].number, 1);
  EXPECT_EQ(g_HandlerCalls[0].object, line);
}

TEST_F(TimeLineStepTest, TheGameStepRunsTimeLinesAfterTheBeginStep) {
  CInstance* a = Find(kFirst);
  a->SetAlarm(0, 1);
  Play(a, kMain, 0, 1);
  Run_Step();
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objA_Step_1", "objA_Step_1", "tlMoment", "objA_Alarm_0",
                                                       "objA_Step_0", "objA_Step_0"}));
}

}  // namespace
