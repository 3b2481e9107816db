// quillory-levelgen: the level of one seed and level number, printed the
// same way on every run, against its golden text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameGolden.h"

namespace {

TEST(LevelToolTest, SeedSevenLevelSixPrintsItsGoldenLevelEveryTime) {
  const std::string command = std::string(QZ_LEVELGEN) + " --data " + QZ_DATA_FILE + " --seed 7 --level 6";
  int first = -1, second = -1;
  const std::string text = Test_CommandOutput(command, &first);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(Test_CommandOutput(command, &second), text) << "a second run prints the same";
  EXPECT_EQ(second, 0);
  Game_ExpectGolden(text, "levelgen_seed7_level6.txt");
}

// After 30 steps at levels 3, 6 and 12 over 50 seeds: no spot or spawner
// is left, and every trap's laserLength is what an independent model in
// python3 measures from the listed boxes (tools/check_laser_lengths.py).
// Under the sanitizers, which check the tool's use of memory, ten seeds a
// level take it through the same paths at a fifth of the cost.
#ifdef QZ_SANITIZER_BUILD
constexpr const char* kLaserSeeds = "0-9";
#else
constexpr const char* kLaserSeeds = "0-49";
#endif

TEST(LevelToolTest, AfterThirtyStepsEachTrapsBeamIsTheLengthItsBoxesGive) {
  QZ_SKIP_UNLESS(std::system("python3 -c 'import concurrent.futures' 2>/dev/null") == 0,
                 "python3 is needed (tools/setup.sh installs it)");
  const std::string command = std::string("python3 '") + QZ_LASER_CHECK + "' '" + QZ_LEVELGEN + "' '" + QZ_DATA_FILE +
                              "' '" + QZ_ASSETS_DIR + "/objects.txt' 30 3,6,12 " + kLaserSeeds;
  int status = -1;
  const std::string report = Test_CommandOutput(command, &status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find(", 0 problems"), std::string::npos) << report;
}

// The listing after the steps: no spawner left, each trap with its beam.
TEST(LevelToolTest, StepsListEveryInstanceWithTheTrapsBeams) {
  const std::string command = std::string(QZ_LEVELGEN) + " --data " + QZ_DATA_FILE + " --seed 1 --level 12 --steps 2";
  int status = -1;
  const std::string text = Test_CommandOutput(command, &status);
  EXPECT_EQ(status, 0);
  const size_t listing = text.find("after 2 steps:\ninstances:\n");
  ASSERT_NE(listing, std::string::npos) << text;
  EXPECT_EQ(text.find("objLaserSpawner x ", listing), std::string::npos) << text;
  EXPECT_NE(text.find("laserDirection ", listing), std::string::npos) << text;
  EXPECT_NE(text.find("  objPlayer x ", listing), std::string::npos) << text;
  EXPECT_NE(text.find(" box ", listing), std::string::npos) << text;
}

TEST(LevelToolTest, WithoutASeedItShowsItsUse) {
  int status = -1;
  EXPECT_EQ(Test_CommandOutput(std::string(QZ_LEVELGEN) + " --level 6 2>/dev/null", &status), "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
