// JPEG and GIF data decoded to RGBA: grey and colour JPEGs, truncated
// JPEGs decoding as far as they go, damaged ones reported; GIF colours,
// the transparent index and an image smaller than its screen.
#include <algorithm>
#include <cstdlib>

#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/Platform/TBitmap.h"
#include "ImageFixtures.h"
#include "ImageTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using DecodeTest = ImageTest;

using Decoder = uint8_t* (*)(const void*, size_t, int32_t*, int32_t*);

// The decoded pixels in a vector (empty for none); the block is freed.
std::vector<uint8_t> Decode(Decoder decode, const std::vector<uint8_t>& data, int32_t* w, int32_t* h) {
  uint8_t* pixels = decode(data.data(), data.size(), w, h);
  std::vector<uint8_t> out;
  if (pixels) out.assign(pixels, pixels + static_cast<size_t>(*w) * *h * 4);
  QZ_FREE(pixels);
  return out;
}

TEST_F(DecodeTest, AGreyJPEGGivesEqualColourBytesAndOpaqueAlpha) {
  std::vector<uint8_t> samples(16 * 8);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i % 16 < 8 ? 40 : 200);
  std::vector<uint8_t> data = MakeJPEG(16, 8, 1, samples);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels = Decode(JPEG_Decode, data, &w, &h);
  ASSERT_EQ(w, 16);
  ASSERT_EQ(h, 8);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i], pixels[i + 1]);
    ASSERT_EQ(pixels[i], pixels[i + 2]);
    ASSERT_EQ(pixels[i + 3], 255);
  }
  EXPECT_NEAR(pixels[0], 40, 3);
  EXPECT_NEAR(pixels[15 * 4], 200, 3);
}

TEST_F(DecodeTest, AColourJPEGKeepsItsChannelOrder) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 8 * 8; ++i) samples.insert(samples.end(), {220, 30, 90});
  std::vector<uint8_t> data = MakeJPEG(8, 8, 3, samples);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels = Decode(JPEG_Decode, data, &w, &h);
  ASSERT_EQ(pixels.size(), 8u * 8 * 4);
  EXPECT_NEAR(pixels[0], 220, 4);
  EXPECT_NEAR(pixels[1], 30, 4);
  EXPECT_NEAR(pixels[2], 90, 4);
  EXPECT_EQ(pixels[3], 255);
}

TEST_F(DecodeTest, ATruncatedJPEGDecodesAsFarAsItGoes) {
  // Noise, so that the scan is most of the file: a cut at three quarters
  // leaves the top rows.
  std::vector<uint8_t> samples(64 * 64);
  uint32_t x = 12345;
  for (uint8_t& s : samples) s = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> data = MakeJPEG(64, 64, 1, samples);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> whole = Decode(JPEG_Decode, data, &w, &h);
  data.resize(data.size() * 3 / 4);
  std::vector<uint8_t> pixels;
  EXPECT_EQ(Test_ErrorText([&] { pixels = Decode(JPEG_Decode, data, &w, &h); }), "");
  EXPECT_EQ(w, 64);
  ASSERT_EQ(pixels.size(), 64u * 64 * 4);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 64 * 4 * 8, whole.begin())) << "the rows that were there";
}

TEST_F(DecodeTest, ADamagedJPEGIsAnErrorWithLibjpegsMessage) {
  std::vector<uint8_t> data = MakeJPEG(8, 8, 1, std::vector<uint8_t>(64, 9));
  data.resize(40);  // past the start-of-image marker, into the tables
  data.push_back(0xFF);
  data.push_back(0xC0);  // a frame header with no room for its fields
  int32_t w = 0, h = 0;
  uint8_t* pixels = nullptr;
  std::string error = Test_ErrorText([&] { pixels = JPEG_Decode(data.data(), data.size(), &w, &h); });
  EXPECT_NE(error, "");
  EXPECT_EQ(pixels, nullptr);
  const uint8_t notJPEG[4] = {1, 2, 3, 4};
  error = Test_ErrorText([&] { pixels = JPEG_Decode(notJPEG, sizeof notJPEG, &w, &h); });
  EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
  EXPECT_EQ(pixels, nullptr);
}

TEST_F(DecodeTest, AGIFTakesItsColoursAndMakesItsTransparentIndexClear) {
  GIFImage image;
  image.colours.resize(8);
  for (int i = 0; i < 8; ++i) image.colours[size_t(i)] = {static_cast<GifByteType>(i * 10), static_cast<GifByteType>(i * 20), static_cast<GifByteType>(i * 30)};
  image.indices = {0, 5, 1, 5, 2, 3, 4, 5, 5, 5, 6, 7, 1, 1, 1, 1};
  image.transparentIndex = 5;
  std::vector<uint8_t> data = MakeGIF(image);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels = Decode(GIF_Decode, data, &w, &h);
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 4);
  for (size_t i = 0; i < image.indices.size(); ++i) {
    const int index = image.indices[i];
    EXPECT_EQ(pixels[i * 4 + 3], index == 5 ? 0 : 255) << i;
    EXPECT_EQ(pixels[i * 4 + 0], index * 10) << i;
    EXPECT_EQ(pixels[i * 4 + 2], index * 30) << i;
  }
}

TEST_F(DecodeTest, AGIFImageSmallerThanItsScreenSitsAtItsPlace) {
  GIFImage image;
  image.screenWidth = 4;
  image.screenHeight = 3;
  image.left = 1;
  image.top = 1;
  image.width = 2;
  image.height = 1;
  image.colours = {{0, 0, 0}, {255, 0, 0}};
  image.indices = {1, 1};
  std::vector<uint8_t> data = MakeGIF(image);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels = Decode(GIF_Decode, data, &w, &h);
  ASSERT_EQ(pixels.size(), 4u * 3 * 4);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = y == 1 && (x == 1 || x == 2);
      EXPECT_EQ(pixels[(size_t(y) * 4 + x) * 4 + 3], inside ? 255 : 0) << x << "," << y;
      EXPECT_EQ(pixels[(size_t(y) * 4 + x) * 4 + 0], inside ? 255 : 0) << x << "," << y;
    }
  }
}

// A side past the largest texture is refused before any pixel is held: a
// few bytes of header could otherwise ask for gigabytes.
TEST_F(DecodeTest, JPEGsAndGIFsWiderThanTheLargestTextureGiveNoImage) {
  const int wide = IMAGE_MAX_SIDE + 1;
  GIFImage gif;
  gif.screenWidth = gif.width = wide;
  gif.screenHeight = gif.height = 1;
  gif.colours = {{0, 0, 0}, {255, 255, 255}};
  gif.indices.assign(static_cast<size_t>(wide), 1);
  const struct {
    const char* name;
    Decoder decode;
    std::vector<uint8_t> data;
  } cases[] = {{"JPEG", JPEG_Decode, MakeJPEG(wide, 1, 1, std::vector<uint8_t>(static_cast<size_t>(wide), 50))},
               {"GIF", GIF_Decode, MakeGIF(gif)}};
  for (const auto& c : cases) {
    int32_t w = -1, h = -1;
    EXPECT_EQ(c.decode(c.data.data(), c.data.size(), &w, &h), nullptr) << c.name;
    EXPECT_EQ(w, 0) << c.name;
  }
  EXPECT_NE(m_console.text.find("JPEG image is larger than the largest texture\n"), std::string::npos);
}

TEST_F(DecodeTest, DataThatIsNoGIFGivesNoImage) {
  const uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a', 1};
  int32_t w = 0, h = 0;
  EXPECT_EQ(GIF_Decode(junk, sizeof junk, &w, &h), nullptr);
  EXPECT_EQ(GIF_Decode(nullptr, 0, &w, &h), nullptr);
}
}  // namespace
