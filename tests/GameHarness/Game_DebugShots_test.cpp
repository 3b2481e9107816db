// The debug tools in the game's own window: a development data file whose
// first room holds the debug controller, two walls and a probe that queues
// debug text, text beside each wall and one gizmo of each kind every step
// (GameHarness/probe/DebugShotAssets.cmake), run with QUILLORY_TEST_SHOTS,
// draws a frame equal to the golden picture pixel for pixel: the GUI lines
// outlined at the top-left under the overlay's fps line, the walls' lines
// beside their boxes, the shapes in red, the triangle half-transparent and
// the centred green text; a python3 reading of the shot finds them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <unistd.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameShots.h"

namespace {

class DebugShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testing::TempDir() + "quillory_debug_shots_" + std::to_string(getpid());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  // The probe's line of a run of the file with the keys of the steps'
  // text (quillory-input's) played back.
  std::string ProbeLine(const char* file, const std::string& steps) {
    std::ofstream(m_folder + "/steps.txt", std::ios::binary) << steps;
    const std::string input = m_folder + "/steps.bin";
    const std::string tool = "'" QZ_INPUT_TOOL "' '" + m_folder + "/steps.txt' '" + input + "'";
    EXPECT_EQ(std::system(tool.c_str()), 0) << tool;
    const std::string command = "cd '" + m_folder +
                                "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 QUILLORY_TEST_SEED=3"
                                " QUILLORY_TEST_FRAMES=3 '" QZ_PROBE_GAME "' -game '" +
                                file + "' -playback '" + input + "' 2>&1 >/dev/null";
    int status = -1;
    const std::string log = Test_CommandOutput(command, &status);
    EXPECT_EQ(status, 0) << log;
    std::smatch line;
    return std::regex_search(log, line, std::regex("debug probe: [^\n]*")) ? line.str() : "(no line)\n" + log;
  }
  std::string m_folder;
};

TEST_F(DebugShotsTest, TheDebugTextAndGizmosShotEqualsTheGoldenPicture) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  const std::string command = "cd '" + m_folder +
                              "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 QUILLORY_TEST_SEED=3"
                              " QUILLORY_TEST_FRAMES=3 QUILLORY_TEST_SHOTS='" +
                              m_folder + ":2' '" QZ_PROBE_GAME "' -game '" QZ_DEBUG_SHOTS_DATA "' >/dev/null 2>&1";
  int status = -1;
  Test_CommandOutput(command, &status);
  ASSERT_EQ(status, 0) << command;
  const std::string shotPath = m_folder + "/frame-2.png";
  Game_ExpectShot(shotPath, "debug-frame-2.png", 240, 135);
  // The picture read on its own, by a PNG reader of python3's.
  QZ_SKIP_UNLESS(std::system("python3 -c 'import zlib' 2>/dev/null") == 0, "python3 is needed (tools/setup.sh installs it)");
  const std::string report = Test_CommandOutput("python3 '" QZ_DEBUG_SHOT_CHECK "' '" + shotPath + "'", &status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report, "ok\n");
}

// R, M, G and 1 to 6 in one step: in the release file nothing places the
// debug controller, so nothing changes and no hot-reload client is made.
// In the development file M, G and 1 to 6 act on the run the probe started
// (muted, one of each ingredient, every side effect); R, which leaves for
// a level room this file cannot run, the harness's tests cover.
TEST_F(DebugShotsTest, TheHotKeysActOnlyInTheDevelopmentBuild) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  const std::string all = "down:R down:M down:G down:1 down:2 down:3 down:4 down:5 down:6\nup:R up:M up:G up:1 up:2 up:3 up:4 up:5 up:6\n";
  const std::string unchanged = "debug probe: level 0 effects 0 gain 1 ingredients 0 tesslets 0";
  EXPECT_EQ(ProbeLine(QZ_DEBUG_SHOTS_RELEASE, all), unchanged);
  EXPECT_EQ(ProbeLine(QZ_DEBUG_SHOTS_RELEASE, ".\n"), unchanged);
  const std::string keys = "down:M down:G down:1 down:2 down:3 down:4 down:5 down:6\nup:M up:G up:1 up:2 up:3 up:4 up:5 up:6\n";
  EXPECT_EQ(ProbeLine(QZ_DEBUG_SHOTS_DATA, keys), "debug probe: level 0 effects 6 gain 0 ingredients 6 tesslets 1");
  EXPECT_EQ(ProbeLine(QZ_DEBUG_SHOTS_DATA, ".\n"), "debug probe: level 0 effects 0 gain 1 ingredients 0 tesslets 1");
}

}  // namespace
