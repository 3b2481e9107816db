// The recipe display's state: Tab opens and closes the paper only once the
// level has started, and the shown score follows the score: clamped down
// at once, counting up by 10 a step with a tick on every third increment
// after a 90-step pause that each new high score restarts.
#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"

namespace {

class RecipeHudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.EnterRoom(rmGameOver);
    ASSERT_EQ(game.Instances(objRecipeHud).size(), 1u) << "made once by the start-up object";
    hud = game.Instances(objRecipeHud)[0];
    level = game.Instances(objLevel).at(0);
  }
  void TearDown() override {
    game.Set(level, "started", false);
    game.Set(hud, "opened", false);
    GameTest::TearDown();
  }
  void Score(double score) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, "score", score);
  }
  // The shown score at the end of each of count frames, and the ticks
  // (sound 19 plays) of each.
  struct CShown {
    std::vector<double> scores;
    std::vector<double> ticks;
  };
  CShown Run(int count) {
    CShown shown;
    for (int i = 0; i < count; ++i) {
      game.RecordCalls({"audio_play_sound"});
      game.ClearCalls();
      game.RunFrames(1);
      game.StopRecording();
      const double visible = Game_ToReal(game.Get(hud, "visibleScore"));
      shown.scores.push_back(visible);
      for (const std::string& call : game.Calls())
        if (call.rfind("audio_play_sound(19, ", 0) == 0) shown.ticks.push_back(visible);
    }
    return shown;
  }
  CLocal hud, level;
};

TEST_F(RecipeHudTest, TabFlipsThePaperOnlyOnceTheLevelHasStarted) {
  game.Set(hud, "opened", true);
  game.TapKey(9);
  game.RunFrames(1);
  EXPECT_TRUE(Game_True(game.Get(hud, "opened"))) << "held open while the recipe is read";
  game.Set(level, "started", true);
  for (double expected : {0.0, 1.0}) {
    game.TapKey(9);
    game.RunFrames(1);
    const CLocal opened = game.Get(hud, "opened");
    EXPECT_EQ(RValue_Kind(opened.get()), static_cast<uint32_t>(RVK_REAL));
    EXPECT_EQ(Game_ToReal(opened), expected);
  }
}

// The rising step is the first of the 90 paused ones.
TEST_F(RecipeHudTest, ARiseHoldsTheDisplayNinetyStepsThenCountsUpWithTicks) {
  Score(0);
  for (const char* v : {"visibleScore", "scorePrevious", "scoreDelay"}) game.Set(hud, v, 0);
  Score(100);
  const CShown paused = Run(90);
  EXPECT_EQ(paused.scores, std::vector<double>(90, 0));
  EXPECT_TRUE(paused.ticks.empty());
  const CShown counting = Run(11);
  EXPECT_EQ(counting.scores, (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
  EXPECT_EQ(counting.ticks, (std::vector<double>{10, 40, 70, 100}));
  EXPECT_EQ(Game_ToReal(game.Get(hud, "scorePrevious")), 100);
}

// 25 below the high score: no pause; the overshoot to 30 is taken back
// silently, and a lower score (a new run) is shown at once.
TEST_F(RecipeHudTest, TheDisplayIsClampedDownWithoutASound) {
  Score(0);
  game.Set(hud, "visibleScore", 0);
  game.Set(hud, "scorePrevious", 500);
  game.Set(hud, "scoreDelay", 0);
  Score(25);
  const CShown shown = Run(5);
  EXPECT_EQ(shown.scores, (std::vector<double>{10, 20, 30, 25, 25}));
  EXPECT_EQ(shown.ticks, (std::vector<double>{10}));
  Score(0);
  EXPECT_EQ(Run(1).scores, std::vector<double>{0});
  EXPECT_EQ(Game_ToReal(game.Get(hud, "scorePrevious")), 500) << "the high score is kept";
}

}  // namespace
