// The colour conversions: packing, HSV both ways, blending and byte order.
#include <gtest/gtest.h>

#include <cmath>

#include "Files/Graphics/Graphics_Colour.h"

namespace {

// Hue, saturation and value each run from 0 to 255, so a hue is degrees * 255 / 360, and 30
// degrees gives 21.25. Red sits in the low byte: 0x4080C0 has a largest channel of 192 and a
// smallest of 64, so its saturation is (192 - 64) * 255 / 192 = 170.
TEST(ColourTest, ToHSV) {
  const struct {
    uint32_t colour;
    float hue, saturation, value;
  } cases[] = {
      {0x0000FF, 0, 255, 255},           // red
      {0x808080, 0, 0, 128},             // grey
      {0x000000, 0, 0, 0},
      {0x00FF00, 85, 255, 255},          // green: 120 degrees
      {0xFF0000, 170, 255, 255},         // blue: 240 degrees
      {0xFF00FF, 212.5f, 255, 255},      // magenta: 300 degrees
      {0x4080C0, 21.25f, 170, 192},      // red 0xC0 in the low byte, blue 0x40: 30 degrees
      {0xC08040, 148.75f, 170, 192},     // red 0x40, blue 0xC0: 210 degrees
  };
  for (const auto& c : cases) {
    const CHSV hsv = Colour_ToHSV(c.colour);
    EXPECT_NEAR(hsv.hue, c.hue, 1e-3) << std::hex << c.colour;
    EXPECT_NEAR(hsv.saturation, c.saturation, 1e-3) << std::hex << c.colour;
    EXPECT_NEAR(hsv.value, c.value, 1e-3) << std::hex << c.colour;
  }
}

TEST(ColourTest, HSVToRGB) {
  const struct {
    CHSV hsv;
    uint32_t colour;
  } cases[] = {
      {{0, 0, 255}, 0xFFFFFF},
      {{255, 255, 255}, 0x0000FF},   // hue 360 wraps to 0: red
      {{0, 255, 255}, 0x0000FF},
      {{85, 255, 255}, 0x00FF00},
      {{170, 255, 255}, 0xFF0000},
      {{42.5f, 255, 255}, 0x00FFFF},  // yellow
      {{0, 0, 128}, 0x808080},
      {{212.5f, 255, 128}, 0x800080},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Colour_HSVToRGB(c.hsv), c.colour) << c.hsv.hue << " " << c.hsv.saturation << " " << c.hsv.value;
  // Out-of-range parts are clamped to 0 and 255, while a fraction within the range is kept.
  const CHSV clamped = Colour_MakeHSV(-5, 300, 128.5f);
  EXPECT_EQ(clamped.hue, 0.0f);
  EXPECT_EQ(clamped.saturation, 255.0f);
  EXPECT_EQ(clamped.value, 128.5f);
}

TEST(ColourTest, MergingAndPacking) {
  EXPECT_EQ(Colour_Merge(0x000000, 0xFFFFFF, 0.5), 0x808080u) << "127.5 rounds to 128";
  EXPECT_EQ(Colour_Merge(0x000000, 0x030303, 0.5), 0x020202u) << "1.5 rounds to even";
  EXPECT_EQ(Colour_Merge(0x000000, 0x050505, 0.5), 0x020202u) << "2.5 rounds to even";
  EXPECT_EQ(Colour_Merge(0x102030, 0x405060, 0), 0x102030u);
  EXPECT_EQ(Colour_Merge(0x102030, 0x405060, 1), 0x405060u);
  // The weight is not clamped: -1 extrapolates red to 255 * 2 = 510, or 0x1FE, and the byte keeps
  // 0xFE.
  EXPECT_EQ(Colour_Merge(0x0000FF, 0x000000, -1), 0x0000FEu) << "510 keeps its low 8 bits";
  // Each channel keeps only its low 8 bits, so 0x112 becomes 0x12 and -1 becomes 0xFF.
  EXPECT_EQ(Colour_MakeRGB(0x112, 0x34, -1), 0xFF3412u);
  uint8_t bytes[3];
  // The last argument lands in the first byte, and reading back puts that byte highest.
  Colour_ToBytes(bytes, 1, 2, 3);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(Colour_FromBytes(bytes), 0x030201u);
  EXPECT_EQ(Colour_Lerp(0xFF000000, 0x00FFFFFF, 0.25f), 0x404040u) << "the top byte is 0";
  EXPECT_EQ(Colour_WithAlpha(0xAB123456, 0x80), 0x80123456u);
  // 127.5 is cut to 127 here, whereas merging rounds it to 128.
  EXPECT_EQ(Alpha_ToByte(0.5f), 127u);
  EXPECT_EQ(Alpha_ToByte(2), 255u);
  EXPECT_EQ(Alpha_ToByte(-1), 0u);
  EXPECT_EQ(Alpha_ToByte(std::nanf("")), 0u);
}

}  // namespace
