// The runner's colour conversions: RGB packing, HSV, blending and byte
// order. Colours are 24-bit integers with red in the low byte, then green
// and blue; where a colour carries alpha, it is the top byte. The colour
// builtins, the drawing primitives and particles use them.
#pragma once

#include <cstdint>

// Hue, saturation and value, each 0..255.
struct CHSV {
  float hue, saturation, value;
};

uint32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue);
CHSV Colour_ToHSV(uint32_t colour);
// The three clamped to 0..255.
CHSV Colour_MakeHSV(float hue, float saturation, float value);
uint32_t Colour_HSVToRGB(const CHSV& hsv);
// Each channel a x (1 - amount) + b x amount, to the nearest integer
// (halves to even), its low 8 bits kept.
uint32_t Colour_Merge(uint32_t a, uint32_t b, double amount);
// bytes[2] = first, bytes[1] = second, bytes[0] = third.
void Colour_ToBytes(uint8_t* bytes, uint8_t first, uint8_t second, uint8_t third);
// (bytes[0] << 16) | (bytes[1] << 8) | bytes[2].
uint32_t Colour_FromBytes(const uint8_t* bytes);

// The low three bytes blended (to the nearest integer), top byte 0.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float amount);
// The alpha byte over the colour's low 24 bits.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alpha);
// clamp(alpha, 0, 1) x 255, truncated; NaN gives 0.
uint32_t Alpha_ToByte(float alpha);
