// Frames compared pixel for pixel with the golden images of
// tests/GraphicsGL/golden. QZ_WRITE_GOLDEN=1 writes the frame as the new
// golden image; a frame that differs is written beside the build's test
// output as <name>.actual.png.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_PNG.h"
#include "Platform/MemoryManager/MemoryManager.h"

inline void Golden_WritePNG(const std::string& path, const std::vector<uint32_t>& frame, int width, int height) {
  size_t size = 0;
  uint8_t* png = PNG_Encode(frame.data(), width, height, &size);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), static_cast<std::streamsize>(size));
  QZ_FREE(png);
}

// Pixel for pixel against the golden image of that name.
inline void Golden_Expect(const std::vector<uint32_t>& frame, int width, int height, const std::string& name) {
  const std::string golden = std::string(QZ_GOLDEN_DIR) + "/" + name + ".png";
  if (std::getenv("QZ_WRITE_GOLDEN")) Golden_WritePNG(golden, frame, width, height);
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int32_t w = 0, h = 0;
  const uint8_t* expected = PNG_Decode(bytes.data(), bytes.size(), &w, &h, false);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  int mismatches = 0;
  for (int i = 0; i < width * height; ++i) {
    uint32_t want;
    std::memcpy(&want, expected + size_t(i) * 4, 4);
    if (frame[size_t(i)] != want && mismatches++ < 8) {
      ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << ") is " << std::hex << frame[size_t(i)]
                    << ", the golden image has " << want;
    }
  }
  PNG_FreeDecoder();
  if (mismatches > 0) {
    const std::string actual = std::string(QZ_ACTUAL_DIR) + "/" + name + ".actual.png";
    Golden_WritePNG(actual, frame, width, height);
    ADD_FAILURE() << mismatches << " pixels differ; the frame is in " << actual;
  }
}
