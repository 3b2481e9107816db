// The four laser traps in the game's own window: a data file whose first
// room holds them with a wall in each one's line (GameHarness/probe/
// ShotAssets.cmake), run with QUILLORY_TEST_SHOTS, draws frames equal to
// the golden pictures pixel for pixel: no beam before the first
// measurement, each beam ending at its wall once its scan got there, the
// beam's frames by the run's clock. -headless runs no frame and writes none,
// and its first room's entities end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameShots.h"

namespace {

class LaserShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testing::TempDir() + "quillory_laser_shots_" + std::to_string(getpid());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  int Run(const std::string& frames, const std::string& extra = "") {
    const std::string command = "cd '" + m_folder +
                                "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 QUILLORY_TEST_SEED=3"
                                " QUILLORY_TEST_FRAMES=40 QUILLORY_TEST_SHOTS='" +
                                m_folder + ":" + frames + "' '" QZ_GAME "' -game '" QZ_SHOTS_DATA "' " + extra +
                                " >/dev/null 2>&1";
    int status = -1;
    Test_CommandOutput(command, &status);
    return status;
  }
  std::string m_folder;
};

// Frame 1: no beam yet; 4: the down trap's 40 pixels measured, the others
// still scanning; 12 and 40: all four at their walls, the beams on other
// frames of their animation.
TEST_F(LaserShotsTest, TheTrapsShotsEqualTheGoldenPictures) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  ASSERT_EQ(Run("1,4,12,40"), 0);
  for (int frame : {1, 4, 12, 40}) {
    const std::string name = "frame-" + std::to_string(frame) + ".png";
    Game_ExpectShot(m_folder + "/" + name, "lasers-" + name, 240, 135);
  }
  EXPECT_FALSE(Game_ReadShot(m_folder + "/frame-2.png").width > 0) << "only the listed frames";
}

// The first room's entities end with it, their Clean Up events calling
// builtins that are still there: the run ends with status 0.
TEST_F(LaserShotsTest, AHeadlessRunWritesNoShotAndEndsCleanly) {
  EXPECT_EQ(Run("1,2", "-headless"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

}  // namespace
