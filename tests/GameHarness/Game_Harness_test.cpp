// The harness itself: what one test leaves behind does not reach the next,
// whatever order the tests run in.
#include "Common/RunnerState.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_State.h"
#include "Files/Code/Code_ErrorReport.h"
#include "GameHarness/GameHarness.h"

namespace {

using HarnessTest = GameTest;

// An aborting error ended the run, the pointer is elsewhere, there is a
// score, the level's music and the HUD's shown score are those of a level:
// the next test's start gives the game's start instead.
TEST_F(HarnessTest, EachTestStartsFromWhatTheGamesStartGives) {
  ScopedSwitch score(g_Score);
  game.EnterBareRoom(rmGameOver);  // none of an earlier test's objects, whose steps need a run
  ShowError("an earlier test's error", true);
  ASSERT_TRUE(Error_IsAborting());
  game.MoveMouse(300, 200);
  score.Set(500);
  const CLocal level = Game_Real(objLevel), hud = Game_Real(objRecipeHud);
  game.Set(level, "musMain", 7);
  game.Set(level, "started", true);
  game.Set(hud, "visibleScore", 200);

  SetUp();
  EXPECT_FALSE(Error_IsAborting());
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_NONE) << "no end of the run pending";
  EXPECT_EQ(g_Score, 0);
  EXPECT_EQ(game.Instances(objLevel).size(), 1u);
  EXPECT_EQ(game.Instances(objRecipeHud).size(), 1u);
  EXPECT_EQ(Game_ToReal(game.Get(level, "musMain")), -1);
  EXPECT_FALSE(Game_True(game.Get(level, "started")));
  EXPECT_EQ(Game_ToReal(game.Get(hud, "visibleScore")), 0);
  game.RunFrames(1);
  EXPECT_EQ(Game_ToReal(game.Call("window_mouse_get_x")), 0) << "the pointer at the window's corner";
  EXPECT_EQ(Game_ToReal(game.Call("window_mouse_get_y")), 0);
}

}  // namespace
