// The level end: the time drained or skipped into the score, the carried
// units tallied against the recipe with their popups, the missing units'
// side effects and penalties, the tally's pace before and after a press,
// the press that goes on, and the screen's texts.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"

namespace {

class LevelEndTest : public GameTest {
 protected:
  void TearDown() override {
    game.EnterBareRoom(rmGameOver);
    GameTest::TearDown();
  }
  void SetGlobal(const char* name, const CGameArg& value) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
  CLocal Run() { return game.Call("instance_find", {objRun, 0}); }
  void Ask(int32_t type, double units) { game.CallMethod(game.Get(Run(), "recipe"), "SetIngredientAmount", {type, units}); }
  void Carry(int32_t type, double units) {
    game.CallMethod(game.Get(Run(), "inventory"), "SetIngredientAmount", {type, units});
  }
  // A run at level 1 with the time left, ending its level.
  void EndLevel(double remaining) {
    SetGlobal("remainingTime", remaining);
    SetGlobal("score", 0);
    seen.clear();
    game.EnterRoom(rmLevelEnd);
  }
  CLocal End() { return game.Call("instance_find", {objEndOfLevel, 0}); }
  double Remaining() { return Game_ToReal(game.Global("remainingTime")); }
  double Score() { return Game_ToReal(game.Global("score")); }
  struct CPopup {
    std::string text;
    double colour, blend;
  };
  // Every icon seen at the end of a frame, by id (the order they were
  // made): the untargeted ones leave the room and go before the tally ends.
  std::map<double, CPopup> seen;
  void Track() {
    for (const CLocal& icon : game.Instances(objEndIngredient))
      seen[Game_ToReal(game.Get(icon, "id"))] = {Game_Text(game.Get(icon, "effectText")),
                                                 Game_ToReal(game.Get(icon, "effectTextColor")),
                                                 Game_ToReal(game.Get(icon, "image_blend"))};
  }
  std::vector<CPopup> Popups() {
    Track();
    std::vector<CPopup> popups;
    for (const auto& [id, popup] : seen) popups.push_back(popup);
    return popups;
  }
  // Frames until the sequence is over.
  void Finish() {
    for (int i = 0; i < 2000 && !Game_True(game.Get(End(), "animationFinished")); ++i) {
      game.RunFrames(1);
      Track();
    }
    ASSERT_TRUE(Game_True(game.Get(End(), "animationFinished")));
  }
  void SetUp() override {
    GameTest::SetUp();
    StartRun(1);
  }
};

// 5 seconds: the drain scores each started 2 seconds (three steps), a
// press each whole 2 seconds at once.
TEST_F(LevelEndTest, TheTimeDrainsIntoTheScoreOrIsSkipped) {
  struct CCase {
    bool press;
    double points;
  };
  for (const CCase& c : {CCase{false, 60}, CCase{true, 40}}) {
    EndLevel(5);
    if (c.press) game.TapKey(13);
    game.RunFrames(c.press ? 1 : 3);
    EXPECT_EQ(Score(), c.points) << c.press;
    EXPECT_EQ(Remaining(), 0);
    EXPECT_FALSE(Game_True(game.Get(End(), "scoringTime")));
  }
}

// The time is compared as the script compares numbers: a level timer that
// has run 120 steps (90 less 1/60 a step, a hair above 88) drains 44 times,
// and a hair of time left is none.
TEST_F(LevelEndTest, TheDrainComparesTheTimeWithinTheEpsilon) {
  double afterTwoSeconds = 90;
  for (int step = 0; step < 120; ++step) afterTwoSeconds -= 1.0 / 60;
  ASSERT_GT(afterTwoSeconds, 88.0);
  struct CCase {
    double remaining, points;
  };
  for (const CCase& c : {CCase{afterTwoSeconds, 880}, CCase{0.000001, 0}}) {
    EndLevel(c.remaining);
    game.RunFrames(50);
    EXPECT_EQ(Score(), c.points) << c.remaining;
    EXPECT_EQ(Remaining(), 0) << c.remaining;
    EXPECT_FALSE(Game_True(game.Get(End(), "scoringTime"))) << c.remaining;
  }
}

// A level left with no time scores none, not even on the refilled time.
TEST_F(LevelEndTest, NoTimeLeftScoresNoTime) {
  EndLevel(-3);
  EXPECT_EQ(Remaining(), 0);
  EXPECT_FALSE(Game_True(game.Get(End(), "scoringTime")));
  Finish();
  game.RunFrames(60);
  EXPECT_EQ(Remaining(), 90) << "refilled after the tally";
  EXPECT_EQ(Score(), 0);
}

// Required units score 200 (fresh) or 800 (baked); extra ones 100 or 400,
// each with its popup colour; a baked unit never meets a fresh need.
TEST_F(LevelEndTest, CarriedUnitsAreScoredAgainstTheRecipe) {
  Ask(objCaneFresh, 1);
  Ask(objFocusLensBaked, 1);
  Carry(objCaneFresh, 2);
  Carry(objCaneBaked, 1);
  Carry(objFocusLensBaked, 1);
  EndLevel(0);
  Finish();
  const std::vector<CPopup> popups = Popups();
  ASSERT_EQ(popups.size(), 4u);
  const CPopup expected[] = {{"+200", 10223500, 16777215},
                             {"+100", 15987199, 16777215},
                             {"+400", 10223500, 16777215},
                             {"+800", 16767628, 16777215}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(popups[i].text, expected[i].text) << i;
    EXPECT_EQ(popups[i].colour, expected[i].colour) << i;
  }
  EXPECT_EQ(Score(), 1500);
  EXPECT_TRUE(Game_Text(game.Get(End(), "negativeEffectsString")).empty()) << "nothing missing, no header";
  for (int32_t type : {objCaneFresh, objCaneBaked, objFocusLensBaked})
    EXPECT_EQ(Game_ToReal(game.CallMethod(game.Get(Run(), "inventory"), "GetNumIngredients", {type})), 0);
}

// Each missing unit brings its side effect, or 5 seconds when an earlier
// unit brought it; never below 10 seconds.
TEST_F(LevelEndTest, MissingUnitsBringSideEffectsThenPenalties) {
  game.Call("array_push", {game.Get(Run(), "sideEffects"), game.Global("SE_NearSight")});
  Ask(objCaneFresh, 2);
  Ask(objVisionRootFresh, 1);
  EndLevel(0);
  EXPECT_EQ(Game_Length(game.Get(Run(), "sideEffects")), 0) << "side effects last one level";
  Finish();
  const std::vector<CPopup> popups = Popups();
  ASSERT_EQ(popups.size(), 3u);
  const CPopup expected[] = {{"Side Effect", 7252735, 9194310}, {"-5 sec", 5925375, 9194310}, {"Side Effect", 7252735, 9194310}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(popups[i].text, expected[i].text) << i;
    EXPECT_EQ(popups[i].colour, expected[i].colour) << i;
    EXPECT_EQ(popups[i].blend, expected[i].blend) << i;
  }
  EXPECT_EQ(Game_Text(game.Get(End(), "negativeEffectsString")), "INCOMPLETE CURE!\n+Blind Spot\n+Color Blindness\n");
  EXPECT_EQ(Remaining(), 85);
  {
    // The collector sees no native locals: an array held here must not
    // outlive the frames run below.
    const CLocal effects = game.Get(Run(), "sideEffects");
    ASSERT_EQ(Game_Length(effects), 2);
    EXPECT_EQ(Game_Item(effects, 0).get()->obj, game.Global("SE_BlindSpot").get()->obj);
    EXPECT_EQ(Game_Item(effects, 1).get()->obj, game.Global("SE_BlackAndWhite").get()->obj);
  }

  game.EnterBareRoom(rmGameOver);
  Ask(objCaneFresh, 20);
  Ask(objVisionRootFresh, 0);
  EndLevel(0);
  Finish();
  EXPECT_EQ(Remaining(), 10) << "90 less 19 penalties, floored";
}

// The frames at which the collected units arrive (icons counted by id:
// the untargeted ones go once they have left the room).
std::vector<int> ArrivalGaps(CGameHarness& game, int pressAfter) {
  std::vector<int> gaps;
  std::set<double> ids;
  size_t seen = 0;
  int last = 0;
  for (int frame = 1; frame <= 400 && gaps.size() < 9; ++frame) {
    if (static_cast<int>(seen) == pressAfter && pressAfter >= 0) {
      game.TapKey(32);
      pressAfter = -1;
    }
    game.RunFrames(1);
    for (const CLocal& icon : game.Instances(objEndIngredient)) ids.insert(Game_ToReal(game.Get(icon, "id")));
    const size_t now = ids.size();
    if (now > seen) {
      gaps.push_back(frame - last);
      last = frame;
      seen = now;
    }
  }
  return gaps;
}

TEST_F(LevelEndTest, TheTallyQuickensAndAPressQuickensItMore) {
  Carry(objCaneFresh, 9);
  EndLevel(0);
  EXPECT_EQ(ArrivalGaps(game, -1), (std::vector<int>{200, 20, 17, 14, 11, 8, 5, 4, 4}));
  game.EnterBareRoom(rmGameOver);
  Carry(objCaneFresh, 9);
  EndLevel(0);
  // A press after the second unit: the running alarm fires in the step
  // after the press's, the rest at max(4, (20 - 3k) / 3).
  EXPECT_EQ(ArrivalGaps(game, 2), (std::vector<int>{200, 20, 2, 4, 4, 4, 4, 4, 4}));
}

TEST_F(LevelEndTest, APressGoesOnOnlyOnceTheTallyIsOver) {
  Ask(objFocusLensFresh, 1);
  EndLevel(0);
  for (int press = 0; press < 2; ++press) {
    game.TapKey(13);
    game.RunFrames(1);
    EXPECT_FALSE(Game_True(game.Get(End(), "animationFinished")));
  }
  EXPECT_EQ(Game_ToReal(game.Global("room")), rmLevelEnd);
  Finish();
  EXPECT_EQ(Game_ToReal(game.Get(Run(), "level")), 1) << "the level just cleared";
  game.TapKey(32);
  game.RunFrames(1);
  EXPECT_EQ(Game_ToReal(game.Get(Run(), "level")), 2);
  EXPECT_EQ(Game_ToReal(game.Global("room")), rmLevel);
}

TEST_F(LevelEndTest, TheRowIsSpacedByTheUnitsItHolds) {
  const std::pair<double, double> cases[] = {{0, 26}, {1, 26}, {9, 20}, {12, 15}, {18, 10}, {30, 10}};
  for (const auto& [units, sep] : cases) {
    Ask(objCaneFresh, units);
    EndLevel(0);
    EXPECT_EQ(Game_ToReal(game.Get(End(), "ingredientSep")), sep) << units;
    game.EnterBareRoom(rmGameOver);
  }
}

// The title with the level, the side effects only once something is
// missing, the footer only once the tally is over.
TEST_F(LevelEndTest, TheScreensTexts) {
  Ask(objCaneBaked, 1);
  EndLevel(0);
  auto texts = [&] {
    game.RecordCalls({"draw_text_color"});
    game.ClearCalls();
    game.RunFrames(1);
    game.StopRecording();
    std::vector<std::string> drawn;
    for (const std::string& call : game.Calls())  // the screen's, centred (not the recipe display's)
      if (call.rfind("draw_text_color(120, ", 0) == 0 &&
          (call.find(", 15987199, 15987199, 15987199, 15987199, 1)") != std::string::npos ||
           call.find(", 5925375, 5925375, 5925375, 5925375, 1)") != std::string::npos))
        drawn.push_back(call);
    return drawn;
  };
  std::vector<std::string> first = texts();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], "draw_text_color(120, 14, LEVEL 1 CLEARED! \nTime to brew the cure!, 15987199, 15987199, 15987199, "
                      "15987199, 1) = undefined");
  EXPECT_EQ(first[1], "draw_text_color(120, 108, , 5925375, 5925375, 5925375, 5925375, 1) = undefined");
  Finish();
  std::vector<std::string> last = texts();
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[1], "draw_text_color(120, 108, INCOMPLETE CURE!\n+Tunnel Vision\n, 5925375, 5925375, 5925375, 5925375, "
                     "1) = undefined");
  EXPECT_EQ(last[2], "draw_text_color(120, 129, You survive, for now.\nPress SPACE to go to the next level., 15987199, "
                     "15987199, 15987199, 15987199, 1) = undefined");
}

}  // namespace
