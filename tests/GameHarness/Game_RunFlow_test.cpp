// The run flow (a new run, the next level, the level's exit), the hook
// the reloadable scripts open with, the first room's setup of the window
// and the controllers, and the exit stairs.
#include <string>

#include "Files/Code/Code_Variable.h"
#include "GameHarness/GameHarness.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Patcher.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"

namespace {

class RunFlowTest : public GameTest {
 protected:
  void TearDown() override {
    Tess().tess_tess_map.h_clear();
    SetGlobal("tess_request_guid", Game_Undefined());
    GameTest::TearDown();
  }
  CLocal Run() { return game.Call("instance_find", {objRun, 0}); }
  void SetGlobal(const char* name, const CGameArg& value) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
  double Level() { return Game_ToReal(game.Get(Run(), "level")); }
  double Room() { return Game_ToReal(game.Global("room")); }
  // The calls of one name among the recorded ones.
  std::vector<std::string> CallsOf(const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& call : game.Calls())
      if (call.rfind(name + "(", 0) == 0) found.push_back(call);
    return found;
  }
};

// A reloaded StartNewRun, as the update reply keeps it: the game's start
// has started the interpreter.
void ReloadStartNewRun() {
  vrs_program* program = tess_tesslet_patcher_compile_ex("StartNewRun", "function StartNewRun() { return 77; }");
  ASSERT_NE(program, nullptr) << Tess().tess_tesslet_patcher_error_text.value_or("");
  tess_tess_map_store("StartNewRun", program);
}

// The hook's global is a run-time name of its own: read before anything set
// it, it is undefined, not another variable that shares its id (the global
// object's own container).
TEST_F(RunFlowTest, TheServerIdIsAGlobalOfItsOwn) {
  const int id = Code_Variable_GetId(nullptr, "tess_request_guid");
  EXPECT_STRNE(Code_Variable_GetName(nullptr, 0, id), "ObjectContainer");
  EXPECT_EQ(Code_Variable_GetId(nullptr, "tess_request_guid"), id);
  game.EnterBareRoom(rmMainMenu);
  ReloadStartNewRun();
  game.Call("vrs_Script_StartNewRun");
  EXPECT_EQ(Level(), 1) << "never set: the script's own body ran";
}

TEST_F(RunFlowTest, TheHookAnswersFalseUntilAServerIdAndAReloadedVersion) {
  game.EnterBareRoom(rmMainMenu);
  SetGlobal("tess_request_guid", Game_Undefined());
  ReloadStartNewRun();
  game.Call("vrs_Script_StartNewRun");
  EXPECT_EQ(Level(), 1) << "no server id: the script's own body ran";
  game.Call("instance_destroy", {objRun});
  game.EnterBareRoom(rmMainMenu);

  SetGlobal("tess_request_guid", "a1b2");
  const CLocal result = game.Call("vrs_Script_StartNewRun");
  EXPECT_EQ(Game_ToReal(result), 77) << "the reloaded version's result";
  EXPECT_EQ(Game_ToReal(game.Global("tess_result")), 77);
  EXPECT_FALSE(Game_True(game.Call("instance_exists", {objRun}))) << "the body skipped";
  game.RunFrames(1);
  EXPECT_EQ(Room(), rmMainMenu) << "no room change asked for";
}

TEST_F(RunFlowTest, ANewRunReplacesTheOldOneAndEntersTheLevelRoom) {
  StartRun(6);
  game.Set(Run(), "score", 900);
  game.Call("array_push", {game.Get(Run(), "sideEffects"), game.Global("SE_BlindSpot")});
  SetGlobal("remainingTime", 12);
  game.Call("vrs_Script_StartNewRun");
  EXPECT_EQ(Game_ToReal(game.Call("instance_number", {objRun})), 1);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Game_ToReal(game.Global("score")), 0);
  EXPECT_EQ(Game_ToReal(game.Global("remainingTime")), 90);
  EXPECT_EQ(Game_Length(game.Get(Run(), "sideEffects")), 0);
  game.RunFrames(1);
  EXPECT_EQ(Room(), rmLevel);
}

// Whatever the argument, one level more and a new recipe; two calls in a
// step make two levels and keep the second recipe.
TEST_F(RunFlowTest, TheNextLevelIgnoresItsArgumentAndCountsEveryCall) {
  const CLocal undefined = Game_Undefined();
  std::vector<std::string> recipes;
  for (const CGameArg& argument : {CGameArg(30), CGameArg(200), CGameArg(undefined)}) {
    StartRun(2);
    game.Seed(11);
    game.Call("vrs_Script_StartNextLevel", {*argument.get()});
    EXPECT_EQ(Level(), 3);
    recipes.push_back(Game_Text(game.Get(game.Get(Run(), "recipe"), "ingredients")));
  }
  EXPECT_EQ(recipes[1], recipes[0]);
  EXPECT_EQ(recipes[2], recipes[0]);

  StartRun(2);
  game.Call("vrs_Script_StartNextLevel");
  const CLocal first = game.Get(Run(), "recipe");
  game.Call("vrs_Script_StartNextLevel");
  EXPECT_EQ(Level(), 4);
  EXPECT_NE(game.Get(Run(), "recipe").get()->obj, first.get()->obj) << "the second recipe kept";
  game.RunFrames(1);
  EXPECT_EQ(Room(), rmLevel);
}

// A run-time error is raised as a script exception: without a run the
// read of its level stops the script there, so no level room is asked for.
TEST_F(RunFlowTest, WithoutARunTheNextLevelStopsAtItsError) {
  game.EnterBareRoom(rmMainMenu);
  game.Call("instance_destroy", {objRun});
  EXPECT_NE(game.CallForError("vrs_Script_StartNextLevel").find("Unable to find any instance for object index '24'"),
            std::string::npos);
  game.RunFrames(1);
  EXPECT_EQ(Room(), rmMainMenu);
}

TEST_F(RunFlowTest, LeavingALevelChangesNoRunState) {
  StartRun(3);
  game.Set(Run(), "score", 40);
  const CLocal recipe = game.Get(Run(), "recipe");
  game.EnterBareRoom(rmMainMenu);
  game.Call("vrs_Script_ExitLevel");
  EXPECT_EQ(Level(), 3);
  EXPECT_EQ(Game_ToReal(game.Global("score")), 40);
  EXPECT_EQ(game.Get(Run(), "recipe").get()->obj, recipe.get()->obj);
  EXPECT_EQ(Room(), rmMainMenu) << "the change waits for the step's end";
  game.RunFrames(1);
  EXPECT_EQ(Room(), rmLevelEnd);
}

// The window grows six times and is centred on the display; a half pixel
// of the centre is cut.
TEST_F(RunFlowTest, TheFirstRoomEnlargesAndCentresTheWindow) {
  struct CCase {
    int32_t windowWidth, windowHeight, displayWidth, displayHeight;
    const char *size, *position;
    int32_t x, y;
  };
  const CCase cases[] = {
      {320, 180, 2560, 1440, "window_set_size(1920, 1080)", "window_set_position(320, 180)", 320, 180},
      {240, 135, 2561, 1441, "window_set_size(1440, 810)", "window_set_position(560.50, 315.50)", 560, 315},
      {240, 135, 1280, 720, "window_set_size(1440, 810)", "window_set_position(-80, -45)", -80, -45},
  };
  const CNullDisplayWindow before = game.Window();
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.size);
    game.EnterBareRoom(rmGameOver);
    game.SetWindowSize(c.windowWidth, c.windowHeight);
    game.SetDisplaySize(c.displayWidth, c.displayHeight);
    game.ClearCalls();
    game.RecordCalls({"window_set_size", "window_set_position", "instance_create_depth"});
    SetGlobal("remainingTime", 7);
    SetGlobal("atLeastOneRunStarted", true);
    game.Call("instance_create_depth", {0, 0, 0, obj_init});
    game.StopRecording();
    ASSERT_EQ(CallsOf("window_set_size").size(), 1u);
    EXPECT_EQ(CallsOf("window_set_size")[0], std::string(c.size) + " = undefined");
    EXPECT_EQ(CallsOf("window_set_position")[0], std::string(c.position) + " = undefined");
    EXPECT_EQ(game.Window().x, c.x);
    EXPECT_EQ(game.Window().y, c.y);
    // The three controllers in order (the init instance's own creation is
    // logged once it has returned).
    const std::vector<CGameMade> made = Game_Made(game.Calls());
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], (CGameMade{objRecipeHud, 0, 0}));
    EXPECT_EQ(made[1], (CGameMade{objLevel, 0, 0}));
    EXPECT_EQ(made[2], (CGameMade{objCamera, 0, 0}));
    EXPECT_FALSE(Game_True(game.Call("instance_exists", {objRun})));
    EXPECT_FALSE(Game_True(game.Global("atLeastOneRunStarted")));
    EXPECT_EQ(Game_ToReal(game.Global("remainingTime")), 90);
    EXPECT_EQ(Game_ToReal(game.Global("maxLevelTime")), 90);
    game.RunFrames(1);
    EXPECT_EQ(Room(), rmMainMenu) << "the menu is next";
    for (size_t i = 0; i + 1 < made.size(); ++i) game.Call("instance_destroy", {made[i].id});
  }
  // The window as the test found it: later tests point into it.
  game.SetDisplaySize(before.screenWidth, before.screenHeight);
  game.SetWindowSize(before.width, before.height);
  game.Window().x = before.x;
  game.Window().y = before.y;
}

class ExitHoleTest : public RunFlowTest {
 protected:
  void SetUp() override {
    RunFlowTest::SetUp();
    game.EnterBareRoom(rmMainMenu);
    StartRun(1);
  }
  void TearDown() override {
    for (int32_t object : {objExitHole, objPlayer, objTractorBeam, objIngredientParent})
      game.Call("instance_destroy", {object});
    RunFlowTest::TearDown();
  }
  void Ask(int32_t type, double units) { game.CallMethod(game.Get(Run(), "recipe"), "SetIngredientAmount", {type, units}); }
  // Counted in the player's next step (the stairs, made first, read the
  // count before the player's step).
  void Carry(int32_t type, int units) {
    Game_Carry(type, units);
    game.RunFrames(1);
  }
  CLocal MakeHole() { return game.Call("instance_create_depth", {400, 300, 0, objExitHole}); }
  // Stairs the player can stand on: entities keep inside the room.
  CLocal MakeHoleInRoom() {
    const CLocal hole = MakeHole();
    game.Set(hole, "x", 96);
    game.Set(hole, "y", 64);
    return hole;
  }
  double Frame(const RValue& hole) { return Game_ToReal(game.Get(hole, "image_index")); }
};

TEST_F(ExitHoleTest, TheStairsListTheRecipesUnitsAndMoveByWholeCells) {
  Ask(objFocusLensBaked, 1);
  Ask(objCaneFresh, 2);
  game.RecordCalls({"irandom_range"});
  const CLocal hole = MakeHole();
  game.StopRecording();
  const CLocal required = game.Get(hole, "requiredIngredients");
  ASSERT_EQ(Game_Length(required), 3);
  const int32_t expected[] = {objCaneFresh, objCaneFresh, objFocusLensBaked};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Game_ToReal(Game_Item(required, i)), expected[i]) << i;
  ASSERT_EQ(game.Calls().size(), 2u);
  int dx = 0, dy = 0;
  ASSERT_EQ(std::sscanf(game.Calls()[0].c_str(), "irandom_range(-9, 9) = %d", &dx), 1) << "the x draw first";
  ASSERT_EQ(std::sscanf(game.Calls()[1].c_str(), "irandom_range(-1, 6) = %d", &dy), 1);
  EXPECT_EQ(Game_ToReal(game.Get(hole, "x")), 400 + 16 * dx);
  EXPECT_EQ(Game_ToReal(game.Get(hole, "y")), 300 + 16 * dy);
  EXPECT_EQ(Frame(hole), 0);
  EXPECT_EQ(Game_ToReal(game.Get(hole, "image_speed")), 0);
}

// One unit of one listed type opens the stairs for good; anything else
// leaves them closed, and closed stairs let the player stand on them.
TEST_F(ExitHoleTest, OneListedUnitOpensTheStairsForGood) {
  Ask(objCaneFresh, 2);
  Ask(objFocusLensBaked, 1);
  const CLocal stairs = MakeHoleInRoom();
  Game_MakePlayer(Game_ToReal(game.Get(stairs, "x")) + 64, Game_ToReal(game.Get(stairs, "y")));
  Carry(objCaneBaked, 3);
  Carry(objVisionRootFresh, 1);
  game.RunFrames(2);
  EXPECT_EQ(Frame(stairs), 0) << "only unlisted types carried";
  Carry(objFocusLensBaked, 1);
  game.RunFrames(1);
  EXPECT_EQ(Frame(stairs), 1) << "one unit of one listed type, the rest missing";
  Carry(objFocusLensBaked, 0);
  game.RunFrames(1);
  EXPECT_EQ(Frame(stairs), 1) << "stays open";
  EXPECT_EQ(Room(), rmMainMenu) << "the player is beside the stairs";
}

TEST_F(ExitHoleTest, ThePlayerOnTheStairsLeavesInTheStepTheyOpenAfterTheMusicStops) {
  Ask(objCaneFresh, 1);
  const CLocal stairs = MakeHoleInRoom();
  Game_MakePlayer(Game_ToReal(game.Get(stairs, "x")), Game_ToReal(game.Get(stairs, "y")));
  game.RunFrames(2);
  EXPECT_EQ(Room(), rmMainMenu) << "closed stairs do nothing";
  Carry(objCaneFresh, 1);
  game.RecordCalls({"audio_stop_sound", "audio_stop_all", "audio_play_sound", "room_goto"});
  game.RunFrames(1);
  game.StopRecording();
  const std::vector<std::string> expected = {
      "audio_stop_sound(-1) = undefined", "audio_stop_sound(-1) = undefined", "audio_stop_sound(-1) = undefined",
      "audio_stop_all() = undefined",     "room_goto(0) = undefined",
  };
  std::vector<std::string> calls = game.Calls();
  ASSERT_EQ(calls.size(), 6u) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[4].rfind("audio_play_sound(" + std::to_string(sndExit) + ", 1, 0) = ", 0), 0u) << calls[4];
  calls.erase(calls.begin() + 4);
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Room(), rmLevelEnd);
}

}  // namespace
