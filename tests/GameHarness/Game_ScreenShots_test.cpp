// The screens in the game's own window, on data files whose first room is a
// screen (GameHarness/probe/ScreenShotAssets.cmake), run with
// QUILLORY_TEST_SHOTS: the frames equal the golden pictures pixel for pixel.
// - corpse: a run at its third level with a score of 1250 and a corpse at
//   (120, 80); the hole full, closing and nearly shut; the game-over room
//   entered at the corpse's step 300 (after its 299th frame); then the game
//   over at its steps 100 (the hole opening on the first line), 400 (the
//   whole result), 500 (no prompt yet) and 501 (the prompt, no TAB line:
//   not logged in). The window is the rooms' own 240 x 135 (no obj_init
//   makes it larger), so that the 800 frames stay cheap under Mesa's
//   software renderer.
// - menu: the game's start, its 1440 x 810 window; the login asked for at
//   the menu's step 10 and completed at its step 30 (objScreenProbe sets
//   the states the jam client would), TAB at step 50 to the leaderboards,
//   answered with three rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameShots.h"

namespace {

struct CScreenRun {
  const char* file;   // in QZ_SCREEN_SHOTS_DIR
  const char* steps;  // quillory-input's per-step text
  const char* room;   // a room start the run must show, "test room R frame F"
  int width, height;  // the window's
  std::vector<std::pair<std::string, int>> shots;
};

// The corpse's step 300, at which the hole is gone, leaves the room after
// 299 frames; the game over's step N is drawn as frame 300 + N.
constexpr int kGameOverFrame = 300;

const CScreenRun kRuns[] = {
    {"corpse.win", ".\n", "test room 5 frame 299", 240, 135,
     {{"corpse-50", 50},
      {"corpse-150", 150},
      {"corpse-250", 250},
      {"gameover-100", kGameOverFrame + 100},
      {"gameover-400", kGameOverFrame + 400},
      {"gameover-500", kGameOverFrame + 500},
      {"gameover-501", kGameOverFrame + 501}}},
    {"menu.win", "wait:49\ndown:09\nup:09\n", "test room 4 frame 50", 1440, 810,
     {{"menu-authenticating", 20}, {"menu-authenticated", 40}, {"leaderboards-three-rows", 60}}},
};

class ScreenShotsTest : public ::testing::TestWithParam<CScreenRun> {
 protected:
  void SetUp() override {
    m_folder = testing::TempDir() + "quillory_screen_shots_" + std::to_string(getpid());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string m_folder;
};

TEST_P(ScreenShotsTest, TheScreensShotsEqualTheGoldenPictures) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  const CScreenRun& run = GetParam();
  std::ofstream(m_folder + "/steps.txt", std::ios::binary) << run.steps;
  const std::string tool = "'" QZ_INPUT_TOOL "' '" + m_folder + "/steps.txt' '" + m_folder + "/steps.bin'";
  ASSERT_EQ(std::system(tool.c_str()), 0) << tool;
  std::string frames;
  for (const auto& [name, frame] : run.shots) frames += (frames.empty() ? "" : ",") + std::to_string(frame);
  const std::string command = "cd '" + m_folder +
                              "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 QUILLORY_TEST_SEED=3"
                              " QUILLORY_TEST_FRAMES=" + std::to_string(run.shots.back().second + 1) +
                              " QUILLORY_TEST_SHOTS='" + m_folder + ":" + frames + "' '" QZ_PROBE_GAME "' -game '"
                              QZ_SCREEN_SHOTS_DIR "/" + run.file + "' -playback steps.bin 2>&1 >/dev/null";
  int status = -1;
  const std::string log = Test_CommandOutput(command, &status);
  ASSERT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("ERROR!!!"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(run.room) + "\n"), std::string::npos) << log;
  for (const auto& [name, frame] : run.shots)
    Game_ExpectShot(m_folder + "/frame-" + std::to_string(frame) + ".png", "screens-" + name + ".png", run.width, run.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShotsTest, ::testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<CScreenRun>& info) {
                           return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
                         });

}  // namespace
