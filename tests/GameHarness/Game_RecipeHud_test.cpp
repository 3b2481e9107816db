// The recipe display's state: Tab opens and closes the paper only once the
// level has started, and the shown score follows the score: clamped down
// at once, counting up by 10 a step with a tick on every third increment
// after a 90-step pause that each new high score restarts.
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"

namespace {

class RecipeHudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.EnterBareRoom(rmGameOver);
    ASSERT_EQ(game.Instances(objRecipeHud).size(), 1u) << "made once by the start-up object";
    hud = game.Instances(objRecipeHud)[0];
    level = game.Instances(objLevel).at(0);
    game.Set(level, "started", false);  // whatever an earlier test left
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

// The GUI pass: the paper eased half-way each frame, the rows of what the
// recipe needs (none and no gap for the rest), the corner mark once the
// level has started, the score with what is to come; nothing in room 5.
class RecipeHudDrawTest : public RecipeHudTest {
 protected:
  void SetUp() override {
    RecipeHudTest::SetUp();
    StartRun(1);
    game.EnterBareRoom(rmMainMenu);
  }
  void TearDown() override {
    game.EnterBareRoom(rmGameOver);
    game.Call("instance_destroy", {objRun});
    RecipeHudTest::TearDown();
  }
  CLocal Run() { return game.Instances(objRun).at(0); }
  std::vector<std::string> Frame() {
    game.RecordCalls({"draw_text_color", "draw_sprite", "draw_sprite_ext"});
    game.ClearCalls();
    game.RunFrames(1);
    game.StopRecording();
    return game.Calls();
  }
  static bool Has(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
      if (c == call + " = undefined") return true;
    return false;
  }
};

TEST_F(RecipeHudDrawTest, ThePaperEasesHalfWayAndShowsTheNeededRowsAndTheScore) {
  game.CallMethod(game.Get(Run(), "recipe"), "SetIngredientAmount", {objCaneFresh, 2});
  game.CallMethod(game.Get(Run(), "recipe"), "SetIngredientAmount", {objVisionRootBaked, 1});
  game.CallMethod(game.Get(Run(), "inventory"), "SetIngredientAmount", {objCaneFresh, 1});
  game.Set(hud, "opened", true);
  const double paperWidth = Game_ToReal(game.Call("sprite_get_width", {sprRecipePaper}));
  const double guiWidth = Game_ToReal(game.Call("display_get_gui_width"));
  const double targetX = Game_ToReal(game.Call("round", {guiWidth / 2 - paperWidth / 2}));
  game.Set(hud, "paperX", targetX - 100);
  game.Set(hud, "visibleScore", 120);
  game.Set(hud, "scorePrevious", 1000);
  game.Set(hud, "scoreDelay", 90);
  Score(150);
  std::vector<std::string> calls;
  for (double expected : {50.0, 25.0, 12.5, 6.25}) {
    calls = Frame();
    EXPECT_EQ(Game_ToReal(game.Get(hud, "paperX")), targetX - expected);
  }
  const double x = Game_ToReal(game.Get(hud, "paperX")), y = Game_ToReal(game.Get(hud, "paperY"));
  auto at = [](double v) { return Game_Text(Game_Real(v)); };
  EXPECT_TRUE(Has(calls, "draw_sprite_ext(56, 0, " + at(x) + ", " + at(y) + ", 1, 1, 0, 16777215, 1)"));
  const std::string ink = "4003602, 4003602, 4003602, 4003602, 1)";
  EXPECT_TRUE(Has(calls, "draw_text_color(" + at(std::round(x + paperWidth / 2)) + ", " + at(std::round(y + 10)) +
                             ", Find these ingredients:, " + ink));
  // Rows 13 apart from (24, 35), counts at +9 (the text over four copies).
  EXPECT_TRUE(Has(calls, "draw_text_color(" + at(x + 33) + ", " + at(y + 35) +
                             ", 1/2, 15987199, 15987199, 15987199, 15987199, 1)"));
  EXPECT_TRUE(Has(calls, "draw_text_color(" + at(x + 33) + ", " + at(y + 48) +
                             ", 0/1, 15987199, 15987199, 15987199, 15987199, 1)"))
      << "the kinds between, not needed, leave no gap";
  EXPECT_TRUE(Has(calls, "draw_text_color(4, 4, 120 +30, 15987199, 15987199, 15987199, 15987199, 1)"));
  EXPECT_FALSE(Has(calls, "draw_sprite(0, 0, " + at(x + 5) + ", " + at(y + 8) + ")")) << "not before the start";
  game.Set(level, "started", true);
  calls = Frame();
  const double x2 = Game_ToReal(game.Get(hud, "paperX")), y2 = Game_ToReal(game.Get(hud, "paperY"));
  EXPECT_TRUE(Has(calls, "draw_sprite(0, 0, " + at(x2 + 5) + ", " + at(y2 + 8) + ")"));
  game.EnterBareRoom(rmGameOver);
  for (const std::string& c : Frame()) EXPECT_EQ(c.find("draw_sprite_ext(56"), std::string::npos) << c;
}

// A complete count (have >= needed) is green for the first 250 ms of every
// 500 of current_time and light for the rest; an incomplete one stays
// light. In the level-end room a held kind the recipe does not ask for
// gets a row too, its count alone, complete and blinking.
TEST_F(RecipeHudDrawTest, CompleteCountsBlinkGreenThenLightByTheClock) {
  const CLocal recipe = game.Get(Run(), "recipe"), inventory = game.Get(Run(), "inventory");
  for (int32_t type : {objCaneFresh, objFocusLensFresh, objVisionRootFresh})
    game.CallMethod(recipe, "SetIngredientAmount", {type, 2});
  game.CallMethod(inventory, "SetIngredientAmount", {objCaneFresh, 1});
  game.CallMethod(inventory, "SetIngredientAmount", {objFocusLensFresh, 2});
  game.CallMethod(inventory, "SetIngredientAmount", {objVisionRootFresh, 3});
  game.CallMethod(inventory, "SetIngredientAmount", {objCaneBaked, 2});
  auto coloured = [](const std::vector<std::string>& calls, const std::string& count, double colour) {
    const std::string c = Game_Text(Game_Real(colour));
    const std::string tail = ", " + count + ", " + c + ", " + c + ", " + c + ", " + c + ", 1) = undefined";
    for (const std::string& call : calls)
      if (call.size() > tail.size() && call.compare(call.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  };
  constexpr double kLight = 15987199, kGreen = 10223500;
  struct CCase {
    int32_t room;
    int64_t ms;
    bool green;
  };
  const CCase cases[] = {{rmMainMenu, 0, true},    {rmMainMenu, 249, true},  {rmMainMenu, 250, false},
                         {rmMainMenu, 499, false}, {rmMainMenu, 500, true},  {rmMainMenu, 1750, false},
                         {rmLevelEnd, 0, true},    {rmLevelEnd, 250, false}};
  for (const CCase& c : cases) {
    if (!Game_Equal(game.Global("room"), Game_Real(c.room))) game.EnterBareRoom(c.room);
    game.PinClock(c.ms * 1000);
    const std::vector<std::string> calls = Frame();
    game.UnpinClock();
    const double on = c.green ? kGreen : kLight;
    EXPECT_TRUE(coloured(calls, "1/2", kLight)) << c.ms << ": short of the recipe";
    EXPECT_TRUE(coloured(calls, "2/2", on)) << c.ms;
    EXPECT_TRUE(coloured(calls, "3/2", on)) << c.ms;
    EXPECT_EQ(coloured(calls, "2", on), c.room == rmLevelEnd) << c.ms << " in room " << c.room << ": the unasked kind";
  }
}

}  // namespace
