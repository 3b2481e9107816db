// Texts the game's tools and runs print, against their golden files in
// tests/GameHarness/golden. QZ_WRITE_GOLDEN=1 rewrites the file first, to
// be read before it is committed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline void Game_ExpectGolden(const std::string& text, const char* name) {
  const std::string golden = std::string(QZ_GOLDEN_DIR) + "/" + name;
  if (std::getenv("QZ_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  std::ifstream file(golden, std::ios::binary);
  ASSERT_TRUE(file) << golden;
  std::stringstream want;
  want << file.rdbuf();
  EXPECT_EQ(text, want.str()) << golden;
}
