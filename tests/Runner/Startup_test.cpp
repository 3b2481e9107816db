// The game executable end to end: started headless on a file the writer
// made, it loads, creates its window, starts and shuts down, writing the
// start-up trace to the "-debugoutput" file in order.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/Pack.h"

extern char** environ;

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/quillory-startup-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

  void Write(const std::string& name, const std::string& json) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(Pack_BuildFromJson(json, &file, &error)) << error;
    std::ofstream out(m_folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  // Runs the executable headless on the dummy video driver; the exit code.
  int Run(const std::vector<std::string>& arguments, const std::string& workingFolder = "/") {
    std::vector<std::string> all{QZ_RUNNER_EXECUTABLE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A headless run collects no garbage, not even at its end, so what the
    // run made is still held when the process exits: leak reports of the
    // sanitizer build would only list that. The loader's own memory is
    // checked in process by the loader tests.
    std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "XDG_DATA_HOME=" + m_folder + "/saves", "HOME=" + m_folder,
                                 "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    const std::string out = m_folder + "/stdout.txt";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (m_folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Read(const std::string& name) {
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Each line appears, in this order.
  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = text.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n--- in ---\n" << text;
      at = found + line.size();
    }
  }

  std::string m_folder;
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
                                    "InitVRSFunctions\n", "Fini\n", "ID_STRG\n", "Create Window\n", "Init Graphics\n",
                                    "Splash!\n", "LoadGameData()\n", "initialise everything!\n",
                                    "Process Chunk: GEN8   ", "Process Chunk: OPTN   64  (0.00MB)\n",
                                    "Process Chunk: LANG   12  (0.00MB)\n", "Process Chunk: STRG   ",
                                    "PrepareGame()\n", "Script_Prepare() \n", "Finished PrepareGame() \n",
                                    "Run_Start\n"});
  EXPECT_NE(Read("stdout.txt").find("Entering main loop.\n"), std::string::npos);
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
