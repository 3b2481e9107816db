// quillory-levelgen: the level of one seed and level number, printed the
// same way on every run, against its golden text (tests/GameHarness/golden;
// QZ_WRITE_GOLDEN=1 rewrites it, to be read before it is committed).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Common/Command.h"

namespace {

TEST(LevelToolTest, SeedSevenLevelSixPrintsItsGoldenLevelEveryTime) {
  const std::string command = std::string(QZ_LEVELGEN) + " --data " + QZ_DATA_FILE + " --seed 7 --level 6";
  int first = -1, second = -1;
  const std::string text = Test_CommandOutput(command, &first);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(Test_CommandOutput(command, &second), text) << "a second run prints the same";
  EXPECT_EQ(second, 0);
  const std::string golden = std::string(QZ_GOLDEN_DIR) + "/levelgen_seed7_level6.txt";
  if (std::getenv("QZ_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  std::ifstream file(golden, std::ios::binary);
  ASSERT_TRUE(file) << golden;
  std::stringstream want;
  want << file.rdbuf();
  EXPECT_EQ(text, want.str());
}

TEST(LevelToolTest, WithoutASeedItShowsItsUse) {
  int status = -1;
  EXPECT_EQ(Test_CommandOutput(std::string(QZ_LEVELGEN) + " --level 6 2>/dev/null", &status), "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
