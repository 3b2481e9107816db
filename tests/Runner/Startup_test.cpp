// The game executable end to end: started headless on a file the writer
// made, it loads, creates its window, starts and shuts down, writing the
// start-up trace to the "-debugoutput" file in order.
#include <string>
#include <vector>

#include "Runner/ProcessTest.h"

namespace {

// A headless run collects no garbage, not even at its end, so what the run
// made is still held when the process exits: leak reports of the sanitizer
// build would only list that. The loader's own memory is checked in process
// by the loader tests.
class StartupTest : public ProcessTest {
 protected:
  int Run(const std::vector<std::string>& arguments, const std::string& workingFolder = "/") {
    return ProcessTest::Run(QZ_RUNNER_EXECUTABLE, arguments, workingFolder, {"ASAN_OPTIONS=detect_leaks=0"});
  }
};

constexpr const char* kGame = R"({"chunks": [
    {"tag": "GEN8", "version": 15, "name": "Startup", "display_name": "Startup!", "rooms": [0], "fps": 60,
     "width": 320, "height": 240},
    {"tag": "OPTN", "bits": [4, 9]}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []}, {"tag": "STRG"}]})";

TEST_F(StartupTest, HeadlessStartWritesTheTraceInOrder) {
  Write("game.win", kGame);
  const std::string log = m_folder + "/trace.log";
  EXPECT_EQ(Run({"-game", m_folder + "/game.win", "-debugoutput", log, "-headless"}), 0) << Read("stderr.txt");
  ExpectInOrder(Read("trace.log"), {"Create Error Form\n", "RunnerLoadGame: ", "Checking if INIFile exists at ",
                                    "Loaded File ", "IFF wad found\n", "Get Resolution\n", "Get Header Information\n",
                                    "InitVRSFunctions\n", "HighScore..", "Game..", "Math..", "Graphic..",
                                    "Action..", "File..", "Resource..", "Interaction..", "3D..", "Particle..",
                                    "Misc..", "DS..", "Sound..", "Physics..", "Gamepad..", "Buffers..",
                                    "Networking..", "Shaders..", "Kivo..", "Fini\n", "ID_STRG\n", "Create Window\n",
                                    "AdjustWindowRectEx\n", "RegisterClassEx\n", "CreateWindowEx\n", "Init Graphics\n",
                                    "Splash!\n", "LoadGameData()\n", "initialise everything!\n",
                                    "Process Chunk: GEN8   ", "Process Chunk: OPTN   64  (0.00MB)\n",
                                    "Process Chunk: LANG   12  (0.00MB)\n", "Process Chunk: STRG   ",
                                    "PrepareGame()\n", "Script_Prepare() \n", "Finished PrepareGame() \n",
                                    "Run_Start\n"});
  ExpectInOrder(Read("stdout.txt"), {"Unable to load icon\n", "Unable to load small icon\n", "Entering main loop.\n"});
  // The family labels belong to the start-up trace, which without the
  // option writes nowhere: the debug console does not get them.
  EXPECT_EQ(Run({"-game", m_folder + "/game.win", "-headless"}), 0) << Read("stderr.txt");
  for (const char* stream : {"stdout.txt", "stderr.txt"}) {
    const std::string text = Read(stream);
    EXPECT_EQ(text.find("Kivo.."), std::string::npos) << stream;
    EXPECT_EQ(text.find("Fini\n"), std::string::npos) << stream;
  }
}

// The build writes the game's own data.win beside the executable; "-game"
// names another file, which is loaded instead (made absolute).
TEST_F(StartupTest, TheGameBesideTheProgramGivesWayToTheGameOption) {
  const std::string log = m_folder + "/trace.log";
  EXPECT_EQ(Run({"-debugoutput", log, "-headless"}), 0);
  const std::string program = QZ_RUNNER_EXECUTABLE;
  const std::string beside = program.substr(0, program.rfind('/') + 1) + "data.win";
  ExpectInOrder(Read("trace.log"), {"RunnerLoadGame: " + beside + "\n", "Run_Start\n"});
  Write("other.win", kGame);
  EXPECT_EQ(Run({"-game", "other.win", "-debugoutput", log, "-headless"}, m_folder), 0);
  ExpectInOrder(Read("trace.log"), {"RunnerLoadGame: " + m_folder + "/other.win\n", "Run_Start\n"});
}

TEST_F(StartupTest, AnUnknownChunkStopsTheStartAfterTheWholeWalk) {
  Write("game.win", R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "U"}, {"tag": "ZZZZ", "words": [1]},
      {"tag": "OPTN"}, {"tag": "STRG"}]})");
  const std::string log = m_folder + "/trace.log";
  EXPECT_EQ(Run({"-game", m_folder + "/game.win", "-debugoutput", log, "-headless"}), 0);
  const std::string trace = Read("trace.log");
  ExpectInOrder(trace, {"Process Chunk: ZZZZ", "unknown Chunk ZZZZ:", "Process Chunk: OPTN", "Failed to load the game\n"});
  EXPECT_EQ(trace.find("Run_Start"), std::string::npos);
}

// Skeleton sprites the load could not read are one error at the end of the
// start; headless, it is shown on the console.
TEST_F(StartupTest, SkeletonsTheLoadCouldNotReadAreReportedAtTheEndOfTheStart) {
  Write("game.win", R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Bones", "major": 2, "rooms": [0]},
      {"tag": "SPRT", "sprites": [{"name": "future", "version": 1, "kind": 2, "skeleton": {"version": 4}},
                                  {"name": "later", "version": 1, "kind": 2, "skeleton": {"version": 5}}]},
      {"tag": "STRG"}]})");
  EXPECT_EQ(Run({"-game", m_folder + "/game.win", "-headless"}), 0) << Read("stderr.txt");
  const std::string out = Read("stdout.txt");
  ExpectInOrder(out, {"Entering main loop.\n",
                      "ERROR!!! :: Spine Errors Detected: 2 errors found - last error:\n"
                      "Spine Error Detected: later - skeleton format version 5 is not known\n\n"
                      " see console output for further errors\n"});
}

TEST_F(StartupTest, AMissingOrMalformedGameEndsWithExitCodeOne) {
  EXPECT_EQ(Run({"-game", m_folder + "/absent.win", "-headless"}), 1);
  EXPECT_NE(Read("stderr.txt").find("Unable to find game!!: "), std::string::npos) << Read("stderr.txt");
  std::ofstream(m_folder + "/junk.win") << "FORM\x10\x00\x00\x00GEN8\xff\xff\xff\x7fjunk";
  EXPECT_EQ(Run({"-game", m_folder + "/junk.win", "-headless", "-debugoutput", m_folder + "/t.log"}), 0);
  ExpectInOrder(Read("t.log"), {"malformed", "Failed to load the game\n"});
}

TEST_F(StartupTest, AnExitFileRunsTheNextGameInTheSameProcess) {
  Write("first.win", kGame);
  Write("second.win", R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Second"}, {"tag": "STRG"}]})");
  const std::string log = m_folder + "/trace.log";
  EXPECT_EQ(Run({"-game", m_folder + "/first.win", "-exit", m_folder + "/second.win", "-debugoutput", log,
                 "-headless"}),
            0);
  ExpectInOrder(Read("trace.log"), {"RunnerLoadGame: " + m_folder + "/first.win", "Run_Start\n",
                                    "RunnerLoadGame: " + m_folder + "/second.win", "Run_Start\n"});
}

}  // namespace
