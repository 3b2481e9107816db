/*
 * These conversions keep no state: each splits a colour word into channels, works on them as
 * floating-point or integer values and packs the result again. HSV goes through fractions of 0..1
 * and degrees, but is stored on a 0..255 scale, so a hue of 255 stands for 360 degrees.
 */
#include "Files/Graphics/Graphics_Colour.h"

#include <algorithm>
#include <cmath>

#include "Files/Code/Code_Conversion.h"

namespace {

uint32_t Channel(uint32_t colour, int n) { return (colour >> (8 * n)) & 0xFF; }

float Clamp255(float f) { return std::clamp(f, 0.0f, 255.0f); }

// Adding a half before truncation rounds to nearest, so 0.5 gives 128.
uint32_t ToByte(float c) { return static_cast<uint32_t>(std::clamp(Real_TruncToInt32(c * 255.0f + 0.5f), 0, 255)); }

uint32_t Pack(float r, float g, float b) { return ToByte(r) | ToByte(g) << 8 | ToByte(b) << 16; }

}  // namespace

// Out-of-range channels wrap instead of clamping: 256 becomes 0 and -1 becomes 255.
uint32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue) {
  return (static_cast<uint32_t>(blue) & 255) << 16 | (static_cast<uint32_t>(green) & 255) << 8 |
         (static_cast<uint32_t>(red) & 255);
}

CHSV Colour_ToHSV(uint32_t colour) {
  const float r = static_cast<float>(Channel(colour, 0)) / 255.0f;
  const float g = static_cast<float>(Channel(colour, 1)) / 255.0f;
  const float b = static_cast<float>(Channel(colour, 2)) / 255.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float saturation = max == 0 ? 0.0f : (max - min) / max;
  float hue = 0;
  // Greys have max equal to min, so the hue stays 0 and the divisions by their difference are
  // skipped. Pure green gives 120 degrees, stored as 85; magenta gives -60, raised to 300 and
  // stored as 212.5.
  if (saturation != 0) {
    if (r == max)
      hue = (g - b) * 60.0f / (max - min);
    else if (g == max)
      hue = (b - r) * 60.0f / (max - min) + 120.0f;
    else
      hue = (r - g) * 60.0f / (max - min) + 240.0f;
    if (hue < 0) hue += 360.0f;
  }
  return {Clamp255(hue * 255.0f / 360.0f), Clamp255(saturation * 255.0f), Clamp255(max * 255.0f)};
}

CHSV Colour_MakeHSV(float hue, float saturation, float value) {
  return {Clamp255(hue), Clamp255(saturation), Clamp255(value)};
}

uint32_t Colour_HSVToRGB(const CHSV& hsv) {
  const float s = hsv.saturation / 255.0f, v = hsv.value / 255.0f;
  if (s == 0) return Pack(v, v, v);
  float h = hsv.hue * 360.0f / 255.0f;
  // The top of the scale is red again; left at 360 it would reach sector 6 and come out as
  // magenta.
  if (h == 360.0f) h = 0;
  h /= 60.0f;
  // The whole part picks one of six 60-degree sectors and f is the position inside it. Hue 85 at
  // full saturation and value gives i = 2, f = 0, p = t = 0: pure green.
  const int32_t i = Real_TruncToInt32(h);
  const float f = h - static_cast<float>(i);
  const float p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
  switch (i) {
    case 0: return Pack(v, t, p);
    case 1: return Pack(q, v, p);
    case 2: return Pack(p, v, t);
    case 3: return Pack(p, q, v);
    case 4: return Pack(t, p, v);
    default: return Pack(v, p, q);
  }
}

// The amount is not clamped, so a channel can leave 0..255 and wrap: 200 and 100 at -1 give 300,
// kept as 44. The top byte of both inputs is dropped.
uint32_t Colour_Merge(uint32_t a, uint32_t b, double amount) {
  uint32_t out = 0;
  for (int n = 0; n < 3; ++n) {
    const double c = static_cast<double>(Channel(a, n)) * (1 - amount) + static_cast<double>(Channel(b, n)) * amount;
    out |= (static_cast<uint32_t>(Real_TruncToInt32(std::nearbyint(c))) & 0xFF) << (8 * n);
  }
  return out;
}

// Bytes written from red, green, blue and read back by Colour_FromBytes give the same word as
// Colour_MakeRGB.
void Colour_ToBytes(uint8_t* bytes, uint8_t first, uint8_t second, uint8_t third) {
  bytes[2] = first;
  bytes[1] = second;
  bytes[0] = third;
}

uint32_t Colour_FromBytes(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 16 | static_cast<uint32_t>(bytes[1]) << 8 | bytes[2];
}

uint32_t Colour_Lerp(uint32_t a, uint32_t b, float amount) {
  uint32_t out = 0;
  for (int n = 0; n < 3; ++n) {
    const float c = static_cast<float>(Channel(a, n)) * (1 - amount) + static_cast<float>(Channel(b, n)) * amount;
    out |= (static_cast<uint32_t>(Real_TruncToInt32(std::nearbyint(c))) & 0xFF) << (8 * n);
  }
  return out;
}

uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alpha) { return (alpha & 0xFF) << 24 | (colour & 0xFFFFFF); }

// This truncates where ToByte rounds: 0.5 gives 127 here.
uint32_t Alpha_ToByte(float alpha) {
  if (!(alpha > 0)) return 0;
  return static_cast<uint32_t>(std::min(alpha, 1.0f) * 255.0f);
}
