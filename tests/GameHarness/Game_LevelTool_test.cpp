// quillory-levelgen: the level of one seed and level number, printed the
// same way on every run, against its golden text.
#include <gtest/gtest.h>

#include "Common/Command.h"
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

TEST(LevelToolTest, WithoutASeedItShowsItsUse) {
  int status = -1;
  EXPECT_EQ(Test_CommandOutput(std::string(QZ_LEVELGEN) + " --level 6 2>/dev/null", &status), "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
