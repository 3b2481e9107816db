// The pictures a run of the game writes with QUILLORY_TEST_SHOTS, read
// back and held against golden pictures in tests/GameHarness/golden pixel
// for pixel (QZ_WRITE_GOLDEN=1 copies the shot over the golden first, to be
// looked at before it is committed).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_PNG.h"

struct CShotImage {
  int32_t width = -1, height = -1;
  std::vector<uint8_t> pixels;
};

inline CShotImage Game_ReadShot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CShotImage image;
  if (data.empty()) return image;
  const uint8_t* pixels = PNG_Decode(data.data(), data.size(), &image.width, &image.height, false);
  if (pixels) image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
  PNG_FreeDecoder();
  return image;
}

// The shot against tests/GameHarness/golden/<golden>, of the given size.
inline void Game_ExpectShot(const std::string& shotPath, const std::string& golden, int32_t width, int32_t height) {
  const std::string goldenPath = std::string(QZ_GOLDEN_DIR) + "/" + golden;
  if (std::getenv("QZ_WRITE_GOLDEN"))
    std::filesystem::copy_file(shotPath, goldenPath, std::filesystem::copy_options::overwrite_existing);
  const CShotImage shot = Game_ReadShot(shotPath), want = Game_ReadShot(goldenPath);
  ASSERT_EQ(shot.width, width) << shotPath << ": the window's size";
  ASSERT_EQ(shot.height, height) << shotPath;
  ASSERT_EQ(want.width, shot.width) << goldenPath;
  ASSERT_EQ(want.height, shot.height) << goldenPath;
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < shot.pixels.size(); ++i)
    if (shot.pixels[i] != want.pixels[i] && differing++ == 0) first = i / 4;
  EXPECT_EQ(differing, 0u) << golden << ": first at x " << first % static_cast<size_t>(width) << ", y "
                           << first / static_cast<size_t>(width);
}
