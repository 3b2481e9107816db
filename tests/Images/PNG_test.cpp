// PNG decoding to 8-bit RGBA from each kind of file, the single decoder
// state, the texture scale's halving, and files written to the save area
// (read back by this decoder and by an independent one in Python).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Common/Requires.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "ImageFixtures.h"
#include "ImageTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using PNGTest = ImageTest;

// The pixels belong to the decoder, so they are copied before PNG_FreeDecoder lets go of them. A
// refused file gives an empty vector, and the decoder is freed then too, which leaves the next
// call a fresh start.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, int32_t* w, int32_t* h, bool scale = false) {
  const uint8_t* pixels = PNG_Decode(data.data(), data.size(), w, h, scale);
  std::vector<uint8_t> out;
  if (pixels) out.assign(pixels, pixels + static_cast<size_t>(*w) * *h * 4);
  PNG_FreeDecoder();
  return out;
}

// Each fixture is 2 x 2 unless it says otherwise, and its expected pixels are written out by hand
// as R, G, B, A. Kinds without transparency must arrive with alpha 255.
TEST_F(PNGTest, EveryKindOfImageArrivesAsRGBA) {
  PNGImage palette;
  palette.colourType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{10, 20, 30}, {40, 50, 60}};
  palette.transparency = {0x80};  // entry 0 half transparent, entry 1 opaque
  palette.rows = {0, 1, 1, 0};
  PNGImage grey;
  grey.colourType = PNG_COLOR_TYPE_GRAY;
  grey.rows = {0, 0x40, 0x80, 0xFF};
  PNGImage greyAlpha;
  greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  // The bytes are pairs of grey and alpha: 7, 1 is grey 7 with alpha 1 and arrives as 7, 7, 7, 1.
  greyAlpha.rows = {7, 1, 8, 2, 9, 3, 10, 4};
  PNGImage rgb;
  rgb.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  PNGImage rgb16;
  rgb16.bitDepth = 16;
  rgb16.width = 1;
  rgb16.height = 1;
  // PNG stores 16-bit samples high byte first, and the result is expected to be the high bytes:
  // 0xABCD becomes 0xAB.
  rgb16.rows = {0xAB, 0xCD, 0x12, 0x34, 0xFF, 0x00};
  PNGImage oneBit;
  oneBit.colourType = PNG_COLOR_TYPE_GRAY;
  oneBit.bitDepth = 1;
  oneBit.rows = {0x80, 0x40};  // row 0: white black; row 1: black white
  // Storing the same pixels in interlaced order must not change the result, so this case expects
  // the same bytes as the plain RGB one.
  PNGImage interlaced = rgb;
  interlaced.interlaced = true;

  const struct {
    const char* name;
    const PNGImage* image;
    std::vector<uint8_t> pixels;
  } kCases[] = {
      {"palette with transparency", &palette, {10, 20, 30, 0x80, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 0x80}},
      {"grey", &grey, {0, 0, 0, 255, 0x40, 0x40, 0x40, 255, 0x80, 0x80, 0x80, 255, 255, 255, 255, 255}},
      {"grey with alpha", &greyAlpha, {7, 7, 7, 1, 8, 8, 8, 2, 9, 9, 9, 3, 10, 10, 10, 4}},
      {"RGB", &rgb, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
      {"16-bit RGB", &rgb16, {0xAB, 0x12, 0xFF, 255}},
      {"1-bit grey", &oneBit, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"interlaced", &interlaced, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
  };
  for (const auto& c : kCases) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(Decode(MakePNG(*c.image), &w, &h), c.pixels) << c.name;
    EXPECT_EQ(w, c.image->width) << c.name;
    EXPECT_EQ(h, c.image->height) << c.name;
  }
  // The console gathers text over the whole loop, so this one check covers every valid file.
  EXPECT_EQ(m_console.text, "");
}

TEST_F(PNGTest, DataThatIsNotAReadablePNGGivesNoImage) {
  std::vector<uint8_t> good = MakeRGBAPNG(2, 2, std::vector<uint8_t>(16, 9));
  // Half the file still holds the eight signature bytes, so this case gets past the signature
  // check and fails later, with only the second of the two messages.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> badSignature = good;
  badSignature[1] = 'X';
  const struct {
    const char* name;
    std::vector<uint8_t> data;
    const char* console;
  } kCases[] = {
      {"no signature", badSignature, "Not a PNGReadPNG :: a PNG error occured"},
      {"too short for a signature", {0x89, 'P'}, "Not a PNGReadPNG :: a PNG error occured"},
      {"cut short", truncated, "ReadPNG :: a PNG error occured"},
  };
  for (const auto& c : kCases) {
    // The console appends, so each case needs it emptied before its messages can be compared.
    m_console.text.clear();
    int32_t w = 0, h = 0;
    EXPECT_EQ(PNG_Decode(c.data.data(), c.data.size(), &w, &h, false), nullptr) << c.name;
    EXPECT_EQ(w, -1) << c.name;
    EXPECT_EQ(h, -1) << c.name;
    EXPECT_EQ(m_console.text, c.console) << c.name;
    // The width is in bytes 16 to 19 and the height in bytes 20 to 23, so a limit of 20 bytes ends
    // before the height. Without it the file cut in half would still hold its complete size.
    EXPECT_FALSE(PNG_ReadSize(c.data.data(), c.data.size() < 20 ? c.data.size() : 20, &w, &h)) << c.name;
  }
}

TEST_F(PNGTest, ImagesLargerThanTheLargestTextureAreRefusedBeforeTheirPixels) {
  PNGImage wide;
  wide.colourType = PNG_COLOR_TYPE_GRAY;
  // One pixel over the limit is enough, and a single grey row keeps the file small. The height is
  // valid, so the refusal can come from the width alone.
  wide.width = PNG_MAX_SIDE + 1;
  wide.height = 1;
  wide.rows.assign(static_cast<size_t>(wide.width), 0);
  std::vector<uint8_t> data = MakePNG(wide);
  int32_t w = 0, h = 0;
  EXPECT_FALSE(PNG_ReadSize(data.data(), data.size(), &w, &h));
  EXPECT_EQ(PNG_Decode(data.data(), data.size(), &w, &h, false), nullptr);
  EXPECT_EQ(w, -1);
}

TEST_F(PNGTest, TheSizeIsReadWithoutHoldingTheImage) {
  std::vector<uint8_t> data = MakeRGBAPNG(100, 60, std::vector<uint8_t>(100 * 60 * 4, 1));
  std::vector<uint8_t> other = MakeRGBAPNG(3, 2, std::vector<uint8_t>(3 * 2 * 4, 1));
  int32_t w = 0, h = 0;
  // PNG_ReadSize gets by without PNG_FreeDecoder. Had it kept the 100 x 60 image, the decode below
  // would report that width instead of 3.
  ASSERT_TRUE(PNG_ReadSize(data.data(), data.size(), &w, &h));
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 60);
  // No decoder state is left behind: the next decode reads its own data.
  ASSERT_NE(PNG_Decode(other.data(), other.size(), &w, &h, false), nullptr);
  EXPECT_EQ(w, 3);
  PNG_FreeDecoder();
}

TEST_F(PNGTest, OneImageIsHeldUntilItIsFreed) {
  std::vector<uint8_t> red = MakeRGBAPNG(1, 1, {255, 0, 0, 255});
  std::vector<uint8_t> blue = MakeRGBAPNG(2, 1, {0, 0, 255, 255, 0, 0, 255, 255});
  int32_t w = 0, h = 0;
  const uint8_t* first = PNG_Decode(red.data(), red.size(), &w, &h, false);
  ASSERT_NE(first, nullptr);
  // While the red image is held the new data is not looked at: the same pointer comes back, and
  // the size is the red image's 1 x 1 rather than 2 x 1.
  const uint8_t* second = PNG_Decode(blue.data(), blue.size(), &w, &h, false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(second[0], 255);
  PNG_FreeDecoder();
  const uint8_t* third = PNG_Decode(blue.data(), blue.size(), &w, &h, false);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(w, 2);
  // Byte 2 is the blue channel, which is 0 in the red image, so this value can come only from the
  // new data.
  EXPECT_EQ(third[2], 255);
  PNG_FreeDecoder();
  PNG_FreeDecoder();  // nothing held: nothing happens
}

TEST_F(PNGTest, TheTextureScaleHalvesWhileBothSidesAreAtLeastTwo) {
  // Scale 4 halves twice, 100 x 60 to 50 x 30 to 25 x 15, and scale 2 halves once. The 3 x 1 image
  // stays as it is because its height is already below two, and without apply the scale is
  // ignored.
  const struct {
    int width, height, scale;
    bool apply;
    int outWidth, outHeight;
  } kCases[] = {
      {100, 60, 4, true, 25, 15}, {100, 60, 2, true, 50, 30}, {3, 1, 2, true, 3, 1},
      {100, 60, 4, false, 100, 60}, {100, 60, 1, true, 100, 60},
  };
  for (const auto& c : kCases) {
    Texture_SetGlobalScale(c.scale);
    std::vector<uint8_t> data = MakeRGBAPNG(c.width, c.height, std::vector<uint8_t>(size_t(c.width) * c.height * 4, 7));
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels = Decode(data, &w, &h, c.apply);
    EXPECT_EQ(w, c.outWidth) << c.width << "x" << c.height << " scale " << c.scale;
    EXPECT_EQ(h, c.outHeight) << c.width << "x" << c.height << " scale " << c.scale;
  }
  // The scale is shared by the whole process, so it goes back to 1 for the tests that follow. The
  // loop uses EXPECT, so a failed case still gets here.
  Texture_SetGlobalScale(1);
}

TEST_F(PNGTest, HalvingAveragesEachTwoByTwoBlockRoundingDown) {
  // 4 x 2 pixels, one channel varying; halved in place to 2 x 1.
  std::vector<uint8_t> image(4 * 2 * 4, 0);
  const uint8_t reds[8] = {1, 2, 10, 20, 3, 5, 30, 41};
  for (int i = 0; i < 8; ++i) image[size_t(i) * 4] = reds[i];
  image[3] = 255;  // the first pixel's alpha
  // Source and target are the same buffer. The left block holds reds 1, 2, 3 and 5, whose sum 11
  // gives 2, where rounding to nearest would give 3; the right block's 101 gives 25. The second
  // result pixel starts at byte 4, right behind the first.
  PNG_Halve(2, 1, image.data(), 4, 2, image.data());
  EXPECT_EQ(image[0], (1 + 2 + 3 + 5) / 4);
  EXPECT_EQ(image[3], 255 / 4);
  EXPECT_EQ(image[4], (10 + 20 + 30 + 41) / 4);
}

class PNGWriteTest : public PNGTest {
 protected:
  void SetUp() override {
    PNGTest::SetUp();
    // The process id in the name keeps test runs that overlap in time apart. The folder is not
    // created here, so a write that succeeds has had it made on the way.
    m_folder = std::filesystem::temp_directory_path() / ("qz_png_" + std::to_string(getpid()));
    SetSavePrePend(m_folder.c_str());
  }
  void TearDown() override {
    // The save area is reset before its folder is deleted, so the path does not outlive the
    // folder.
    SetSavePrePend("");
    std::filesystem::remove_all(m_folder);
    PNGTest::TearDown();
  }
  // The file is read straight from the disk, past the runner's own file functions. A missing file
  // gives an empty vector.
  std::vector<uint8_t> ReadFile(const char* name) {
    std::ifstream in(m_folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path m_folder;
};

// Pixels of an image with distinct colour and alpha in every pixel.
std::vector<uint8_t> Distinct(int width, int height) {
  std::vector<uint8_t> p(size_t(width) * height * 4);
  // 37 is odd, so the first 256 bytes are all different, which covers the sizes used here. The
  // first pixel is 11, 48, 85, 122, so swapped channels, rows or pixels would show.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 37 + 11);
  return p;
}

TEST_F(PNGWriteTest, AWrittenImageReadsBackWithTheSamePixels) {
  const std::vector<uint8_t> pixels = Distinct(3, 2);
  ASSERT_TRUE(write_png_file("shots/one.png", pixels.data(), 3, 2));
  std::vector<uint8_t> file = ReadFile("shots/one.png");
  // The signature takes 8 bytes and the header chunk 25, so a longer file surely has bytes 24 and
  // 25, the bit depth and the colour type.
  ASSERT_GT(file.size(), 33u);
  EXPECT_EQ(file[24], 8) << "bit depth";
  EXPECT_EQ(file[25], 6) << "colour type: RGB with alpha";
  int32_t w = 0, h = 0;
  EXPECT_EQ(Decode(file, &w, &h), pixels);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
}

TEST_F(PNGWriteTest, AnIndependentDecoderReadsTheSamePixels) {
  QZ_SKIP_UNLESS(std::system("python3 -c 'import zlib' 2>/dev/null") == 0, "python3 is not installed");
  const std::vector<uint8_t> pixels = Distinct(5, 4);
  ASSERT_TRUE(write_png_file("check.png", pixels.data(), 5, 4));
  // The script is expected to print width, height, bit depth and colour type, then every pixel
  // byte as two hex digits, on one line.
  const std::string command = std::string("python3 ") + QZ_IMAGES_TEST_DIR + "/check_png.py " + (m_folder / "check.png").string();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[1024] = {};
  std::string output;
  while (std::fgets(line, sizeof line, pipe)) output += line;
  // pclose returns the script's exit status, so a script that fails is reported here with its
  // output before any text is compared.
  ASSERT_EQ(pclose(pipe), 0) << output;
  std::string expected = "5 4 8 6 ";
  for (uint8_t b : pixels) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    expected += hex;
  }
  EXPECT_EQ(output, expected + "\n");
}

TEST_F(PNGWriteTest, NamesThatWouldLeaveTheSaveAreaAreRefused) {
  const std::vector<uint8_t> pixels = Distinct(1, 1);
  // The names climb out at the start, give an absolute path, climb out after entering a folder,
  // use a backslash, and are empty. None of them may be written.
  for (const char* name : {"../outside.png", "/tmp/absolute.png", "a/../../b.png", "..\\win.png", ""}) {
    EXPECT_FALSE(write_png_file(name, pixels.data(), 1, 1)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "outside.png"));
}

TEST_F(PNGWriteTest, InMemoryEncodingMatchesTheFile) {
  const std::vector<uint8_t> pixels = Distinct(2, 2);
  size_t size = 0;
  // The encoder returns a block that the caller releases with QZ_FREE, and its length through the
  // last argument.
  uint8_t* block = PNG_Encode(pixels.data(), 2, 2, &size);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(write_png_file("same.png", pixels.data(), 2, 2));
  EXPECT_EQ(std::vector<uint8_t>(block, block + size), ReadFile("same.png"));
  QZ_FREE(block);
  // A width of zero leaves nothing to encode and gives null.
  EXPECT_EQ(PNG_Encode(pixels.data(), 0, 2, &size), nullptr);
}
}  // namespace
