// The game itself on the data file the build wrote beside it: started
// headless, it processes every chunk of the file in order, knows each one,
// and reaches its main loop; on a display it opens its window with the
// OpenGL device, builds the file's shaders without a word and runs until
// it is told to quit.
#include <signal.h>

#include <chrono>
#include <thread>

#include "Common/Requires.h"
#include "DataFile/DataFileTest.h"
#include "Runner/ProcessTest.h"

namespace {

class DataFileRunTest : public ProcessTest {};

// A headless run keeps what it made until the process ends: leak reports
// of the sanitizer build would list only that (as the start-up tests say).
TEST_F(DataFileRunTest, TheGameStartsOnItsOwnFile) {
  const std::string log = m_folder + "/trace.log";
  ASSERT_EQ(Run(QZ_RUNNER_EXECUTABLE, {"-debugoutput", log, "-headless"}, "/", {"ASAN_OPTIONS=detect_leaks=0"}), 0)
      << Read("stderr.txt");
  const std::string trace = Read("trace.log");
  const std::string program = QZ_RUNNER_EXECUTABLE;
  std::vector<std::string> order{"RunnerLoadGame: " + program.substr(0, program.rfind('/') + 1) + "data.win\n"};
  for (const char* tag : {"GEN8", "OPTN", "LANG", "SOND", "AGRP", "SPRT", "BGND", "SCPT", "GLOB", "SHDR", "FONT", "OBJT", "ROOM",
                          "EMBI", "TPAG", "STRG", "TXTR", "AUDO"})
    order.push_back(std::string("Process Chunk: ") + tag + " ");
  order.push_back("Run_Start\n");
  ExpectInOrder(trace, order);
  EXPECT_EQ(trace.find("unknown Chunk"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Failed"), std::string::npos) << trace;
  EXPECT_NE(Read("stdout.txt").find("Entering main loop.\n"), std::string::npos);
}

TEST_F(DataFileRunTest, OnADisplayTheGameRunsWithItsShadersUntilToldToQuit) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display is needed" << Test_DisplayNote());
  // The display's own libraries keep blocks to the end (not this test's concern).
  std::vector<std::string> environment{"SDL_VIDEODRIVER=x11", std::string("DISPLAY=") + display,
                                       "ASAN_OPTIONS=detect_leaks=0"};
  if (const char* authority = std::getenv("XAUTHORITY")) environment.push_back(std::string("XAUTHORITY=") + authority);
  const std::string log = m_folder + "/trace.log";
  const pid_t game = Start(QZ_RUNNER_EXECUTABLE, {"-debugoutput", log}, "/", environment);
  ASSERT_GT(game, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Read("stdout.txt").find("Entering main loop.\n") == std::string::npos &&
         std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // some frames
  kill(game, SIGTERM);  // SDL makes it a quit event
  EXPECT_EQ(Wait(game), 0) << Read("stderr.txt");
  const std::string trace = Read("trace.log"), all = trace + Read("stdout.txt") + Read("stderr.txt");
  ExpectInOrder(trace, {"Init Graphics\n", "Process Chunk: SHDR ", "Run_Start\n"});
  EXPECT_NE(Read("stdout.txt").find("Entering main loop.\n"), std::string::npos);
  // The development data's hot-reload client polls a server that is not
  // there: its failed connections are not the game's failures.
  for (const char* word : {"unknown Chunk", "Invalid shader", "hader compil", "Failed to load"})
    EXPECT_EQ(all.find(word), std::string::npos) << word << "\n--- in ---\n" << all;
}

}  // namespace
