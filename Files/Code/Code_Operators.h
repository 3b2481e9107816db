// The operators compiled script code calls for +=, -=, *=, /=, %=, &=, |=,
// ^= and ++ on script values. They work in place on the left operand, pick
// the result kind from the two operand kinds and raise the type error for
// kinds they do not support; an operator that raised leaves its left operand
// unchanged. Integer arithmetic wraps at 32 or 64 bits.
#pragma once

#include <cmath>
#include <cstdint>

struct RValue;

// fmod(l, r) for r != 0, to the bit: two whole numbers below 2^53 (the
// common counters and indices) take the integer remainder, which is exact
// as fmod is, with l's sign kept for a zero result; anything else fmod.
[[gnu::always_inline]] inline double Code_RealRemainder(double l, double r) {
  constexpr double kWhole = 9007199254740992.0;  // 2^53
  if (l > -kWhole && l < kWhole && r > -kWhole && r < kWhole) {
    const auto a = static_cast<int64_t>(l), b = static_cast<int64_t>(r);
    if (static_cast<double>(a) == l && static_cast<double>(b) == r && b != 0)
      return std::copysign(static_cast<double>(a % b), l);
  }
  return std::fmod(l, r);
}

RValue* RValue_AddAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_SubAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_MulAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_DivAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_ModAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_AndAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_OrAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_XorAssign(RValue* lhs, const RValue* rhs);
// out (fresh storage) := value, then value goes up by one.
RValue* RValue_PostIncrement(RValue* out, RValue* value);

RValue* RValue_AddAssignInt(RValue* lhs, int32_t n);
RValue* RValue_AddAssignCString(RValue* lhs, const char* text);
RValue* RValue_OrAssignInt(RValue* lhs, int32_t n);
RValue* RValue_OrAssignInt64(RValue* lhs, int64_t n);

// out is fresh storage: out := a, then the operator with the constant.
RValue* RValue_MinusInt(RValue* out, const RValue* a, int32_t n);
RValue* RValue_TimesInt(RValue* out, const RValue* a, int32_t n);
RValue* RValue_DivideReal(RValue* out, const RValue* a, double d);

// The number value becomes the string value's text repeated
// RValue_ToInt32(number) times (empty for 0 or less).
void RValue_RepeatString(RValue* number, const RValue* string);
// "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void RValue_ReportTypeError(const char* op, const RValue* lhs, const RValue* rhs);
