// Conversions shared by the global-style getters and setters: a set value
// as a number, rounded with ties to even, as a flag; the clamped index of
// the background and view arrays.
#pragma once

#include <cmath>
#include <cstdint>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"

namespace BuiltinValue {

inline double Number(const RValue* value) {
  return RValue_Kind(value) == RVK_REAL ? value->real : RValue_ToReal(value);
}

// Nearest, ties to even (the default rounding mode); values past the
// 32-bit range saturate.
inline int32_t Rounded(const RValue* value) {
  double r = std::nearbyint(Number(value));
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Colours: rounded, then the low 32 bits, so 0xFFFFFFFF stays itself.
inline int32_t RoundedBits32(const RValue* value) {
  double r = std::nearbyint(Number(value));
  if (!(r == r) || r >= 9.2e18 || r <= -9.2e18) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(r)));
}

inline int32_t Truncated(const RValue* value) {
  double t = std::trunc(Number(value));
  if (!(t == t)) return 0;
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

inline uint8_t Flag(const RValue* value) { return std::nearbyint(Number(value)) > 0.5 ? 1 : 0; }

inline float Narrowed(const RValue* value) { return static_cast<float>(Number(value)); }

inline bool Real(RValue* out, double d) {
  RValue_SetReal(out, d);
  return true;
}

// Background and view arrays have eight entries; any other index is 0.
inline int32_t EightIndex(int32_t index) { return index < 0 || index > 7 ? 0 : index; }

}  // namespace BuiltinValue
