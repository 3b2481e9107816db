// The level controller in the level room: the wait for Space, the timer,
// the three music tracks and their fades, the time penalties, the build in
// alarm 0 with its failures; and the level HUD it draws.
#include <algorithm>
#include <cmath>
#include <string>

#include "Files/Code/Code_Link.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "GameHarness/GameHarness.h"

namespace {

class LevelControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRun(1);
    SetGlobal("remainingTime", 50);
    game.Seed(5);
    game.EnterRoom(rmLevel);
    game.RunFrames(1);  // the build
    SetPlayers("controlsActive", false);
    game.ClearCalls();
    game.ClearOutput();
  }
  void TearDown() override {
    game.StopRecording();
    game.Call("instance_destroy", {objMerekCorpse});
    game.Call("audio_stop_all");
    game.EnterBareRoom(rmMainMenu);
    GameTest::TearDown();
  }
  void SetGlobal(const char* name, const CGameArg& value) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
  void SetPlayers(const char* name, const CGameArg& value) {
    for (const CLocal& player : game.Instances(objPlayer)) game.Set(player, name, value);
  }
  CLocal Level() { return game.Call("instance_find", {objLevel, 0}); }
  double LevelVar(const char* name) { return Game_ToReal(game.Get(Level(), name)); }
  // The recorded calls that begin with this text.
  std::vector<std::string> CallsOf(const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& call : game.Calls())
      if (call.rfind(start, 0) == 0) found.push_back(call);
    return found;
  }
  // Started by Space, the player landed.
  void Start() {
    game.TapKey(32);
    game.RunFrames(1);
    SetPlayers("controlsActive", true);
    game.ClearCalls();
  }
};

TEST_F(LevelControllerTest, RoomStartTakesTheRunsTimeAndTheBuildComesNextStep) {
  EXPECT_EQ(LevelVar("timerSeconds"), 50);
  EXPECT_FALSE(Game_True(game.Get(Level(), "started")));
  EXPECT_EQ(LevelVar("maxTimerSeconds"), 90);
  EXPECT_GT(game.Instances(objWall).size(), 0u) << "built in the alarm of the step after room start";
  EXPECT_EQ(game.Output().find("Level generation failed"), std::string::npos);
}

// Outside the level room the controller only inherits: no timer, no
// write of the run's time, no HUD.
TEST_F(LevelControllerTest, OtherRoomsLeaveTheControllerIdle) {
  Start();
  game.EnterBareRoom(rmGameOver);
  SetGlobal("remainingTime", 33);
  game.Set(Level(), "timerSeconds", 5);
  game.Set(Level(), "damageFlashTimer", 30);
  game.RecordCalls({"draw_sprite", "audio_play_sound"});
  game.ClearCalls();
  game.RunFrames(5);
  EXPECT_EQ(Game_ToReal(game.Global("remainingTime")), 33);
  EXPECT_EQ(LevelVar("timerSeconds"), 5);
  EXPECT_EQ(LevelVar("damageFlashTimer"), 30);
  EXPECT_TRUE(game.Calls().empty());
}

TEST_F(LevelControllerTest, NothingMovesBeforeSpace) {
  SetPlayers("z", 0);
  SetPlayers("zSpeed", 3);
  game.RunFrames(20);
  EXPECT_EQ(LevelVar("timerSeconds"), 50);
  EXPECT_EQ(Game_ToReal(game.Global("remainingTime")), 50);
  for (const CLocal& player : game.Instances(objPlayer)) {
    EXPECT_EQ(Game_ToReal(game.Get(player, "z")), -80);
    EXPECT_EQ(Game_ToReal(game.Get(player, "zSpeed")), 0);
  }
}

// The Space step plays the start sound and starts the level; the next step
// in control takes 1/60 and starts the three tracks, the clock and the
// beat silent.
TEST_F(LevelControllerTest, SpaceStartsTheLevelAndTheNextStepTheTimerAndMusic) {
  game.RecordCalls({"audio_play_sound", "audio_sound_gain", "random_range"});
  game.TapKey(32);
  game.RunFrames(1);
  EXPECT_TRUE(Game_True(game.Get(Level(), "started")));
  EXPECT_EQ(LevelVar("timerSeconds"), 50) << "not yet";
  ASSERT_EQ(CallsOf("audio_play_sound").size(), 1u);
  EXPECT_EQ(CallsOf("random_range")[0].rfind("random_range(0.95, 1.05) = ", 0), 0u);
  EXPECT_EQ(CallsOf("audio_play_sound")[0].rfind("audio_play_sound(" + std::to_string(sndConfirm) + ", 0.40, 0)", 0), 0u)
      << CallsOf("audio_play_sound")[0];

  SetPlayers("controlsActive", true);
  game.ClearCalls();
  game.RunFrames(1);
  EXPECT_DOUBLE_EQ(LevelVar("timerSeconds"), 50 - 1.0 / 60);
  EXPECT_DOUBLE_EQ(Game_ToReal(game.Global("remainingTime")), 50 - 1.0 / 60);
  const std::vector<std::string> plays = CallsOf("audio_play_sound");
  ASSERT_EQ(plays.size(), 3u);
  const int32_t tracks[] = {musLevel, musClock, musBeat};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plays[i].rfind("audio_play_sound(" + std::to_string(tracks[i]) + ", 1, 0)", 0), 0u);
  std::vector<std::string> gains;
  for (const std::string& gain : CallsOf("audio_sound_gain"))
    if (gain.find(", 500)") == std::string::npos) gains.push_back(gain);  // not the beam's fade
  ASSERT_EQ(gains.size(), 4u) << "three starting gains and the clock's fade below 60 s";
  const char* const levels[] = {", 1, 0)", ", 0, 0)", ", 0, 0)", ", 1, 20000)"};
  for (int i = 0; i < 4; ++i) EXPECT_NE(gains[i].find(levels[i]), std::string::npos) << gains[i];
}

// The fades are asked for on every step below 60 and 30 seconds, whether
// or not the player is in control; none at exactly 60 or 30.
TEST_F(LevelControllerTest, TheFadeRequestsBelowSixtyAndThirtySeconds) {
  struct CCase {
    double seconds;
    size_t clock, beat;
  };
  const CCase cases[] = {{60, 0, 0}, {59.99, 1, 0}, {30, 1, 0}, {29.99, 1, 1}, {-4, 1, 1}};
  game.TapKey(32);
  game.RunFrames(1);  // started; the player still falling in
  for (const CCase& c : cases) {
    game.Set(Level(), "timerSeconds", c.seconds);
    game.Set(Level(), "musClock", 7001);
    game.Set(Level(), "musBeat", 7002);
    game.RecordCalls({"audio_sound_gain"});
    game.ClearCalls();
    game.RunFrames(1);
    game.StopRecording();
    EXPECT_EQ(LevelVar("timerSeconds"), c.seconds) << "frozen while falling in";
    EXPECT_EQ(CallsOf("audio_sound_gain(7001, 1, 20000)").size(), c.clock) << c.seconds;
    EXPECT_EQ(CallsOf("audio_sound_gain(7002, 1, 20000)").size(), c.beat) << c.seconds;
  }
}

TEST_F(LevelControllerTest, TheMusicRestartsWhenItEndsUnlessTheCorpseLies) {
  Start();
  game.RunFrames(1);
  const double voice = LevelVar("musMain");
  ASSERT_TRUE(Game_True(game.Call("audio_is_playing", {voice})));
  game.RecordCalls({"audio_play_sound"});
  game.RunFrames(3);
  EXPECT_TRUE(CallsOf("audio_play_sound").empty()) << "playing: not started again";
  game.Call("audio_stop_sound", {voice});
  game.RunFrames(1);
  EXPECT_EQ(CallsOf("audio_play_sound").size(), 3u) << "all three again";
  game.Call("instance_create_depth", {0, 0, 0, objMerekCorpse});
  game.Call("audio_stop_sound", {LevelVar("musMain")});
  game.ClearCalls();
  game.RunFrames(3);
  EXPECT_TRUE(CallsOf("audio_play_sound").empty());
}

// A hit: no clamp on the timer, the flash 30 then one less a step; the HUD
// draws the widget in the flash shader two frames on, two off.
TEST_F(LevelControllerTest, AHitFlashesTheWidgetTwoFramesOnTwoOff) {
  Start();
  game.Set(Level(), "timerSeconds", 3);
  game.CallMethod(Level(), "TakeTimeDamage", {5});
  EXPECT_EQ(LevelVar("timerSeconds"), -2);
  EXPECT_EQ(LevelVar("damageFlashTimer"), 30);
  game.Set(Level(), "timerSeconds", 80);
  std::vector<double> flashed;
  for (double drawn = 29; drawn >= 0; --drawn) {
    game.RecordCalls({"shader_set", "shader_reset"});
    game.ClearCalls();
    game.RunFrames(1);
    EXPECT_EQ(LevelVar("damageFlashTimer"), drawn);
    if (!CallsOf("shader_set(" + std::to_string(shFlash) + ")").empty()) {
      flashed.push_back(drawn);
      EXPECT_EQ(CallsOf("shader_reset").size(), 2u) << "the flash's and the camera's pass's";
    }
  }
  game.StopRecording();
  EXPECT_EQ(flashed, (std::vector<double>{29, 28, 25, 24, 21, 20, 17, 16, 13, 12, 9, 8, 5, 4, 1}));
  game.RunFrames(1);
  EXPECT_EQ(LevelVar("damageFlashTimer"), 0) << "never below";
}

// The widget at the top centre by the frame's width; the bar's scale is
// min(0, -r), the low-time bar's alpha 1 - r.
TEST_F(LevelControllerTest, TheTimerWidgetAtTheTopCentre) {
  EXPECT_EQ(Game_ToReal(game.Call("display_get_gui_width")), 240);
  Start();
  SetPlayers("invincibilityTimer", 1e9);  // out of time, it would die
  for (double seconds : {45.0, 90.0, -9.0, 120.0}) {
    game.Set(Level(), "timerSeconds", seconds);
    game.RecordCalls({"draw_sprite", "draw_sprite_ext"});
    game.ClearCalls();
    game.RunFrames(1);
    game.StopRecording();
    const double r = LevelVar("timerSeconds") / 90, k = std::min(0.0, -r);
    ASSERT_EQ(CallsOf("draw_sprite(4, ").size(), 1u) << seconds;  // the recipe display draws its own
    EXPECT_EQ(CallsOf("draw_sprite(4, ")[0], "draw_sprite(4, 0, 60, 2) = undefined");
    std::vector<std::string> ext;
    for (const std::string& call : CallsOf("draw_sprite_ext("))
      if (call.rfind("draw_sprite_ext(56, ", 0) != 0) ext.push_back(call);  // not the recipe paper
    ASSERT_GE(ext.size(), 3u);
    const std::string scale = Game_Text(Game_Real(k)) + ", 1, 0, 16777215, ";
    EXPECT_EQ(ext[ext.size() - 3], "draw_sprite_ext(6, 0, 174, 5, " + scale + "1) = undefined");
    EXPECT_EQ(ext[ext.size() - 2], "draw_sprite_ext(7, 0, 174, 5, " + scale + Game_Text(Game_Real(1 - r)) + ") = undefined");
    EXPECT_EQ(ext.back().rfind("draw_sprite_ext(14, 0, 68, 4, 1, 1, 0, 16777215, ", 0), 0u) << ext.back();
  }
  // Falling in, no widget.
  SetPlayers("controlsActive", false);
  SetPlayers("z", -50);
  game.RecordCalls({"draw_sprite"});
  game.ClearCalls();
  game.RunFrames(1);
  EXPECT_TRUE(CallsOf("draw_sprite(4, ").empty());
}

// Every asked unit carried: the message, and the prompt during the first
// 400 ms of every 800 of current_time.
TEST_F(LevelControllerTest, TheCollectedMessageAndItsBlinkingPrompt) {
  const CLocal run = game.Call("instance_find", {objRun, 0});
  game.CallMethod(game.Get(run, "recipe"), "SetIngredientAmount", {objCaneFresh, 2});
  Game_Carry(objCaneFresh, 1);
  game.RecordCalls({"draw_text_transformed_color"});
  game.RunFrames(2);
  EXPECT_TRUE(CallsOf("draw_text_transformed_color").empty()) << "one unit short";
  Game_Carry(objCaneFresh, 3);
  int shown = 0, hidden = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const double now = Game_ToReal(game.Global("current_time"));  // the frame's time, on the harness clock
    game.ClearCalls();
    game.RunFrames(1);
    const std::vector<std::string> texts = CallsOf("draw_text_transformed_color");
    const bool prompt = std::fmod(now, 800) < 400;
    ASSERT_EQ(texts.size(), prompt ? 10u : 5u) << "at " << now;
    EXPECT_EQ(texts[4], "draw_text_transformed_color(120, 115, All ingredients collected., 0.50, 0.50, 0, 15987199, "
                        "15987199, 15987199, 15987199, 1) = undefined");
    EXPECT_EQ(texts[0].rfind("draw_text_transformed_color(120.50, 115, All ingredients collected., 0.50, 0.50, 0, "
                             "4003602,", 0), 0u) << texts[0];
    if (prompt) {
      EXPECT_NE(texts[9].find("(120, 125, Find the stairs!"), std::string::npos) << texts[9];
    }
    ++(prompt ? shown : hidden);
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, 0);
}

// A generator that keeps failing: one line per failure, then a level built
// in the same alarm; without end, an error naming the count.
int s_failures = 0;
BuiltinFunction s_realPath = nullptr;
QZ_BUILTIN(FailingPath) {
  if (s_failures > 0) {
    --s_failures;
    RValue_SetReal(&result, 0);
    return;
  }
  s_realPath(result, self, other, argc, args);
}

int s_builds = 0;
RValue* FailingBuild(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  ++s_builds;
  RValue_SetReal(result, 0);
  return result;
}

TEST_F(LevelControllerTest, EachFailedBuildIsReportedAndTenThousandStopTheAlarm) {
  for (int i = 0; i < g_BuiltinFunctions.count; ++i)
    if (std::string(g_BuiltinFunctions.records[i].name) == "mp_grid_path") s_realPath = g_BuiltinFunctions.records[i].function;
  game.Replace("mp_grid_path", FailingPath);
  s_failures = 3;
  game.ClearOutput();  // an earlier test's lines
  game.Seed(5);         // a seed whose real build succeeds first time
  game.EnterRoom(rmLevel);
  game.RunFrames(1);
  size_t lines = 0;
  for (size_t at = game.Output().find("Level generation failed\n"); at != std::string::npos;
       at = game.Output().find("Level generation failed\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(s_failures, 0);
  EXPECT_GT(game.Instances(objWall).size(), 0u) << "built at the end of the same alarm";

  // Ten thousand real builds take minutes under the sanitizers: what counts
  // now is the alarm's tally, so the generator itself stands in, failing.
  int index = -1;
  ASSERT_TRUE(Function_Find("vrs_Script_GenerateLevel", &index));
  CScript* generator = Script_Get(index - FUNCTION_INDEX_SCRIPT_BASE);
  ASSERT_NE(generator, nullptr);
  ASSERT_NE(generator->m_compiled, nullptr);
  const CompiledCodeEntry* real = generator->m_compiled;
  const CompiledCodeEntry failing = {real->name, CompiledFunction_FromScript(FailingBuild), real->self};
  generator->m_compiled = &failing;
  s_builds = 0;
  game.EnterRoom(rmLevel);
  const std::string error = game.RunFrameForError();
  generator->m_compiled = real;
  EXPECT_NE(error.find("Level generation failed 10000 times in one alarm"), std::string::npos) << error;
  EXPECT_EQ(s_builds, 10000);
}

}  // namespace
