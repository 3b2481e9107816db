// Binary16 conversions of the buffer_f16 type.
#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"

namespace {
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
}  // namespace

uint16_t Buffer_FloatToHalf(double value) {
  uint32_t bits = FloatBits(Real_ToFloat(value));
  uint32_t sign = (bits >> 16) & 0x8000u;
  int32_t exponent = int32_t((bits >> 23) & 0xFFu);
  uint32_t mantissa = bits & 0x7FFFFFu;
  if (exponent == 0xFF) return uint16_t(sign | (mantissa ? 0x7E00u : 0x7C00u));
  if (exponent == 0) return uint16_t(sign);  // zero, and single subnormals far below the half range
  int32_t e = exponent - 127;
  if (e > 15) return uint16_t(sign | 0x7C00u);
  if (e >= -14) {
    uint32_t half = uint32_t(e + 15) << 10 | (mantissa >> 13);
    if ((mantissa & 0x1FFFu) >= 0x1000u) ++half;  // halfway rounds away from zero; a carry raises the exponent
    if (half >= 0x7C00u) half = 0x7C00u;
    return uint16_t(sign | half);
  }
  // A subnormal half counts units of 2^-24.
  int32_t shift = -(e + 1);
  if (shift >= 25) return uint16_t(sign);
  uint32_t full = 0x800000u | mantissa;
  uint32_t units = full >> shift;
  if ((full & ((1u << shift) - 1)) >= (1u << (shift - 1))) ++units;
  return uint16_t(sign | units);
}

float Buffer_HalfToFloat(uint16_t half) {
  uint32_t sign = uint32_t(half & 0x8000u) << 16;
  uint32_t exponent = (half >> 10) & 0x1Fu;
  uint32_t mantissa = half & 0x3FFu;
  if (exponent == 0x1F) return BitsFloat(sign | 0x7F800000u | (mantissa << 13));
  if (exponent != 0) return BitsFloat(sign | ((exponent + 112) << 23) | (mantissa << 13));
  if (mantissa == 0) return BitsFloat(sign);
  // Subnormal: normalise into a single-precision normal.
  int32_t e = -1;
  do {
    ++e;
    mantissa <<= 1;
  } while ((mantissa & 0x400u) == 0);
  return BitsFloat(sign | (uint32_t(112 - e) << 23) | ((mantissa & 0x3FFu) << 13));
}
