// Numeric constants several modules share. Results are exact to the bit, so
// each keeps the precision its users compute in: kPiF is pi rounded to
// single precision, not kPi converted.
#pragma once

inline constexpr double kPi = 3.141592653589793;
inline constexpr float kPiF = 3.1415927f;
// Degrees to radians in single precision.
inline constexpr float kDegToRad = 0.017453292f;
// The first double beyond the int64 range.
inline constexpr double kTwoTo63 = 9223372036854775808.0;
