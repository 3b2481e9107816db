// The game's screens: the intro's typing and page turns, the menu's login
// question and its ways on, the game-over screen's overlay, result text
// and keys, the leaderboards' columns, the corpse's closing hole, and the
// jam controller that the screens ask, logged in at the fake jam service.
#include <cstdlib>
#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"
#include "GameHarness/GameJam.h"
#include "Common/Requires.h"

namespace {

// Key codes, not characters typed: the letters have the codes of their capitals.
constexpr int kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32, kN = 78, kY = 89;

// The screens' fixtures share one pattern: enter the room, record the builtins of interest, then
// advance with Frame and judge by the calls it returns. The jam controller outlives a change of
// room, so the fixtures that depend on being logged out destroy it before they enter their screen.
class ScreensTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRun(1);
    // The jam settings point at the fake service before any login starts.
    CJamService::Get();
  }
  // Recording ends first, so the cleanup is not logged. The controller goes before the game-over
  // room is entered, because entering that room while logged in sends the score.
  void TearDown() override {
    game.StopRecording();
    game.Call("instance_destroy", {objQj53});
    game.EnterBareRoom(rmGameOver);
    GameTest::TearDown();
  }
  double Room() { return Game_ToReal(game.Global("room")); }
  CLocal First(int32_t object) { return game.Call("instance_find", {object, 0}); }
  void SetGlobal(const char* name, const CGameArg& value) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
  // One frame with these keys tapped; the calls of the recorded builtins
  // made in it.
  std::vector<std::string> Frame(const std::vector<int>& keys = {}) {
    // The record is cleared just before the frame runs, so the result holds this frame's calls
    // alone. Calls made while a room is entered are lost to the next Frame; a test that wants them
    // reads game.Calls() first.
    for (int key : keys) game.TapKey(key);
    game.ClearCalls();
    game.RunFrames(1);
    return game.Calls();
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }
  static bool Contains(const std::vector<std::string>& calls, const std::string& text) {
    for (const std::string& call : calls)
      if (call.find(text) != std::string::npos) return true;
    return false;
  }
  // The login through the fake service and browser.
  void LogIn() {
    CJamService& jam = CJamService::Get();
    QZ_SKIP_UNLESS(jam.Running(), "the fake jam service (python3, openssl): " + jam.Failure());
    jam.SetMode("");
    ASSERT_TRUE(Jam_LogIn(game));
  }
  bool Initialized() {
    // The order matters: the field is read only once an instance is known to exist.
    return Game_True(game.Call("instance_exists", {objQj53})) && Game_True(game.Get(Game_Real(objQj53), "initialized"));
  }
  // The score uploads the service received since the last clear: their bodies.
  static std::vector<std::string> Uploads() {
    // Picks out the score posts by their request line, as the service's log also holds the
    // requests of the login.
    std::vector<std::string> bodies;
    for (const CJamRequest& r : CJamService::Get().Requests())
      if (r.line == "POST /api/v4/leaderboards/30/scores") bodies.push_back(r.body);
    return bodies;
  }
};

// --- the intro ---

class IntroTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    game.EnterRoom(rmIntro);
    intro = First(objIntro);
    // Set after the room is entered, so that the record starts with the intro's first step.
    game.RecordCalls({"audio_play_sound", "room_goto", "draw_sprite"});
  }
  std::string Typed() { return Game_Text(game.Get(intro, "animatedText")); }
  std::string Page(int i) { return Game_Text(Game_Item(game.Get(intro, "texts"), i)); }
  CLocal intro;
};

TEST_F(IntroTest, APageIsTypedOutWithASoundOnEveryFifthCharacter) {
  EXPECT_EQ(Page(0).size(), 63u);
  EXPECT_EQ(Page(1).size(), 62u);
  EXPECT_EQ(Page(2), "I was splattered with something\nlabelled as \"Quillory Vernalis\".");
  EXPECT_EQ(Page(3).size(), 98u);
  std::vector<size_t> sounded;
  // One step more than the page has characters, to show that typing stops at the end. The sounds
  // fall on steps 2, 7, 12 and so on up to 62, which makes 13.
  for (size_t step = 1; step <= 64; ++step)
    if (!Starting(Frame(), "audio_play_sound(0, ").empty()) sounded.push_back(step);
  EXPECT_EQ(Typed(), Page(0)) << "complete after 63 steps, and no further";
  ASSERT_EQ(sounded.size(), 13u);
  EXPECT_EQ(sounded.front(), 2u);
  EXPECT_EQ(sounded.back(), 62u);
}

TEST_F(IntroTest, SpaceCompletesAPageSilentlyThenTurnsIt) {
  Frame();
  Frame();
  Frame();  // three characters typed: the next adds no typing sound
  EXPECT_TRUE(Starting(Frame({kSpace}), "audio_play_sound").empty());
  EXPECT_EQ(Typed(), Page(0));
  // The same key does two things: on an unfinished page it fills in the text, on a full one it
  // moves to the next page, which starts empty in that very frame.
  EXPECT_TRUE(Starting(Frame({kSpace}), "audio_play_sound").empty());
  EXPECT_EQ(Game_ToReal(game.Get(intro, "index")), 1);
  EXPECT_EQ(Typed(), "");
}

// The last page's SPACE starts one run; the run's room change cuts the
// frame before the intro draws again.
TEST_F(IntroTest, TheLastPageStartsTheRunAndDrawsNoMore) {
  // Jumps to the last page with its text already complete; otherwise SPACE would only complete it
  // and no run would start.
  game.Set(intro, "index", 3);
  game.Set(intro, "animatedText", Page(3).c_str());
  const std::vector<std::string> calls = Frame({kSpace});
  EXPECT_EQ(Starting(calls, "room_goto"), std::vector<std::string>{"room_goto(2) = undefined"});
  const std::vector<std::string> sounds = Starting(calls, "audio_play_sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0].rfind("audio_play_sound(2, ", 0), 0u) << "the end sound, and no typing";
  EXPECT_FALSE(Contains(calls, "draw_sprite(" + std::to_string(sprIntro4)));
  EXPECT_EQ(Room(), rmLevel);
}

// --- the main menu ---

class MainMenuTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // A controller left logged in would make the menu skip the question that these tests answer.
    game.Call("instance_destroy", {objQj53});
    game.EnterRoom(rmMainMenu);
    game.RecordCalls({"draw_text_transformed", "audio_play_sound"});
  }
  double State() { return Game_ToReal(game.Get(First(objMainMenu), "state")); }
};

TEST_F(MainMenuTest, TheKeysLeadThroughTheLoginQuestion) {
  // With completeLogin set, the game runs on after the step's frame until the controller reports
  // itself initialized, so the next step meets a finished login.
  struct CStep {
    std::vector<int> keys;
    bool completeLogin;
  };
  struct CCase {
    const char* name;
    std::vector<CStep> steps;
    double state, room;
    bool controller;
    const char* prompt;  // drawn in the last frame, unless the room changed
  };
  // The states seen here: 1 while the login is under way, 2 once logged in, 3 after a no or a
  // login given up. The plain logged-in case has a second step without keys because the login
  // completes between the frames, and the prompt is looked for in the last frame's calls.
  const CCase cases[] = {
      {"no, then play", {{{kN}, false}, {{kSpace}, false}}, 3, rmIntro, false, nullptr},
      {"no with play: only the no", {{{kN, kSpace}, false}}, 3, rmMainMenu, false, "Press SPACE to play."},
      {"yes starts the login", {{{kY}, false}}, 1, rmMainMenu, true, "Authenticating..."},
      {"yes with no: the login", {{{kY, kN}, false}}, 1, rmMainMenu, true, "Authenticating..."},
      {"yes, then no gives up", {{{kY}, false}, {{kN}, false}}, 3, rmMainMenu, true, "Press SPACE to play."},
      {"no play while logging in", {{{kY}, false}, {{kSpace, kTab}, false}}, 1, rmMainMenu, true, "Authenticating..."},
      {"logged in", {{{kY}, true}, {{}, false}}, 2, rmMainMenu, true, "Press TAB to view the leaderboards."},
      {"logged in, tab", {{{kY}, true}, {{kTab}, false}}, 2, rmLeaderboards, true, nullptr},
      {"logged in, play and tab", {{{kY}, true}, {{kSpace, kTab}, false}}, 2, rmLeaderboards, true, nullptr},
      {"no, tab does nothing", {{{kN}, false}, {{kTab}, false}}, 3, rmMainMenu, false, "Press SPACE to play."},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.Call("instance_destroy", {objQj53});
    game.EnterRoom(rmMainMenu);
    double state = -1;
    std::vector<std::string> calls;
    for (const CStep& step : c.steps) {
      calls = Frame(step.keys);
      // Read only while the menu is there, since another room has no menu instance to ask. A case
      // that ends elsewhere is judged by its room and controller.
      if (Room() == rmMainMenu) state = State();
      if (step.completeLogin) {
        CJamService& jam = CJamService::Get();
        QZ_SKIP_UNLESS(jam.Running(), "the fake jam service (python3, openssl): " + jam.Failure());
        ASSERT_TRUE(Jam_RunUntil(game, [&] { return Initialized(); }));
      }
    }
    if (Room() == rmMainMenu) { EXPECT_EQ(state, c.state); }
    EXPECT_EQ(Room(), c.room);
    EXPECT_EQ(Game_True(game.Call("instance_exists", {objQj53})), c.controller);
    if (c.prompt) { EXPECT_TRUE(Contains(Starting(calls, "draw_text_transformed"), c.prompt)); }
  }
}

// Y with a setting missing: the one line that names it, then the menu as
// after N, with no controller left to wait for nor to step.
TEST_F(MainMenuTest, ALoginThatCannotStartEndsTheWait) {
  const char* name = "QUILLORY_JAM_CLIENT_ID";
  const char* kept = std::getenv(name);
  // Copied into a string of its own, because the pointer from getenv may not outlive the setenv
  // that follows.
  const std::string before = kept ? kept : "";
  setenv(name, "", 1);
  Frame();
  // Drops what was printed up to here, so the count below sees only the output of the Y key and of
  // the frames after it.
  game.ClearOutput();
  Frame({kY});
  setenv(name, before.c_str(), 1);
  EXPECT_EQ(State(), 3);
  EXPECT_FALSE(Game_True(game.Call("instance_exists", {objQj53})));
  std::vector<std::string> calls;
  // Several frames, because a controller that was still stepping could report again in a later one
  // and raise the count above one.
  for (int i = 0; i < 5; ++i) calls = Frame();
  EXPECT_TRUE(Contains(Starting(calls, "draw_text_transformed"), "Press SPACE to play."));
  size_t lines = 0;
  for (size_t at = game.Output().find("objQj53"); at != std::string::npos;
       at = game.Output().find("objQj53", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << game.Output();
  Frame({kSpace});
  EXPECT_EQ(Room(), rmIntro);
}

TEST_F(MainMenuTest, AMenuEnteredWithALoggedInControllerSkipsTheQuestion) {
  LogIn();
  game.EnterRoom(rmMainMenu);
  // The menu always enters in the waiting state when a controller exists; its first step then
  // finds the login complete and moves to 2 without a key.
  EXPECT_EQ(State(), 1);
  Frame();
  EXPECT_EQ(State(), 2);
  ASSERT_EQ(game.Instances(objQj53).size(), 1u);
  for (const char* place : {"x", "y", "depth"})
    EXPECT_EQ(Game_ToReal(game.Get(game.Instances(objQj53)[0], place)), 0) << "the controller's " << place;
  game.Call("vrs_Script_InitQj53");
  EXPECT_EQ(game.Instances(objQj53).size(), 1u) << "one controller however often asked";
}

// --- the game-over screen ---

class GameOverTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Must come before the room is entered: a logged-in controller would send a score there and
    // add the leaderboards line to the prompt.
    game.Call("instance_destroy", {objQj53});
    game.EnterRoom(rmGameOver);
    screen = First(objGameOver);
  }
  // The next frame counts on from this value before it acts, so to test step N the timer is set to
  // N - 1: 499 gives step 500.
  void Timer(double timer) { game.Set(screen, "timer", timer); }
  double Timer() { return Game_ToReal(game.Get(screen, "timer")); }
  CLocal screen;
};

TEST_F(GameOverTest, TheOverlayCoversTheFirst318Steps) {
  game.RecordCalls({"draw_surface"});
  std::vector<int> drawn;
  // Runs one step past the last covered one. 318 hits ending at step 318 leave no room for a gap,
  // so the two checks together prove that every step from 1 on was covered.
  for (int step = 1; step <= 319; ++step)
    if (!Starting(Frame(), "draw_surface").empty()) drawn.push_back(step);
  ASSERT_EQ(drawn.size(), 318u);
  EXPECT_EQ(drawn.back(), 318);
}

TEST_F(GameOverTest, TheResultCountsTheClearedLevels) {
  game.RecordCalls({"draw_text_color"});
  // The line break at the end is part of the check: it tells "1 level" from "1 levels". The number
  // is the run's level less one, as the level reached was not cleared.
  const char* expected[] = {"After clearing 0 levels\n", "After clearing 1 level\n", "After clearing 2 levels\n"};
  for (int level = 1; level <= 3; ++level) {
    StartRun(level);
    game.EnterRoom(rmGameOver);
    Timer(231);
    SetGlobal("score", 120);
    const std::vector<std::string> calls = Frame();
    EXPECT_TRUE(Contains(calls, expected[level - 1])) << level;
    EXPECT_TRUE(Contains(calls, "and collecting 120 score"));
    EXPECT_FALSE(Contains(calls, "broccoli"));
  }
}

// A key after step 60 skips to 500, and acts only with a new press; the
// prompt shows from 501.
TEST_F(GameOverTest, KeysSkipThenActFromStep500) {
  game.RecordCalls({"draw_text_color", "room_goto"});
  struct CCase {
    double timer;
    std::vector<int> keys;
    double after;
    double room;
  };
  // The second case shows that the press which skips does not act as well: ESC at step 61 brings
  // the timer to 500 and the game stays in the room. The timer is compared only where the room is
  // unchanged.
  const CCase cases[] = {
      {59, {kEsc}, 60, rmGameOver},       // too early: nothing
      {60, {kEsc}, 500, rmGameOver},      // step 61: the skip
      {120, {kTab}, 500, rmGameOver},     // any of the four keys
      {499, {kSpace}, 500, rmLevel},      // ready at 500: a new run
      {600, {kEnter}, 601, rmLevel},      // ENTER as SPACE
      {600, {kTab}, 601, rmGameOver},     // no leaderboards: nothing
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.timer);
    game.EnterRoom(rmGameOver);
    screen = First(objGameOver);
    Timer(c.timer);
    Frame(c.keys);
    EXPECT_EQ(Room(), c.room);
    if (Room() == rmGameOver) { EXPECT_EQ(Timer(), c.after); }
  }
  game.EnterRoom(rmGameOver);
  screen = First(objGameOver);
  Timer(499);
  // Two frames in a row from 499: the first is step 500, still without the prompt, the second is
  // step 501, with it.
  EXPECT_FALSE(Contains(Frame(), "Press ESC to quit."));
  EXPECT_TRUE(Contains(Frame(), "Press ESC to quit."));
}

TEST_F(GameOverTest, EscEndsTheGameAlsoWithSpace) {
  // Static, so that the replacement below can count without a capture. It is set back to 0 before
  // each case because it keeps its value between them.
  static int ended;
  ended = 0;
  // Stands in for the real builtin, which would end the game under the test.
  game.Replace("game_end", [](RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) { ++ended; });
  game.RecordCalls({"room_goto"});
  for (const std::vector<int>& keys : {std::vector<int>{kEsc}, std::vector<int>{kEsc, kSpace}}) {
    ended = 0;
    game.EnterRoom(rmGameOver);
    screen = First(objGameOver);
    Timer(500);
    const std::vector<std::string> calls = Frame(keys);
    EXPECT_EQ(ended, 1);
    // No room change for ESC alone, one for ESC with SPACE: the end of the game does not keep the
    // other key from being handled in the same step.
    EXPECT_EQ(Starting(calls, "room_goto").size(), keys.size() - 1) << "the retry still sets up its run";
  }
  game.StopRecording();
}

TEST_F(GameOverTest, TheScoreIsSentOnlyWhenLoggedIn) {
  CJamService& jam = CJamService::Get();
  QZ_SKIP_UNLESS(jam.Running(), "the fake jam service (python3, openssl): " + jam.Failure());
  SetGlobal("score", 75);
  game.RecordCalls({"http_request"});
  game.EnterRoom(rmGameOver);
  jam.SetMode("");
  jam.ClearLogs();
  game.Call("vrs_Script_InitQj53");
  EXPECT_TRUE(Starting(game.Calls(), "http_request").empty()) << "the controller alone";
  game.EnterRoom(rmGameOver);
  EXPECT_TRUE(Starting(game.Calls(), "http_request").empty()) << "not logged in";
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return Initialized(); }));
  // The login made requests of its own. Both the service's log and the recorded calls are emptied,
  // so what follows counts the score alone.
  jam.ClearLogs();
  game.ClearCalls();
  game.EnterRoom(rmGameOver);
  EXPECT_EQ(Starting(game.Calls(), "http_request").size(), 1u);
  // The call is recorded at once, but the request reaches the service some frames later, so the
  // game runs on until it has arrived.
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return !Uploads().empty(); }));
  EXPECT_EQ(Uploads(), std::vector<std::string>{"value=75"});
  game.RecordCalls({"draw_text_color"});
  Timer(600);
  EXPECT_TRUE(Contains(Frame(), "Press TAB to view the leaderboards.\nPress SPACE"));
  Frame({kTab});
  EXPECT_EQ(Room(), rmLeaderboards);
}

// --- the leaderboards ---

class LeaderboardsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    game.Call("instance_destroy", {objQj53});
    // The base fixture has started a run, and this flag decides which key leaves the screen and
    // which prompt is drawn; the tests here begin as if none had been started.
    SetGlobal("atLeastOneRunStarted", false);
    game.RecordCalls({"draw_text_transformed"});
  }
  // The texts drawn, as "x, y, text".
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const std::string& call : Starting(Frame(), "draw_text_transformed(")) {
      // 22 is the length of the call's name with its bracket, and the scale and angle at the end
      // are cut off: "draw_text_transformed(100, 20, LEADERBOARDS, 0.50, 0.50, 0)" becomes "100,
      // 20, LEADERBOARDS". Searching from the end keeps a name intact that contains such a text
      // itself.
      const std::string args = call.substr(22, call.rfind(", 0.50, 0.50, 0)") - 22);
      texts.push_back(args);
    }
    return texts;
  }
};

TEST_F(LeaderboardsTest, ColumnsAlignWhateverTheNames) {
  struct CCase {
    const char* name;
    bool loggedIn;
    const char* rows;  // the service's entries, as it sends them
    int count;
    std::vector<std::string> texts;
  };
  // The texts come in drawing order: title, ranks, names, scores, prompt. An entry left empty is
  // not compared, as the place of the scores depends on the width of the names. In the raw strings
  // the backslash stays a JSON escape, so the line break appears only once the game has parsed the
  // answer.
  const CCase cases[] = {
      {"not logged in: at once empty", false, "[]", 0, {"100, 20, LEADERBOARDS", "100, 30, ", "107, 30, ", "112, 30, ",
                                                   "120, 105, Press TAB to go back."}},
      {"three rows", true, R"([{"player": "ann", "value": 30}, {"player": "bo", "value": 20}, {"player": "cy", "value": 1.5}])", 3,
       {"100, 20, LEADERBOARDS", "100, 30, 1.\n2.\n3.\n", "107, 30, ann\nbo\ncy\n", "", "120, 105, Press TAB to go back."}},
      {"a line break is a blank", true, R"([{"player": "a\nb", "value": 1}, {"player": "c\rd", "value": 2}])", 2,
       {"100, 20, LEADERBOARDS", "100, 30, 1.\n2.\n", "107, 30, a b\nc d\n", "", "120, 105, Press TAB to go back."}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.Call("instance_destroy", {objQj53});
    if (c.loggedIn) {
      // The login and the rows come before the room, because the screen asks for the scores as it
      // is entered.
      LogIn();
      CJamService::Get().SetRows(c.rows);
    }
    game.EnterRoom(rmLeaderboards);
    if (c.loggedIn) {
      ASSERT_TRUE(Jam_RunUntil(game, [&] {
        return Game_Length(game.Get(First(objLeaderboards), "topScores")) == c.count;
      }));
    }
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
      if (!c.texts[i].empty()) { EXPECT_EQ(texts[i], c.texts[i]) << i; }
  }
}

// A name that is no text is written as string() writes it; a wide name
// puts the scores at most 99 past the names.
TEST_F(LeaderboardsTest, ScoresStandPastTheNamesUpToALimit) {
  game.EnterRoom(rmLeaderboards);
  const CLocal screen = First(objLeaderboards);
  CLocal scores = game.Call("array_create", {0});
  // Put on the screen directly, without the service. The first value is the name, here a number,
  // which must be drawn as "5".
  game.Call("array_push", {scores, game.New("Score", {5, 10})});
  game.Set(screen, "topScores", scores);
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[2], "107, 30, 5\n");
  // Tests that the text ends this way, the searched part being 9 characters long. The x before it
  // is left open, since it depends on the font.
  EXPECT_EQ(texts[3].rfind(", 30, 10\n"), texts[3].size() - 9);
  game.Replace("string_width", [](RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
    RValue_SetReal(&result, 300);
  });
  texts = Texts();
  ASSERT_EQ(texts.size(), 5u);
  // With no names the scores stand at 112. A width of 300 is limited to 99, and 112 + 99 gives
  // 211.
  EXPECT_EQ(texts[3], "211, 30, 10\n");
}

TEST_F(LeaderboardsTest, TheLeavingKeyFollowsWhetherARunWasStarted) {
  game.EnterRoom(rmLeaderboards);
  Frame({kSpace});
  EXPECT_EQ(Room(), rmLeaderboards) << "no run yet: SPACE does nothing";
  Frame({kTab});
  EXPECT_EQ(Room(), rmMainMenu);
  // The roles of the keys swap with the flag: TAB, which has just led back to the menu, now leaves
  // the room as it is, and SPACE starts a run.
  SetGlobal("atLeastOneRunStarted", true);
  game.EnterRoom(rmLeaderboards);
  EXPECT_TRUE(Contains(Frame({kTab}), "Press SPACE to try again."));
  EXPECT_EQ(Room(), rmLeaderboards);
  Frame({kSpace});
  EXPECT_EQ(Room(), rmLevel);
}

TEST_F(LeaderboardsTest, AnAnswerAfterTheScreenHasGoneRunsCleanly) {
  LogIn();
  CJamService& jam = CJamService::Get();
  jam.SetRows(R"([{"player": "late", "value": 1}])");
  // The push of a score into the list is the sign that the answer was handled, as there is no
  // screen left to look at.
  game.RecordCalls({"array_push"});
  game.EnterRoom(rmLeaderboards);
  game.EnterRoom(rmMainMenu);
  // Frees what only the departed screen had kept alive, so the answer meets the state it would
  // find after a real collection.
  game.CollectGarbage();
  // The reply makes its one Score after the screen has gone.
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return !Starting(game.Calls(), "array_push").empty(); }));
  game.RunFrames(30);
  EXPECT_EQ(Starting(game.Calls(), "array_push").size(), 1u) << "answered once";
}

// --- the corpse ---

class CorpseTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    game.EnterRoom(rmMainMenu);
    corpse = game.Call("instance_create_depth", {130, 70, 0, objMerekCorpse});
  }
  double Scale() { return Game_ToReal(game.Get(corpse, "scale")); }
  CLocal corpse;
};

TEST_F(CorpseTest, TheHoleWaitsThenShrinksAndTheGameMovesOnOnce) {
  // The depth is the negated y: a corpse at 70 lies at -70.
  EXPECT_EQ(Game_ToReal(game.Get(corpse, "depth")), -70);
  game.RunFrames(50);
  EXPECT_EQ(Scale(), 20);
  // Step 51 is the first to shrink the hole, from 20 to 19.4; the small tolerance allows for the
  // rounding of a fraction that has no exact binary form.
  game.RunFrames(1);
  EXPECT_NEAR(Scale(), 19.4, 1e-12);
  game.RecordCalls({"room_goto"});
  std::vector<int> requested;
  // The count goes on at 52, after the 51 frames already run, so the numbers noted are the
  // corpse's own steps.
  for (int step = 52; step <= 300; ++step)
    if (!Starting(Frame(), "room_goto").empty()) requested.push_back(step);
  EXPECT_EQ(requested, std::vector<int>{300});
  EXPECT_EQ(Room(), rmGameOver);
}

TEST_F(CorpseTest, TheHoleSitsAtTheCorpseInTheView) {
  // The screen rooms have no view of their own: one stands in.
  const CLocal before = game.Call("view_get_camera", {0});
  const CLocal camera = game.Call("camera_create");
  game.Call("view_set_camera", {0, camera});
  // With the view at (100, 50), the corpse at (130, 70) lies at (30, 20) in it, the place expected
  // below. The two values of 20 after that are the hole's full scale.
  game.Call("camera_set_view_pos", {camera, 100, 50});
  game.RecordCalls({"draw_sprite_ext"});
  const std::vector<std::string> calls = Starting(Frame(), "draw_sprite_ext(" + std::to_string(sprHole) + ",");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("draw_sprite_ext(" + std::to_string(sprHole) + ", 0, 30, 20, 20, 20, 0, ", 0), 0u)
      << calls[0];
  game.Call("view_set_camera", {0, before});
  game.Call("camera_destroy", {camera});
}

}  // namespace
