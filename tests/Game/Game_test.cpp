// The fixture game end to end, as its own program on files the writer
// makes: the order of the creation and room events, room changes asked for
// by events, alarms and the three step events in their order, a persistent
// instance carried into the next room, a restart, the end of the game, the
// frame rate the loop keeps, and sounds played into a WAVE file. Under the
// sanitizer build a windowed run also proves that nothing leaks, restart
// included.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Event/Event_State.h"
#include "Common/Requires.h"
#include "Runner/ProcessTest.h"

namespace {

// The allocator's report at the first room counts what the collector has not
// freed yet, which the run's own timing decides: two runs alike differ there.
std::string WithoutMemoryReport(const std::string& log) {
  std::string kept;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Total memory used = ", 0) != 0) kept += line + "\n";
  return kept;
}

// An event of an object: its type, subtype and handler.
struct CEventEntry {
  int type;
  int subtype;
  const char* handler;
};

class GameTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    Code_Listing_Fill(&m_info);  // the same listing as the fixture game's
  }
  void TearDown() override {
    Code_Listing_Free();
    ProcessTest::TearDown();
  }

  static std::string Code(const char* name) {
    const int index = Code_Listing_Find(name);
    EXPECT_GE(index, 0) << name;
    return std::to_string(index);
  }

  // One object record: events listed by type, 0 to 14.
  static std::string Object(const char* name, const std::vector<CEventEntry>& events, bool persistent = false) {
    std::string lists[EV_TYPE_COUNT];
    for (const CEventEntry& e : events) {
      std::string& list = lists[e.type];
      list += (list.empty() ? "" : ", ") + std::string(R"({"subtype": )") + std::to_string(e.subtype) +
              R"(, "code": )" + Code(e.handler) + "}";
    }
    std::string json = R"({"name": ")" + std::string(name) + R"(", "visible": true, "persistent": )" +
                       (persistent ? "true" : "false") + R"(, "events": [)";
    for (int type = 0; type < EV_TYPE_COUNT; ++type) json += (type ? ", [" : "[") + lists[type] + "]";
    return json + "]}";
  }

  // The fixture's objects, in this index order.
  static std::string Objects() {
    return R"({"tag": "OBJT", "objects": [)" +
           Object("objLogger", {{14, 0, "vrs_Object_objLogger_PreCreate_0"},
                                {0, 0, "vrs_Object_objLogger_Create_0"},
                                {7, 2, "vrs_Object_objLogger_Other_2"},
                                {7, 3, "vrs_Object_objLogger_Other_3"},
                                {7, 4, "vrs_Object_objLogger_Other_4"},
                                {7, 5, "vrs_Object_objLogger_Other_5"}}) +
           ", " + Object("objGoto", {{0, 0, "vrs_Object_objGoto_Create_0"}}) + ", " +
           Object("objTicker", {{0, 0, "vrs_Object_objTicker_Create_0"},
                                {2, 0, "vrs_Object_objTicker_Alarm_0"},
                                {3, 1, "vrs_Object_objTicker_Step_1"},
                                {3, 0, "vrs_Object_objTicker_Step_0"},
                                {3, 2, "vrs_Object_objTicker_Step_2"}}) +
           ", " +
           Object("objCarrier", {{0, 0, "vrs_Object_objCarrier_Create_0"}, {7, 4, "vrs_Object_objCarrier_Other_4"}},
                  true) +
           ", " + Object("objEnder", {{3, 0, "vrs_Object_objEnder_Step_0"}}) + ", " +
           Object("objCounter", {{0, 0, "vrs_Object_objCounter_Create_0"}, {3, 0, "vrs_Object_objCounter_Step_0"}}) +
           ", " +
           Object("objTimed", {{0, 0, "vrs_Object_objTimed_Create_0"}, {3, 0, "vrs_Object_objTimed_Step_0"}}) +
           ", " +
           Object("objSeeded", {{0, 0, "vrs_Object_objSeeded_Create_0"}, {3, 0, "vrs_Object_objSeeded_Step_0"}}) +
           ", " + Object("objExtension", {{0, 0, "vrs_Object_objExtension_Create_0"}}) + "]}";
  }
  enum { LOGGER, GOTO, TICKER, CARRIER, ENDER, COUNTER, TIMED, SEEDED, EXTENSION };

  static std::string Instance(int object, int id, const std::string& extra = "") {
    return R"({"object": )" + std::to_string(object) + R"(, "id": )" + std::to_string(id) + extra + "}";
  }

  // A game of two rooms with these instances (and room 0's extra fields
  // and further chunks).
  static std::string Game(const std::string& first, const std::string& second, int fps = 60,
                          const std::string& firstExtra = "", const std::string& chunks = "") {
    return R"({"chunks": [
        {"tag": "GEN8", "version": 15, "major": 2, "name": "Fixture", "rooms": [0, 1], "fps": )" +
           std::to_string(fps) + R"(, "width": 320, "height": 240, "last_instance_id": 100100},
        {"tag": "OPTN"}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []}, )" +
           Objects() + R"(,
        {"tag": "ROOM", "rooms": [
          {"name": "rmFirst", "width": 320, "height": 240, "speed": 60)" +
           firstExtra + R"(, "instances": [)" + first + R"(]},
          {"name": "rmSecond", "width": 320, "height": 240, "speed": 60, "instances": [)" +
           second + R"(]}]}, )" +
           chunks + R"({"tag": "STRG"}]})";
  }

  int Play(const std::vector<std::string>& arguments, bool checkLeaks) {
    return Run(QZ_FIXTURE_GAME, arguments, "/", {checkLeaks ? "ASAN_OPTIONS=detect_leaks=1" : "ASAN_OPTIONS=detect_leaks=0"});
  }

  // The lines show_debug_message wrote.
  std::string Log() { return Read("stderr.txt"); }

 private:
  CompiledCodeInfo m_info{};
};

// Entering the first room: each instance's pre-create, pre-creation code,
// create and creation code, then game start, the room's creation code and
// room start.
TEST_F(GameTest, TheFirstRoomStartsInItsOrder) {
  Write("game.win", Game(Instance(LOGGER, 100001,
                                  R"(, "pre_code": )" + Code("vrs_Script_objLogger_PreCreationCode") +
                                      R"(, "code": )" + Code("vrs_Script_objLogger_CreationCode")),
                         "", 60, R"(, "creation_code": )" + Code("vrs_Script_rmFirst_CreationCode")));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-headless"}, false), 0) << Log();
  ExpectInOrder(Log(), {"logger pre-create in room 0\n", "logger pre-creation code\n", "logger create in room 0\n",
                        "logger creation code\n", "logger game start\n", "room creation code\n",
                        "logger room start in room 0\n"});
}

// A room change asked for by a create event of the first room happens
// before the first frame: the first room ends, the second starts.
TEST_F(GameTest, ARoomChangeInTheFirstCreateEventSwitchesAtOnce) {
  Write("game.win", Game(Instance(LOGGER, 100001) + ", " + Instance(GOTO, 100002), Instance(LOGGER, 100003)));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-headless"}, false), 0) << Log();
  ExpectInOrder(Log(), {"logger create in room 0\n", "goto create: to room 1\n", "logger room end in room 0\n",
                        "logger pre-create in room 1\n", "logger create in room 1\n",
                        "logger room start in room 1\n"});
  EXPECT_EQ(Log().find("logger room start in room 0"), std::string::npos) << Log();
}

// Frames: begin step, alarm, step and end step in that order; the alarm's
// room change ends its step before the step event; the persistent carrier
// arrives in the second room; a restart runs the game end and starts the
// first room again; game_end ends the process cleanly.
TEST_F(GameTest, AWindowedRunStepsChangesRoomsRestartsAndEnds) {
  Write("game.win", Game(Instance(TICKER, 100001) + ", " + Instance(CARRIER, 100002),
                         Instance(ENDER, 100003) + ", " + Instance(LOGGER, 100004)));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win"}, true), 0) << Log();
  const std::string log = Log();
  ExpectInOrder(log, {"carrier create in room 0\n", "ticker begin step 1\n", "ticker step 1\n", "ticker end step 1\n",
                      "ticker begin step 2\n", "ticker step 2\n", "ticker end step 2\n", "ticker begin step 3\n",
                      "ticker alarm 0 in step 3\n", "logger create in room 1\n", "carrier room start in room 1\n",
                      "ender restarts the game\n", "logger room end in room 1\n",
                      "logger game end\n", "carrier create in room 0\n", "ticker alarm 0 in step 6\n",
                      "carrier room start in room 1\n", "ender ends the game\n", "logger room end in room 1\n",
                      "logger game end\n"});
  EXPECT_EQ(log.find("ticker step 3\n"), std::string::npos) << log;
  EXPECT_NE(Read("stdout.txt").find("###game_end###0\n"), std::string::npos);
}

// At game speed 25 on a 60 Hz display the loop sleeps to pace itself: two
// seconds of the clock hold 50 steps. The fixture's clock moves only when
// the loop or the display waits, so the count does not depend on the
// machine; it may still start within one frame of the second.
TEST_F(GameTest, TwoSecondsAtSpeedTwentyFiveHoldFiftySteps) {
  Write("game.win", Game(Instance(COUNTER, 100001), "", 25));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win"}, false), 0) << Log();
  const std::string log = Log();
  const size_t at = log.find("counter steps ");
  ASSERT_NE(at, std::string::npos) << log;
  const int steps = std::stoi(log.substr(at + 14));
  EXPECT_NEAR(steps, 50, 1);
}

// The test switches: QUILLORY_TEST_SEED makes randomize take its seed, so
// two runs draw alike; QUILLORY_TEST_FRAMES runs that many frames, each one
// frame's time (at speed 30) on the loop's clock, and ends the run as
// game_end does; 0 leaves the end to the game.
TEST_F(GameTest, TheTestSwitchesFixTheSeedAndTheNumberOfFrames) {
  Write("game.win", Game(Instance(SEEDED, 100001), "", 30));
  const std::string game = m_folder + "/game.win";
  const std::string wav = m_folder + "/out.wav";
  const auto play = [&](const std::string& seed, const std::string& frames) {
    EXPECT_EQ(Run(QZ_FIXTURE_GAME, {"-game", game}, "/",
                  {"ASAN_OPTIONS=detect_leaks=0", "QUILLORY_TEST_SEED=" + seed, "QUILLORY_TEST_FRAMES=" + frames,
                   "QUILLORY_AUDIO_WAV=" + wav}),
              0)
        << Log();
    EXPECT_NE(Read("stdout.txt").find("###game_end###0\n"), std::string::npos) << seed << ", " << frames;
    return WithoutMemoryReport(Log());
  };
  const std::string first = play("42", "4");
  EXPECT_EQ(play("42", "4"), first) << "the same seed, the same draws and times";
  ExpectInOrder(first, {"seeded create: ", "seeded step 1 at ", "seeded step 4 at "});
  EXPECT_EQ(first.find("seeded step 5"), std::string::npos) << first;
  // Each step one frame at speed 30 after the one before it.
  const auto time = [](const std::string& log, int step) {
    const std::string mark = "seeded step " + std::to_string(step) + " at ";
    const size_t at = log.find(mark);
    return at == std::string::npos ? -1LL : std::stoll(log.substr(at + mark.size()));
  };
  for (int step = 2; step <= 4; ++step) EXPECT_EQ(time(first, step) - time(first, step - 1), 33333) << first;
  // The sound device mixed on that clock: whole updates of 1600 stereo
  // 16-bit frames up to the fourth frame's end (133,332 us at 48 kHz).
  std::ifstream file(wav, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long long>(file.tellg()), 44 + 3 * 1600 * 4);
  EXPECT_NE(play("43", "4"), first) << "another seed, other draws";
  const auto seeded = [](const std::string& log, size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line) && lines.size() < count;)
      if (line.rfind("seeded ", 0) == 0) lines.push_back(line);
    return lines;
  };
  const std::string unlimited = play("42", "0");
  EXPECT_NE(unlimited.find("seeded step 10 at "), std::string::npos) << unlimited;
  EXPECT_EQ(seeded(unlimited, 5), seeded(first, 5)) << "the frames before the limit are the same frames";
}

// With QUILLORY_TEST_FRAMES every room start writes its room and the frames
// run before it, and the end (here by game_end, after a restart) one line
// of the frame, room, score and the state's SHA-1: the same for the same
// seed, another for another (the seeded instance's draws).
TEST_F(GameTest, TheTestSwitchesTraceEachRoomStartAndTheStateTheRunEndsIn) {
  Write("game.win", Game(Instance(TICKER, 100001) + ", " + Instance(SEEDED, 100002),
                         Instance(ENDER, 100003) + ", " + Instance(SEEDED, 100004)));
  const auto play = [&](const std::string& seed) {
    EXPECT_EQ(Run(QZ_FIXTURE_GAME, {"-game", m_folder + "/game.win"}, "/",
                  {"ASAN_OPTIONS=detect_leaks=0", "QUILLORY_TEST_SEED=" + seed, "QUILLORY_TEST_FRAMES=0"}),
              0)
        << Log();
    std::vector<std::string> lines;
    std::istringstream in(Log());
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find("test ");
      if (at != std::string::npos && line.find("test ", at) == at) lines.push_back(line.substr(at));
    }
    return lines;
  };
  const std::vector<std::string> first = play("42");
  // The alarm's room change in frame 3 (two frames run before it); the
  // restart in the second room's third step, frame 6; the alarm again in
  // the third frame after it; the end in the second room's third step.
  ASSERT_EQ(first.size(), 5u) << Log();
  EXPECT_EQ(first[0], "test room 0 frame 0");
  EXPECT_EQ(first[1], "test room 1 frame 2");
  EXPECT_EQ(first[2], "test room 0 frame 5");
  EXPECT_EQ(first[3], "test room 1 frame 8");
  EXPECT_EQ(first[4].substr(0, 37), "test end frame 12 room 1 score 0 stat");
  EXPECT_EQ(first[4].size(), std::string("test end frame 12 room 1 score 0 state ").size() + 40) << first[4];
  EXPECT_EQ(play("42"), first);
  const std::vector<std::string> other = play("43");
  ASSERT_EQ(other.size(), 5u);
  EXPECT_NE(other[4], first[4]);
}

// The language builtins bind under the runner's own registration: new with
// a constructor's static, a struct literal and an array literal, in a game
// of script-object mode, whose header brings the standard objects.
TEST_F(GameTest, CompiledNewLiteralsAndStaticsRunUnderTheRealRegistration) {
  const std::string scripts = R"({"tag": "SCPT", "scripts": [{"name": "vrs_Script_Counter", "code": )" +
                              std::to_string(std::stoul(Code("vrs_Script_Counter")) | 0x80000000u) +
                              R"(}, {"name": "vrs_Script_anon_struct_literal", "code": )" +
                              std::to_string(std::stoul(Code("vrs_Script_anon_struct_literal")) | 0x80000000u) +
                              "}]}";
  const std::string objects = R"({"tag": "OBJT", "objects": [)" +
                              Object("objStructs", {{0, 0, "vrs_Object_objStructs_Create_0"}}) + "]}";
  Write("game.win", R"({"chunks": [
      {"tag": "GEN8", "version": 15, "major": 2, "name": "Structs", "rooms": [0], "info_flags": 32768,
       "width": 320, "height": 240, "last_instance_id": 100100},
      {"tag": "OPTN"}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []}, )" +
                        scripts + ", " + objects + R"(,
      {"tag": "ROOM", "rooms": [{"name": "rmFirst", "width": 320, "height": 240, "speed": 60, "instances": [)" +
                        Instance(0, 100001) + R"(]}]},
      {"tag": "STRG"}]})");
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-headless"}, false), 0) << Log();
  ExpectInOrder(Log(), {"array literal length 3\n", "struct literal x 7, prototyped 1\n",
                        "counters 3 and 4, made 2\n"});
}

// A package naming "qzext_test.dll" loads the library beside the game file
// under its Linux name; its start function runs before the first room,
// compiled code calls its functions by name, and the end of a run, headless
// or windowed, runs its finalisation function.
TEST_F(GameTest, AnExtensionPackageLoadsBesideTheGameAndItsFunctionsAreCalledByName) {
  std::filesystem::copy_file(QZEXT_TEST_LIBRARY, m_folder + "/libqzext_test.so");
  const std::string extn = R"({"tag": "EXTN", "packages": [{"name": "fixture", "files": [
      {"file": "qzext_test.dll", "init": "qzt_init", "final": "qzt_final", "functions": [
        {"name": "ext_spell", "external": "qzt_d_sd", "id": 1, "return": 2, "args": [1, 2]},
        {"name": "ext_log", "external": "qzt_log", "id": 2, "return": 1, "args": []},
        {"name": "qzt_init", "external": "qzt_init", "id": 3, "return": 2, "args": []},
        {"name": "qzt_final", "external": "qzt_final", "id": 4, "return": 2, "args": []}]}]}]}, )";
  Write("game.win", Game(Instance(EXTENSION, 100001), "", 60, "", extn));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-headless"}, false), 0) << Log();
  ExpectInOrder(Log(), {"extension ext_spell: 34\n", "extension log: routines 1 ", ";table 648 null YWJj dup;init;\n"});
  // Either run ends through the end of the run, which finalises.
  for (const bool headless : {true, false}) {
    const std::string finalMarker = m_folder + (headless ? "/finalised-headless" : "/finalised");
    std::vector<std::string> arguments{"-game", m_folder + "/game.win"};
    if (headless) arguments.push_back("-headless");
    EXPECT_EQ(Run(QZ_FIXTURE_GAME, arguments, "/", {"ASAN_OPTIONS=detect_leaks=0", "QZEXT_FINAL=" + finalMarker}), 0)
        << Log();
    EXPECT_TRUE(std::filesystem::exists(finalMarker)) << (headless ? "headless" : "windowed");
  }
}

// A start function's name that also names a script ("vrs_Script_" + name)
// runs the script, not the package's function of that name.
TEST_F(GameTest, AScriptOfTheStartFunctionsNameRunsInItsPlace) {
  std::filesystem::copy_file(QZEXT_TEST_LIBRARY, m_folder + "/libqzext_test.so");
  const std::string chunks = R"({"tag": "SCPT", "scripts": [{"name": "vrs_Script_ext_start", "code": )" +
                             Code("vrs_Script_ext_start") + R"(}]}, {"tag": "EXTN", "packages": [{"name": "p", "files": [
      {"file": "qzext_test.dll", "init": "ext_start", "functions": [
        {"name": "ext_start", "external": "qzt_init", "id": 1, "return": 2, "args": []},
        {"name": "ext_spell", "external": "qzt_d_sd", "id": 2, "return": 2, "args": [1, 2]},
        {"name": "ext_log", "external": "qzt_log", "id": 3, "return": 1, "args": []}]}]}]}, )";
  Write("game.win", Game(Instance(EXTENSION, 100001), "", 60, "", chunks));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-headless"}, false), 0) << Log();
  ExpectInOrder(Log(), {"script ext_start runs\n", "extension ext_spell: 34\n", ";table 648 null YWJj dup;\n"});
}

// A time line runs for the instance that holds it from its first step:
// each moment in the step its position reaches, as event 100000 with the
// time line as the event object; the last one ends the game.
TEST_F(GameTest, ATimeLineRunsItsMomentsStepByStep) {
  const std::string moment = Code("vrs_Object_tlFixture_Moment");
  std::string moments;
  for (const char* step : {"0", "2", "4"})
    moments += std::string(moments.empty() ? "" : ", ") + R"({"step": )" + step + R"(, "code": )" + moment + "}";
  const std::string timeLines = R"({"tag": "TMLN", "timelines": [{"name": "tlFixture", "moments": [)" + moments + "]}]}, ";
  Write("game.win", Game(Instance(TIMED, 100001), "", 60, "", timeLines));
  EXPECT_EQ(Play({"-game", m_folder + "/game.win"}, false), 0) << Log();
  ExpectInOrder(Log(), {"moment 0 of time line 0 (event 100000) before step 1\n",
                        "moment 2 of time line 0 (event 100000) before step 3\n",
                        "moment 4 of time line 0 (event 100000) before step 5\n"});
  EXPECT_EQ(Log().find("moment 1 "), std::string::npos) << Log();
}

// A game of one objAudio with audio on (option bit 2): two WAVE sounds, a
// compressed Ogg Vorbis one and a WAVE sound of audio group 1 kept in
// audiogroup1.dat. A windowed run with its mix going to a WAVE file plays
// each in turn with a silence between; sox cuts the file at the silences
// and measures each piece.
class AudioGameTest : public GameTest {
 protected:
  // A sox tone of 0.3 s at this frequency as name.wav in the folder (Ogg
  // Vorbis through oggenc too when asked).
  bool Tone(const std::string& name, int hertz, bool ogg = false) {
    const std::string wav = m_folder + "/" + name + ".wav";
    std::string command = "sox -n -r 44100 -c 1 -b 16 '" + wav + "' synth 0.3 sine " + std::to_string(hertz) +
                          " vol 0.5 2>/dev/null";
    if (ogg) command += " && oggenc -Q -o '" + m_folder + "/" + name + ".ogg' '" + wav + "'";
    return std::system(command.c_str()) == 0;
  }

  // What `sox <piece> -n <effects> stat` reports under this heading.
  double Stat(const std::string& piece, const std::string& effects, const std::string& heading) {
    const std::string out = m_folder + "/stat.txt";
    std::system(("sox '" + piece + "' -n " + effects + " stat 2>'" + out + "'").c_str());
    const std::string text = Read("stat.txt");
    const size_t at = text.find(heading);
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(text.find(':', at) + 1));
  }
};

// Each play sounds at its sound's frequency, each voice stops playing once
// its sound has ended, the sound placed at +x is louder on the left, and
// the group loads with one event 72 read through async_load.
TEST_F(AudioGameTest, EachSoundPlaysInTurnAndTheGroupLoadsWithOneEvent) {
  QZ_SKIP_UNLESS(std::system("command -v sox >/dev/null && command -v oggenc >/dev/null") == 0,
                 "sox and oggenc are needed (tools/setup.sh installs them)");
  ASSERT_TRUE(Tone("low", 440));
  ASSERT_TRUE(Tone("high", 660));
  ASSERT_TRUE(Tone("ogg", 880, true));
  ASSERT_TRUE(Tone("group", 330));
  const std::string objects = R"({"tag": "OBJT", "objects": [)" +
                              Object("objAudio", {{0, 0, "vrs_Object_objAudio_Create_0"},
                                                  {3, 0, "vrs_Object_objAudio_Step_0"},
                                                  {7, 72, "vrs_Object_objAudio_Other_72"}}) +
                              "]}";
  const std::string file = "\"file\": \"" + m_folder + "/";
  Write("game.win", R"({"chunks": [
      {"tag": "GEN8", "version": 15, "major": 2, "name": "AudioFixture", "rooms": [0], "width": 320, "height": 240,
       "last_instance_id": 100100},
      {"tag": "OPTN", "bits": [2]}, {"tag": "LANG"},
      {"tag": "SOND", "sounds": [{"name": "sndLow", "kind": 101}, {"name": "sndHigh", "kind": 101},
        {"name": "sndOgg", "kind": 102}, {"name": "sndGroup", "kind": 101, "group": 1, "audio_index": 0}]},
      {"tag": "AGRP", "groups": [{"name": "audiogroup_default"}, {"name": "agExtra"}]},
      {"tag": "GLOB", "codes": []}, )" +
                        objects + R"(,
      {"tag": "ROOM", "rooms": [{"name": "rmFirst", "width": 320, "height": 240, "speed": 60, "instances": [)" +
                        Instance(0, 100001) + R"(]}]},
      {"tag": "STRG"},
      {"tag": "AUDO", "sounds": [{)" + file + R"(low.wav"}, {)" + file + R"(high.wav"}, {)" + file +
                        R"(ogg.ogg"}]}]})");
  std::vector<CPackAudioGroupFile> groups;
  std::string error;
  ASSERT_TRUE(Pack_BuildAudioGroupFiles(R"({"audio_group_files": [{"group": 1, "sounds": [{)" + file + R"(group.wav"}]}]})",
                                        &groups, &error))
      << error;
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].name, "audiogroup1.dat");
  std::ofstream(m_folder + "/" + groups[0].name, std::ios::binary)
      .write(reinterpret_cast<const char*>(groups[0].bytes.data()), std::streamsize(groups[0].bytes.size()));

  const std::string wav = m_folder + "/out.wav";
  EXPECT_EQ(Run(QZ_FIXTURE_GAME, {"-game", m_folder + "/game.win"}, "/",
                {"ASAN_OPTIONS=detect_leaks=1", "QUILLORY_AUDIO_WAV=" + wav}),
            0)
      << Log();
  const std::string log = Log();
  ExpectInOrder(log, {"audio play 0: sound 0 as voice 400001\n", "audio sound 0 ended\n",
                      "audio play 1: sound 1 as voice 400002\n", "audio sound 1 ended\n",
                      "audio play 2: sound 2 as voice 400003\n", "audio sound 2 ended\n",
                      "audio play 3: sound 0 as voice 400004\n", "audio sound 0 ended\n",
                      "audio group 1 load asked: 1\n",
                      "audio event 72: type audiogroup_load, group_id 1, loaded 1\n",
                      "audio play 4: sound 3 as voice 400005\n", "audio sound 3 ended\n"});
  EXPECT_EQ(log.find("audio event 72", log.find("audio event 72") + 1), std::string::npos) << "one event 72\n" << log;
  EXPECT_EQ(log.find("gave up"), std::string::npos) << log;

  // The pieces between the silences, each about 0.3 s long.
  ASSERT_EQ(std::system(("cd '" + m_folder + "' && sox out.wav piece.wav silence 1 0.01 1% 1 0.05 1% : newfile : restart")
                            .c_str()),
            0);
  std::vector<std::string> pieces;
  for (int n = 1; n < 20; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/piece%03d.wav", n);
    const std::string piece = m_folder + name;
    if (!std::ifstream(piece)) break;
    if (Stat(piece, "", "Length (seconds)") > 0.1) pieces.push_back(piece);
  }
  const double hertz[] = {440, 660, 880, 440, 330};
  ASSERT_EQ(pieces.size(), 5u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(pieces[i]);
    EXPECT_NEAR(Stat(pieces[i], "", "Length (seconds)"), 0.3, 0.06);
    EXPECT_GT(Stat(pieces[i], "remix -", "RMS     amplitude"), 0.05);
    EXPECT_NEAR(Stat(pieces[i], "remix 1", "Rough   frequency"), hertz[i], hertz[i] * 0.03);
  }
  // Centred sounds are as loud on both sides; the one at +x is louder on the left.
  EXPECT_NEAR(Stat(pieces[0], "remix 1", "RMS     amplitude"), Stat(pieces[0], "remix 2", "RMS     amplitude"), 0.01);
  EXPECT_GT(Stat(pieces[3], "remix 1", "RMS     amplitude"), 2 * Stat(pieces[3], "remix 2", "RMS     amplitude"));
}

// A game of one objInput, whose keyboard and mouse events log the step
// they come in; Q ends it.
class InputGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::string objects =
        R"({"tag": "OBJT", "objects": [)" +
        Object("objInput", {{3, 1, "vrs_Object_objInput_Step_1"},
                            {3, 0, "vrs_Object_objInput_Step_0"},
                            {5, 65, "vrs_Object_objInput_Keyboard_65"},
                            {9, 65, "vrs_Object_objInput_KeyPress_65"},
                            {9, 81, "vrs_Object_objInput_KeyPress_81"},
                            {10, 65, "vrs_Object_objInput_KeyRelease_65"},
                            {6, 50, "vrs_Object_objInput_Mouse_50"},
                            {6, 53, "vrs_Object_objInput_Mouse_53"},
                            {6, 56, "vrs_Object_objInput_Mouse_56"},
                            {6, 60, "vrs_Object_objInput_Mouse_60"}}) +
        "]}";
    Write("game.win", R"({"chunks": [
        {"tag": "GEN8", "version": 15, "major": 2, "name": "InputFixture", "display_name": "InputFixture",
         "rooms": [0], "width": 320, "height": 240, "last_instance_id": 100100},
        {"tag": "OPTN"}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []}, )" +
                          objects + R"(,
        {"tag": "ROOM", "rooms": [{"name": "rmFirst", "width": 320, "height": 240, "speed": 60, "instances": [)" +
                          Instance(0, 100001) + R"(]}]},
        {"tag": "STRG"}]})");
  }

  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(m_folder + "/" + name, std::ios::binary) << text;
  }

  // The lines the input events logged, in order.
  std::vector<std::string> InputLines() {
    std::vector<std::string> lines;
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);)
      if (line.rfind("input ", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// Steps written by quillory-input reach the objects, when played back in a
// windowed run, in the order of the keyboard and mouse events.
TEST_F(InputGameTest, PlayedBackStepsReachTheObjectsInTheirOrder) {
  WriteText("steps.txt",
            ".\n"
            "down:A\n"
            ".\n"
            "up:A\n"
            "move:5,5 press:1\n"
            "release:1 wheel:up\n"
            "down:Q\n");
  ASSERT_EQ(std::system(("'" QZ_INPUT_TOOL "' '" + m_folder + "/steps.txt' '" + m_folder + "/play.bin'").c_str()), 0);
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-playback", m_folder + "/play.bin"}, false), 0) << Log();
  EXPECT_EQ(InputLines(), (std::vector<std::string>{
                              "input keyboard 65 in step 2", "input key press 65 in step 2",
                              "input keyboard 65 in step 3", "input key release 65 in step 4",
                              "input left pressed in step 5", "input left held in step 5",
                              "input left released in step 6", "input wheel up in step 6",
                              "input key press 81 in step 7"}))
      << Log();
}

// Keys typed into the game's window on a display (xdotool) are recorded as
// whole records by -record, and -playback of them logs the same events.
TEST_F(InputGameTest, KeysTypedIntoTheWindowRecordAndPlayBackAlike) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display is needed" << Test_DisplayNote());
  QZ_SKIP_UNLESS(std::system("command -v xdotool >/dev/null 2>&1") == 0, "xdotool is needed (tools/setup.sh installs it)");
  const std::string keys =
      "w=$(timeout 60 xdotool search --sync --name '^InputFixture$' | head -n 1) && sleep 1 && "
      "xdotool windowfocus --sync $w && sleep 0.3 && xdotool keydown a && sleep 0.3 && xdotool keyup a && "
      "sleep 0.3 && xdotool key q";
  ASSERT_EQ(std::system(("(" + keys + ") >/dev/null 2>&1 &").c_str()), 0);
  // The display's own libraries keep blocks to the end (not this test's concern).
  std::vector<std::string> environment{"SDL_VIDEODRIVER=x11", std::string("DISPLAY=") + display,
                                       "ASAN_OPTIONS=detect_leaks=0"};
  if (const char* authority = std::getenv("XAUTHORITY")) environment.push_back(std::string("XAUTHORITY=") + authority);
  EXPECT_EQ(Run(QZ_FIXTURE_GAME, {"-game", m_folder + "/game.win", "-record", m_folder + "/typed.bin"}, "/", environment),
            0)
      << Log();
  const std::vector<std::string> recorded = InputLines();
  ExpectInOrder(Log(), {"input key press 65 in step", "input key release 65 in step", "input key press 81 in step"});
  const std::string records = Read("typed.bin");
  EXPECT_GT(records.size(), 0u);
  EXPECT_EQ(records.size() % 5146, 0u) << "whole records";
  EXPECT_EQ(Play({"-game", m_folder + "/game.win", "-playback", m_folder + "/typed.bin"}, false), 0) << Log();
  EXPECT_EQ(InputLines(), recorded);
}

// QUILLORY_TEST_WINDOW_DIVISOR: the window the game asks for (1280 x 960)
// comes a third of the size, and so does every pointer position played
// back: the game finds the pointer at the same room position (through its
// view at 5, 6) in both windows. QUILLORY_TEST_INSTANCES lists the
// instances where the run ended, and the view.
TEST_F(GameTest, AWindowDividedByTheTestSwitchShowsThePlayedBackPointerAtTheSameRoomPosition) {
  Write("game.win", R"({"chunks": [
      {"tag": "GEN8", "version": 15, "major": 2, "name": "PointerFixture", "rooms": [0], "width": 320,
       "height": 240, "last_instance_id": 100100},
      {"tag": "OPTN"}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []},
      {"tag": "OBJT", "objects": [)" +
                        Object("objPointer", {{0, 0, "vrs_Object_objPointer_Create_0"},
                                              {6, 53, "vrs_Object_objPointer_Mouse_53"},
                                              {9, 81, "vrs_Object_objPointer_KeyPress_81"}}) +
                        R"(]},
      {"tag": "ROOM", "rooms": [{"name": "rmFirst", "width": 320, "height": 240, "speed": 60, "flags": 1,
        "views": [{"visible": 1, "x": 5, "y": 6, "width": 320, "height": 240, "port_width": 320,
                   "port_height": 240}], "instances": [)" +
                        Instance(0, 100001, R"(, "x": 12, "y": 34)") + R"(]}]},
      {"tag": "STRG"}]})");
  std::ofstream(m_folder + "/steps.txt") << "wait:29\nmove:642,483 press:1\nrelease:1\ndown:Q\n";
  ASSERT_EQ(std::system(("'" QZ_INPUT_TOOL "' '" + m_folder + "/steps.txt' '" + m_folder + "/play.bin'").c_str()), 0);
  const auto pointer = [&](const std::string& divisor) {
    EXPECT_EQ(Run(QZ_FIXTURE_GAME, {"-game", m_folder + "/game.win", "-playback", m_folder + "/play.bin"}, "/",
                  {"ASAN_OPTIONS=detect_leaks=0", "QUILLORY_TEST_WINDOW_DIVISOR=" + divisor, "QUILLORY_TEST_FRAMES=0",
                   "QUILLORY_TEST_INSTANCES=" + m_folder + "/instances.txt"}),
              0)
        << Log();
    const std::string log = Log();
    const size_t at = log.find("pointer at ");
    return at == std::string::npos ? log : log.substr(at, log.find('\n', at) - at);
  };
  EXPECT_EQ(pointer("1"), "pointer at 642,483 of a 1280x960 window, room 165,126");
  EXPECT_EQ(pointer("3"), "pointer at 214,161 of a 426x320 window, room 165,126");
  EXPECT_EQ(Read("instances.txt").substr(0, 33), "objPointer 100001 12.000000 34.00");
  EXPECT_NE(Read("instances.txt").find("\n#view 5.000000 6.000000 320.000000 240.000000\n"), std::string::npos)
      << Read("instances.txt");
  // Anything but a whole number from 1 to 64 leaves the window as asked.
  EXPECT_EQ(pointer("0"), "pointer at 642,483 of a 1280x960 window, room 165,126");
  EXPECT_EQ(pointer("third"), "pointer at 642,483 of a 1280x960 window, room 165,126");
}

}  // namespace
