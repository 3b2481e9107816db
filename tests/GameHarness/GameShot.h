// The pictures a windowed run of the game writes (QUILLORY_TEST_SHOTS),
// read back as 32-bit pixels, against their golden pictures in
// tests/GameHarness/golden.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_PNG.h"

struct CShotImage {
  int32_t width = -1, height = -1;
  std::vector<uint8_t> pixels;
};

// The PNG's pixels; width -1 when it is missing or unreadable.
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
