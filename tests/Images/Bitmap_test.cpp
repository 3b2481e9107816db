// Bitmaps: BMP files read into blocks (rows top first, palettes expanded),
// blocks copied and attached, and the 32-bit bitmap's sprite operations.
#include <cstring>

#include "Files/Buffer/CStream.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Platform/TBitmap.h"
#include "ImageTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using BitmapTest = ImageTest;

void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file: signature, 52-byte header, palette, then rows bottom first,
// each padded to four bytes.
std::vector<uint8_t> MakeBMP(int32_t width, int32_t height, int bits, const std::vector<uint8_t>& rowsTopFirst,
                             const std::vector<uint32_t>& palette = {}) {
  const size_t pitch = ((size_t(width) * bits + 31) / 32) * 4, packed = size_t(width) * bits / 8;
  const size_t pixels = 54 + palette.size() * 4;
  std::vector<uint8_t> f(pixels + pitch * height, 0);
  f[0] = 'B';
  f[1] = 'M';
  Put32(&f, 2, static_cast<uint32_t>(f.size()));
  Put32(&f, 10, static_cast<uint32_t>(pixels));
  Put32(&f, 14, 40);
  Put32(&f, 18, static_cast<uint32_t>(width));
  Put32(&f, 22, static_cast<uint32_t>(height));
  f[26] = 1;
  f[28] = static_cast<uint8_t>(bits);
  for (size_t i = 0; i < palette.size(); ++i) Put32(&f, 54 + 4 * i, palette[i]);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(&f[pixels + pitch * size_t(height - 1 - y)], &rowsTopFirst[packed * size_t(y)], packed);
  }
  return f;
}

void Load(TBitmap* bitmap, const std::vector<uint8_t>& file) {
  CStream stream(static_cast<int64_t>(file.size()));
  std::memcpy(const_cast<uint8_t*>(stream.GetData()), file.data(), file.size());
  bitmap->LoadFromStream(&stream);
}

TEST_F(BitmapTest, A24BitFileIsReadTopRowFirstWithoutPadding) {
  // 3 x 2: rows of 9 bytes padded to 12 in the file.
  const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  TBitmap bitmap;
  Load(&bitmap, MakeBMP(3, 2, 24, rows));
  ASSERT_EQ(bitmap.GetFormat(), 6);
  ASSERT_EQ(bitmap.GetWidth(), 3);
  ASSERT_EQ(bitmap.GetHeight(), 2);
  int32_t pitch = 0;
  uint8_t* row1 = nullptr;
  uint8_t* pixels = bitmap.Lock(1, &row1, &pitch);
  EXPECT_EQ(pitch, 9);
  EXPECT_EQ(std::memcmp(pixels, rows.data(), rows.size()), 0);
  EXPECT_EQ(row1[0], 10);
  // Opaque 32-bit pixels for the sprites, bytes in the file's order.
  CBitmap32 image(&bitmap, false, false);
  ASSERT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetPixels()[0], 0xFF030201u);
  EXPECT_EQ(image.GetPixels()[5], 0xFF121110u);
}

TEST_F(BitmapTest, AnEightBitFileTakesItsPaletteColours) {
  const std::vector<uint8_t> rows = {0, 1, 2, 1};  // index 2 lies past the palette
  TBitmap bitmap;
  Load(&bitmap, MakeBMP(2, 2, 8, rows, {0x00112233u, 0x00445566u}));
  ASSERT_EQ(bitmap.GetFormat(), 7);
  const auto* p = reinterpret_cast<const uint32_t*>(bitmap.Lock(0, nullptr, nullptr));
  EXPECT_EQ(p[0], 0xFF112233u);
  EXPECT_EQ(p[1], 0xFF445566u);
  EXPECT_EQ(p[2], 0xFF000000u);
  EXPECT_EQ(p[3], 0xFF445566u);
}

TEST_F(BitmapTest, WhatIsNotAWholeBMPLeavesTheBitmapEmpty) {
  std::vector<uint8_t> good = MakeBMP(4, 4, 24, std::vector<uint8_t>(48, 1));
  std::vector<uint8_t> shortRows(good.begin(), good.end() - 8);
  std::vector<uint8_t> huge = good;
  Put32(&huge, 18, 1u << 30);
  std::vector<uint8_t> badOffset = good;
  Put32(&badOffset, 10, 0xFFFFFF00u);
  std::vector<uint8_t> notBM = good;
  notBM[0] = 'P';
  for (const auto* file : {&shortRows, &huge, &badOffset, &notBM}) {
    TBitmap bitmap;
    bitmap.SetFormat(6);
    Load(&bitmap, *file);
    EXPECT_EQ(bitmap.GetBlock(), nullptr);
  }
  TBitmap notBitmap;
  notBitmap.SetFormat(5);
  Load(&notBitmap, notBM);
  EXPECT_EQ(notBitmap.GetFormat(), 5) << "the format is left as it was";
}

TEST_F(BitmapTest, ACopiedBitmapKeepsItsPixelsWhereverItsBlockCameFrom) {
  TBitmap made;
  made.SetWidth(2);
  made.SetHeight(1);
  auto* p = reinterpret_cast<uint32_t*>(made.Lock(0, nullptr, nullptr));
  p[0] = 0x11223344u;
  p[1] = 0x55667788u;
  TBitmap fromFile;
  Load(&fromFile, MakeBMP(2, 1, 32, {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
  for (TBitmap* source : {&made, &fromFile}) {
    TBitmap copy;
    copy.Assign(source);
    const auto* q = reinterpret_cast<const uint32_t*>(copy.Lock(0, nullptr, nullptr));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[0], 0x11223344u);
    EXPECT_EQ(q[1], 0x55667788u);
  }
  const int32_t before = made.GetChangeCount();
  made.Free();
  EXPECT_EQ(made.GetChangeCount(), before + 1);
}

TEST_F(BitmapTest, TheLoaderHandsOutCopiesOfItsOneImage) {
  const uint32_t pixels[2] = {0xFF0000FFu, 0x80FFFFFFu};
  BitmapLoader* loader = BitmapLoader_New(pixels, 2, 1);
  EXPECT_EQ(loader->GetCount(), 1);
  EXPECT_FALSE(loader->IsMultiImage());
  EXPECT_EQ(loader->GetBitmap(1), nullptr);
  TBitmap* bitmap = loader->GetBitmap(0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetFormat(), 7);
  EXPECT_EQ(bitmap->GetPitch(), 8);
  EXPECT_EQ(std::memcmp(bitmap->Lock(0, nullptr, nullptr), pixels, 8), 0);
  CBitmap32 kept(bitmap, false, false, true);
  EXPECT_EQ(kept.GetPixels()[1], 0x80FFFFFFu);
  delete bitmap;
  delete loader;
}

TEST_F(BitmapTest, RemovingTheBackgroundRepairsAndSoftensTheEdges) {
  // 4 x 3, background green taken from the bottom-left pixel; one red pixel.
  const uint32_t g = 0xFF00FF00u, r = 0xFF0000FFu;
  const uint32_t pixels[12] = {g, g, g, g, g, r, g, g, g, g, g, g};
  CBitmap32 source(pixels, 4, 3);
  TBitmap* t = source.ToTBitmap();
  CBitmap32 cut(t, true, false, true);
  const uint32_t* p = cut.GetPixels();
  EXPECT_EQ(p[5], r);
  // Transparent neighbours take the red's colour; the rest stays green.
  EXPECT_EQ(p[4], r & 0xFFFFFFu);
  EXPECT_EQ(p[1], r & 0xFFFFFFu);
  EXPECT_EQ(p[6], r & 0xFFFFFFu);
  EXPECT_EQ(p[0], g & 0xFFFFFFu) << "no neighbour of it is opaque";
  EXPECT_EQ(p[11], g & 0xFFFFFFu);
  // Smoothing: each of the red pixel's eight transparent neighbours takes
  // 0x20 of its alpha while it is above 0x1F.
  CBitmap32 soft(t, true, true, true);
  EXPECT_EQ(soft.GetPixels()[5], r - 7 * 0x20000000u);
  delete t;
}

TEST_F(BitmapTest, BoundingBoxesResizesAndRectangles) {
  CBitmap32 clear(10, 8, 0);
  for (int32_t i = 0; i < 80; ++i) clear.GetPixels()[i] = 0;
  Bitmap32Rect box = clear.GetBoundingBox();
  EXPECT_EQ(box.left, 9);
  EXPECT_EQ(box.top, 7);
  EXPECT_EQ(box.right, 0);
  EXPECT_EQ(box.bottom, 0);
  clear.GetPixels()[2 * 10 + 3] = 0xFF000000u;
  box = clear.GetBoundingBox();
  EXPECT_EQ(box.left, 3);
  EXPECT_EQ(box.bottom, 2);

  uint32_t four[16];
  for (uint32_t i = 0; i < 16; ++i) four[i] = 0xFF000000u | i;
  CBitmap32 big(four, 4, 4);
  big.Resize(8, 8);
  EXPECT_EQ(big.GetPixels()[0], four[0]);
  EXPECT_EQ(big.GetPixels()[1], four[0]);
  EXPECT_EQ(big.GetPixels()[9], four[0]);
  EXPECT_EQ(big.GetPixels()[2], four[1]);
  EXPECT_EQ(big.GetPixels()[8 * 2 + 2], four[5]);

  EXPECT_TRUE(CBitmap32(big, 6, 6, 2, 2).IsValid());
  EXPECT_FALSE(CBitmap32(big, 7, 0, 2, 2).IsValid());
  EXPECT_FALSE(CBitmap32(big, 7, 0, 2, 2).GetBoundingBox().left);

  // Colour words: red in the colour's low byte lands in bits 16-23.
  CBitmap32 filled(0, -3, 0x123456u);
  EXPECT_EQ(filled.GetWidth(), 1);
  EXPECT_EQ(filled.GetPixels()[0], 0xFF563412u);
  // Sizes that cannot be held make an invalid bitmap, not an allocation.
  EXPECT_FALSE(CBitmap32(IMAGE_MAX_SIDE + 1, 2, 0).IsValid());
}

TEST_F(BitmapTest, AlphaFollowsTheOtherBitmapsBrightness) {
  const uint32_t pixels[2] = {0xFF102030u, 0x10FFFFFFu};
  const uint32_t mask[2] = {0xFF030303u, 0xFFFFFFFFu};
  CBitmap32 image(pixels, 2, 1);
  CBitmap32 brightness(mask, 2, 1);
  image.SetAlphaFromBrightness(&brightness);
  EXPECT_EQ(image.GetPixels()[0], 0x03102030u);
  EXPECT_EQ(image.GetPixels()[1], 0x10FFFFFFu) << "alpha only goes down";
}
}  // namespace
