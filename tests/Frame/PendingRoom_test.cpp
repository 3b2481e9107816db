// What a frame does after its step with the pending room code, the frame
// mutex around the step, the paused and stopped loop, the start and the end
// of the run's rooms and the run state a prepared game starts with.
#include "Common/RunnerState.h"
#include "FrameTest.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_Query.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Run/Frame/Run_StartState.h"

namespace {

// Runs frames whose step is replaced by a recording hook and checks what the loop does around it:
// the calls it makes, whether it presents and counts the frame, and what it leaves pending. The
// hook FrameCalls::onStep plays the game's part by setting g_PendingRoom, asking for a load or
// throwing. Later tests call Run_Start, Run_End and Run_InitState directly. All of them work on
// the runner's globals, so ScopedSwitch objects or explicit resets put these back for the next
// test.
struct PendingCase {
  int32_t code;
  std::vector<std::string> calls;  // after the step
  bool running;
  int64_t returned;
  bool presented;
  bool counted;
  int32_t pendingAfter;
};

// The codes part ways in what the frame still does. A real room index switches rooms and counts
// the frame but does not present it; the two ending codes stop the run, present the frame, leave
// it uncounted and return 60 instead of the room's 40. Restart and load go on like an ordinary
// frame, with the pending code cleared.
TEST_F(FrameTest, ThePendingRoomCodeIsActedOnAfterTheStep) {
  ScopedSwitch gameRunning(g_GameRunning);
  ScopedSwitch pendingRoom(g_PendingRoom);
  const PendingCase cases[] = {
      {ROOM_PENDING_NONE, {}, true, 40, true, true, ROOM_PENDING_NONE},
      {3, {"switch"}, true, 40, false, true, ROOM_PENDING_NONE},
      {ROOM_PENDING_END_GAME, {}, false, 60, true, false, ROOM_PENDING_END_GAME},
      {ROOM_PENDING_ABORT, {}, false, 60, true, false, ROOM_PENDING_ABORT},
      {ROOM_PENDING_RESTART, {"endRoom", "deleteRooms", "firstRoom"}, true, 40, true, true, ROOM_PENDING_NONE},
      {ROOM_PENDING_LOAD, {}, true, 40, true, true, ROOM_PENDING_NONE},
  };
  m_room.speed = 40;
  for (const PendingCase& c : cases) {
    SCOPED_TRACE(c.code);
    gameRunning.Set(false);
    StartRun();
    // Starting the run enters a first room; without this reset that call would head the recorded
    // order.
    FrameCalls::Reset();
    // The key has to be down before the frame, or the check that a load clears it would pass
    // without proving anything.
    IO_OnKeyDown(65, 0, false);
    IO_SyncMessageState();
    FrameCalls::onStep = [&] { g_PendingRoom = c.code; };
    const int32_t presents = s_device->presents;
    const uint64_t frames = g_FrameClock.frameCounter;
    EXPECT_EQ(Run_Frame(), c.returned);
    std::vector<std::string> expected{"step"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(FrameCalls::order, expected);
    // Room indices are zero or above and the special codes are negative, so only a real room
    // reaches the switch hook.
    if (c.code >= 0) {
      EXPECT_EQ(FrameCalls::switches, std::vector<int32_t>{c.code});
    }
    if (c.code == ROOM_PENDING_RESTART) {
      EXPECT_EQ(FrameCalls::endRooms, std::vector<bool>{true}) << "a game end";
    }
    if (c.code == ROOM_PENDING_LOAD) {
      EXPECT_FALSE(IO_KeyDown(65)) << "the keys are cleared for the load";
    }
    EXPECT_EQ(g_GameRunning, c.running);
    EXPECT_EQ(s_device->presents - presents, c.presented ? 1 : 0);
    EXPECT_EQ(g_FrameClock.frameCounter - frames, c.counted ? 1u : 0u);
    EXPECT_EQ(g_PendingRoom, c.pendingAfter);
    EXPECT_TRUE(FrameMutexFreeForOthers());
    // The ending codes remain pending after their frame and would otherwise leak into the next
    // case.
    pendingRoom.Set(ROOM_PENDING_NONE);
    IO_Clear();
  }
}

// draw_enable_drawevent(false): the step draws nothing, and the frame
// presents nothing either.
TEST_F(FrameTest, AFrameWithDrawingSwitchedOffIsNotPresented) {
  StartRun();
  // Off comes before on, so the loop also shows that presenting resumes, and it leaves drawing
  // enabled.
  for (const bool drawing : {false, true}) {
    Room_SetDrawEnabled(drawing);
    const int32_t presents = s_device->presents;
    Run_Frame();
    EXPECT_EQ(s_device->presents - presents, drawing ? 1 : 0) << drawing;
  }
}

// game_load asks for -300; the frame then queues the named save, to be
// loaded at the start of the next step.
TEST_F(FrameTest, ALoadRequestedInTheStepIsQueuedAfterIt) {
  FrameCalls::onStep = [] { GameLoad_Request("nowhere.sav"); };
  StartRun();
  Run_Frame();
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_NONE);
  EXPECT_FALSE(GameLoad_IsPending());
  // The file does not exist, so this warning shows that the request was taken up within the same
  // frame, and nothing stays pending after it.
  EXPECT_NE(m_console.text.find("WARNING: Game load failed, nowhere.sav not found\n"), std::string::npos);
  GameLoad_Reset();
}

TEST_F(FrameTest, TheFrameMutexIsHeldFromTheSoundTickThroughTheStepAndReleasedOnEveryWayOut) {
  std::vector<bool> freeDuringStep;
  FrameCalls::onStep = [&] { freeDuringStep.push_back(FrameMutexFreeForOthers()); };
  StartRun();
  Run_Frame();
  EXPECT_EQ(FrameCalls::audioTicksWithMutexFree, std::vector<bool>{false});
  EXPECT_TRUE(FrameMutexFreeForOthers());
  // The second frame ends the game from inside its step, which leaves Run_Frame by another path
  // than the first. The mutex must be free after both.
  FrameCalls::onStep = [&] {
    freeDuringStep.push_back(FrameMutexFreeForOthers());
    g_PendingRoom = ROOM_PENDING_END_GAME;
  };
  Run_Frame();
  EXPECT_TRUE(FrameMutexFreeForOthers());
  // One entry for each step: neither frame let others take the mutex while its step ran.
  EXPECT_EQ(freeDuringStep, (std::vector<bool>{false, false}));
}

TEST_F(FrameTest, AScriptExceptionFromTheStepIsReportedWithTheMutexReleased) {
  FrameCalls::onStep = [] { throw QZVRSException(RValue_MakeReal(7), "thrown by a step event"); };
  StartRun();
  const uint64_t frames = g_FrameClock.frameCounter;
  try {
    Run_Frame();
    // Reached only when Run_Frame returns normally. The report is expected to end in the exit
    // function, which surfaces here as FrameExitRequested with code 1.
    ADD_FAILURE() << "the exception was not reported";
  } catch (const FrameExitRequested& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_TRUE(FrameMutexFreeForOthers());
  // The frame was abandoned in its step, so it is not counted.
  EXPECT_EQ(g_FrameClock.frameCounter, frames);
  EXPECT_NE(m_console.text.find("7"), std::string::npos) << m_console.text;
}

TEST_F(FrameTest, APausedFrameWaitsAndCountsButRunsNoStep) {
  ScopedSwitch paused(g_Paused);
  m_room.speed = 25;
  StartRun();
  // Has to follow StartRun, because starting a run clears the pause.
  paused.Set(true);
  const int32_t presents = s_device->presents;
  Run_Frame();
  Run_Frame();
  EXPECT_EQ(FrameCalls::steps, 0);
  EXPECT_EQ(s_device->presents, presents);
  EXPECT_EQ(g_FrameClock.frameCounter, 2u);
  EXPECT_EQ(FakeTime::loopSleeps.size(), 2u);
}

TEST_F(FrameTest, AFrameOfAStoppedRunOnlyWaits) {
  ScopedSwitch lastFrameEndSwitch(g_FrameClock.lastFrameEnd);
  m_room.speed = 25;
  // No run is started here, so nothing else stamps the end of the last frame. With an old stamp
  // the elapsed time could use up the 40000 budget and no sleep would be recorded.
  lastFrameEndSwitch.Set(FakeTime::now);
  Run_Frame();
  EXPECT_EQ(FrameCalls::steps, 0);
  EXPECT_EQ(g_FrameClock.frameCounter, 0u);
  EXPECT_EQ(FakeTime::loopSleeps.size(), 1u);
}

TEST_F(FrameTest, TheRunStartsItsFirstRoomOnceAndArmsTheClock) {
  ScopedSwitch frameCounterSwitch(g_FrameClock.frameCounter);
  ScopedSwitch paused(g_Paused, true);
  // A leftover count and a set pause, so that the checks below see Run_Start clear both.
  frameCounterSwitch.Set(9);
  Run_Start();
  EXPECT_TRUE(g_GameRunning);
  EXPECT_FALSE(g_Paused);
  EXPECT_EQ(FrameCalls::firstRooms, 1);
  EXPECT_EQ(g_FrameClock.frameCounter, 0u);
  // Both stamps take the current time, so the first frame's budget is measured from here and not
  // from an earlier run.
  EXPECT_EQ(g_FrameClock.lastFrameEnd, FakeTime::now);
  EXPECT_EQ(g_FrameClock.stepClock, FakeTime::now);
  EXPECT_NE(m_console.text.find("Entering main loop.\n"), std::string::npos);
  Run_Start();
  EXPECT_EQ(FrameCalls::firstRooms, 1) << "a running run has its room";
}

// Waiting for the debugger is the run start's last word.
TEST_F(FrameTest, TheRunStartWaitsForTheDebuggerAfterEnteringTheMainLoop) {
  ScopedSwitch debuggerLink(g_DebuggerLink);
  ScopedSwitch waitForDebuggerSwitch(g_DebuggerLink.waitForDebugger, true);
  Run_Start();
  const size_t entering = m_console.text.find("Entering main loop.\n");
  const size_t waiting = m_console.text.find("...Waiting for debugger to connect...\n");
  EXPECT_NE(entering, std::string::npos);
  EXPECT_NE(waiting, std::string::npos);
  // Both messages go to the same captured text, so the smaller offset is the earlier message.
  EXPECT_LT(entering, waiting);
  EXPECT_TRUE(Debug_IsPaused());
  debuggerLink.Set(CDebuggerLink{});
}

TEST_F(FrameTest, EndingTheRunEndsItsRoomsAndResetsTheDrawing) {
  Draw_SetDefaultColour(0xFF102030u);
  Draw_SetAlpha(0.25);
  Draw_SetColour(0x00ABCDEFu);
  Window_SetCursor(-1);
  Run_End();
  EXPECT_EQ(FrameCalls::order, (std::vector<std::string>{"endRoom", "deleteRooms"}));
  EXPECT_EQ(FrameCalls::endRooms, std::vector<bool>{true});
  // The current colour falls back to the default set above, not to the 0x00ABCDEF in use when the
  // run ended.
  EXPECT_EQ(Draw_GetColour(), 0xFF102030u);
  EXPECT_EQ(Window_GetCursor(), 0);
  Draw_ResetState();
}

TEST_F(FrameTest, AScriptExceptionWhileEndingTheRoomsEndsTheRunsEnd) {
  // The usual recording hooks, except that ending the room throws as a script's game end event
  // would.
  Run_SetLoopHooks({&FakeTime::Now, &FakeTime::LoopSleep, &FrameCalls::Step, &FrameCalls::Switch,
                    [](bool) { throw QZVRSException(RValue_MakeReal(3), "thrown by a game end event"); },
                    &FrameCalls::DeleteRooms, &FrameCalls::FirstRoom, &FrameCalls::AudioTick});
  // The script exception does not escape as itself: it is reported and turned into an exit. That
  // exit leaves Run_End before the rooms are deleted, hence the count of 0 below.
  EXPECT_THROW(Run_End(), FrameExitRequested);
  EXPECT_EQ(FrameCalls::roomDeletions, 0);
}

TEST_F(FrameTest, APreparedGameStartsWithTheRunStateOfItsData) {
  ScopedSwitch hasGameSpeedSwitch(g_GeneralInfo.hasGameSpeed);
  ScopedSwitch gameSpeedSwitch(g_GeneralInfo.gameSpeed);
  ScopedSwitch score(g_Score);
  ScopedSwitch lives(g_Lives);
  ScopedSwitch cursorSprite(g_CursorSprite);
  ScopedSwitch transitionKind(g_TransitionKind);
  ScopedSwitch pendingRoom(g_PendingRoom);
  ScopedSwitch generalInfo(g_GeneralInfo);
  ScopedSwitch bitsSwitch(g_Options.bits);
  const CGeneralInfo savedInfo = g_GeneralInfo;
  const uint32_t savedBits = g_Options.bits;
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  hasGameSpeedSwitch.Set(true);
  gameSpeedSwitch.Set(45);
  // OPTION_SHOW_CURSOR is a bit number, not a mask, so it is shifted before use. With the bit
  // clear the cursor becomes -1; with it set, further down, 0.
  g_Options.bits &= ~(1u << OPTION_SHOW_CURSOR);
  Draw_SetDefaultColour(0x80112233u);
  // Makes the current colour differ from the default, so the later match must come from
  // Run_InitState.
  Draw_SetColour(0);
  score.Set(12);
  lives.Set(3);
  cursorSprite.Set(4);
  transitionKind.Set(2);
  pendingRoom.Set(ROOM_PENDING_END_GAME);  // the previous game's end
  Run_InitState();
  EXPECT_EQ(FrameTimer::GetFPS(), 45.0);
  EXPECT_EQ(Draw_GetColour(), 0x80112233u);
  EXPECT_EQ(g_Score, 0);
  EXPECT_EQ(g_Lives, -1);
  EXPECT_EQ(g_CursorSprite, -1);
  EXPECT_EQ(g_TransitionKind, 0);
  EXPECT_EQ(Window_GetCursor(), -1);
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_NONE);
  g_Options.bits |= 1u << OPTION_SHOW_CURSOR;
  dataVersion2.Set(false);
  // A target unlike the data's 45, so that a speed wrongly taken from the data would show.
  FrameTimer::SetFPS(20);
  Run_InitState();
  EXPECT_EQ(Window_GetCursor(), 0);
  EXPECT_EQ(FrameTimer::GetFPS(), 20.0) << "only the version-2 behaviour takes the data's speed";
  generalInfo.Set(savedInfo);
  bitsSwitch.Set(savedBits);
  Draw_ResetState();
}

}  // namespace
