// The game run end to end in its window: the probe's game (GameHarness/probe)
// starts a run from the main menu, and a played-back input file presses
// Space in each level and Enter on the first level's end; the probe leaves
// each level at a fixed step. With the seed and the number of frames fixed,
// two runs write the same levels' connection points and probe room-start
// lines, and these match the golden text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameGolden.h"

namespace {

// The lines the golden text holds: each level's connection points and the
// probe's lines (which can follow another message's unfinished line).
std::string Traced(const std::string& log) {
  std::istringstream in(log);
  std::string traced;
  for (std::string line; std::getline(in, line);) {
    const size_t probe = line.find("probe: ");
    if (probe != std::string::npos) traced += line.substr(probe) + "\n";
    else if (line.rfind("[ { x : ", 0) == 0) traced += line + "\n";
  }
  return traced;
}

class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test process: another checkout's tests may run at once.
    m_folder = testing::TempDir() + "quillory_end_to_end_" + std::to_string(getpid());
    std::filesystem::create_directories(m_folder);
  }

  // The debug output (standard error) of one windowed run, and its status.
  // Sound is mixed on the run's clock into a file, so that what has ended
  // (the level's music) is the same in every run.
  std::string Play(const std::string& input, int frames, int* status) {
    const std::string command = "cd '" + m_folder +
                                "' && SDL_AUDIODRIVER=dummy QUILLORY_AUDIO_WAV=run.wav ASAN_OPTIONS=detect_leaks=0 QUILLORY_TEST_SEED=7"
                                " QUILLORY_TEST_FRAMES=" +
                                std::to_string(frames) + " '" QZ_PROBE_GAME "' -game '" QZ_PROBE_DATA
                                "' -playback '" + input + "' 2>&1 >/dev/null";
    return Test_CommandOutput(command, status);
  }

  // An input file for -playback, from quillory-input's per-step text.
  std::string Input(const std::string& steps) {
    std::ofstream(m_folder + "/steps.txt", std::ios::binary) << steps;
    const std::string input = m_folder + "/steps.bin";
    const std::string command = "'" QZ_INPUT_TOOL "' '" + m_folder + "/steps.txt' '" + input + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return input;
  }

  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string m_folder;
};

TEST_F(EndToEndTest, TwoLevelsPlayTheSameEveryRunAndAsTheGoldenText) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  // The first level room starts at step 0 and is left at its step 300.
  // Space: the first level's clock starts; Enter after the tally: the next
  // level; Space in the second level.
  const std::string input = Input("wait:59\ndown:32\nup:32\nwait:637\ndown:13\nup:13\nwait:57\ndown:32\nup:32\n");
  int first = -1, second = -1;
  const std::string log = Play(input, 1300, &first);
  EXPECT_EQ(first, 0) << log;
  // Only the game's lines: the window system's (a focus change reported as
  // a pause event) vary from run to run.
  const std::string again = Play(input, 1300, &second);
  EXPECT_EQ(Traced(again), Traced(log)) << "a second run writes the same\n" << log << "\n" << again;
  EXPECT_EQ(second, 0);
  Game_ExpectGolden(Traced(log), "probe_two_levels.txt");
}

}  // namespace
