// Damaged images never crash a decoder: each valid fixture is cut short,
// has bytes flipped and has runs overwritten, in a fixed sequence, and
// every result is decoded. A decoder may refuse (null) or report an error;
// it must not read or write outside its blocks (the sanitizer build checks).
#include <cstring>
#include <random>

#include "Files/Buffer/CStream.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/Platform/TBitmap.h"
#include "ImageFixtures.h"
#include "ImageTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using FuzzTest = ImageTest;

// The variants of one valid file.
std::vector<std::vector<uint8_t>> Damaged(const std::vector<uint8_t>& good, uint32_t seed) {
  std::vector<std::vector<uint8_t>> out;
  // The standard fixes the output of std::mt19937 for a given seed, and the plain remainders below
  // keep it so, so a variant that fails can be made again by running the test again.
  std::mt19937 random(seed);
  // The step grows with the file, so at most 48 prefixes come out, starting with the empty one and
  // never reaching the whole file. A file of 100 bytes has step 3 and is cut at 0, 3, 6 and so on
  // up to 99, which makes 34 prefixes.
  for (size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 48) {
    out.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
  }
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> v = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    // The file must not be empty, since its size is the divisor. One to four single bits are
    // turned over, and two hits on the same bit cancel out, so a variant can equal the valid file.
    for (int f = 0; f < flips; ++f) v[random() % v.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    if (i % 3 == 0) {
      const size_t at = random() % v.size();
      const size_t run = 1 + random() % 8;
      // Here i is a multiple of 3, so the value alternates: 0, 6 and 12 write zeros, 3, 9 and 15
      // write 0xFF.
      const uint8_t value = static_cast<uint8_t>(i % 2 ? 0xFF : 0x00);
      // A run that starts near the end is clipped there, so the variant keeps its size.
      for (size_t k = at; k < at + run && k < v.size(); ++k) v[k] = value;
    }
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> p(n);
  // The shifted term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is 1792
  // + 8 = 1800, stored as 8.
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 7 + (i >> 5));
  return p;
}

TEST_F(FuzzTest, DamagedPNGsAreRefused) {
  PNGImage palette;
  palette.width = 12;
  palette.height = 9;
  palette.colourType = PNG_COLOR_TYPE_PALETTE;
  palette.palette.assign(16, png_color{1, 2, 3});
  palette.transparency.assign(4, 7);
  palette.rows = Pattern(12 * 9);
  // The palette has 16 entries, so the low four bits make every index a valid one before the
  // damage is done.
  for (uint8_t& b : palette.rows) b &= 15;
  PNGImage interlaced;
  interlaced.width = 10;
  interlaced.height = 7;
  interlaced.interlaced = true;
  interlaced.rows = Pattern(10 * 7 * 3);
  uint32_t seed = 1;
  for (const std::vector<uint8_t>& good :
       {MakeRGBAPNG(16, 16, Pattern(16 * 16 * 4)), MakePNG(palette), MakePNG(interlaced)}) {
    for (const std::vector<uint8_t>& bad : Damaged(good, seed++)) {
      int32_t w = 0, h = 0;
      const uint8_t* pixels = PNG_Decode(bad.data(), bad.size(), &w, &h, true);
      if (pixels) {
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        // Reading the last byte makes the sanitizer notice a block smaller than the reported size,
        // and volatile keeps the read from being optimised away. A whole 16 x 16 image is read at
        // byte 1023.
        volatile uint8_t last = pixels[static_cast<size_t>(w) * h * 4 - 1];
        (void)last;
      }
      // The decoder hands out a held image again instead of reading new data, so without this call
      // later variants would not be decoded at all.
      PNG_FreeDecoder();
      PNG_ReadSize(bad.data(), bad.size(), &w, &h);
    }
  }
}

TEST_F(FuzzTest, DamagedJPEGsAreRefusedOrReported) {
  std::vector<uint8_t> grey = Pattern(24 * 16);
  std::vector<uint8_t> colour = Pattern(16 * 16 * 3);
  uint32_t seed = 10;
  for (const std::vector<uint8_t>& good : {MakeJPEG(24, 16, 1, grey), MakeJPEG(16, 16, 3, colour)}) {
    for (const std::vector<uint8_t>& bad : Damaged(good, seed++)) {
      int32_t w = 0, h = 0;
      uint8_t* pixels = nullptr;
      // The result is set inside the lambda but declared outside it, so it stays null when the
      // decoder reports an error instead of returning.
      Test_ErrorText([&] { pixels = JPEG_Decode(bad.data(), bad.size(), &w, &h); });
      if (pixels) {
        ASSERT_GT(w, 0);
        volatile uint8_t last = pixels[static_cast<size_t>(w) * h * 4 - 1];
        (void)last;
      }
      // A JPEG's pixels belong to the caller, unlike a PNG's, which stay with the decoder.
      QZ_FREE(pixels);
      Error_ResetState();
    }
  }
}

TEST_F(FuzzTest, DamagedGIFsAreRefused) {
  GIFImage image;
  image.screenWidth = image.width = 9;
  image.screenHeight = image.height = 7;
  image.colours.resize(16, GifColorType{9, 8, 7});
  image.indices = Pattern(9 * 7);
  for (uint8_t& b : image.indices) b &= 15;
  image.transparentIndex = 3;
  for (const std::vector<uint8_t>& bad : Damaged(MakeGIF(image), 20)) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = GIF_Decode(bad.data(), bad.size(), &w, &h);
    if (pixels) {
      volatile uint8_t last = pixels[static_cast<size_t>(w) * h * 4 - 1];
      (void)last;
    }
    QZ_FREE(pixels);
  }
}

TEST_F(FuzzTest, DamagedBMPsLeaveTheBitmapEmptyOrWhole) {
  // A 24-bit 5 x 3 file with padded rows, and an 8-bit one with a palette.
  auto bmp = [](int bits, int width, int height, int paletteSize) {
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits and take 16 bytes, 7 pixels
    // of 8 bits take 8.
    const size_t pitch = ((size_t(width) * bits + 31) / 32) * 4;
    std::vector<uint8_t> f(54 + size_t(paletteSize) * 4 + pitch * height, 0);
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) f[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    // The pixels start after the 54 header bytes and the palette: at 54 for the 24-bit file, and
    // at 66 for the 8-bit one with its three entries of four bytes.
    put(10, 54 + uint32_t(paletteSize) * 4);
    put(14, 40);
    put(18, uint32_t(width));
    put(22, uint32_t(height));
    f[26] = 1;
    f[28] = static_cast<uint8_t>(bits);
    for (size_t i = 54; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 13);
    return f;
  };
  uint32_t seed = 30;
  for (const std::vector<uint8_t>& good : {bmp(24, 5, 3, 0), bmp(8, 7, 4, 3)}) {
    for (const std::vector<uint8_t>& bad : Damaged(good, seed++)) {
      CStream stream(static_cast<int64_t>(bad.size()));
      // The first variant is empty and its data pointer may be null, which memcpy does not allow
      // even for zero bytes.
      if (!bad.empty()) std::memcpy(const_cast<uint8_t*>(stream.GetData()), bad.data(), bad.size());
      TBitmap bitmap;
      bitmap.LoadFromStream(&stream);
      if (!bitmap.GetBlock()) continue;
      int32_t pitch = 0;
      const uint8_t* pixels = bitmap.Lock(0, nullptr, &pitch);
      ASSERT_NE(pixels, nullptr);
      volatile uint8_t last = pixels[static_cast<size_t>(pitch) * bitmap.GetHeight() - 1];
      (void)last;
      // Building the 32-bit image and the copy runs the conversion and the assignment over
      // whatever bitmap the damaged file gave.
      CBitmap32 image(&bitmap, true, true);
      TBitmap copy;
      copy.Assign(&bitmap);
    }
  }
}
}  // namespace
