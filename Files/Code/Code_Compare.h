// Hashing and ordering of script values. Comparison answers -1 (first is
// less), 0 (equal), 1 (first is greater) or -2 (not comparable: undefined
// against a number or struct). Equality is 0, so -2 counts as unequal and
// makes every ordered comparison false.
#pragma once

#include <cstdint>

struct RValue;

inline constexpr int COMPARE_UNORDERED = -2;

// The tolerance of number comparisons and of the trigonometric snap
// (results smaller in magnitude become 0); 1e-05 at start, set by
// math_set_epsilon.
extern double g_MathEpsilon;

uint32_t RValue_Hash(const RValue* value);
// epsilon: the tolerance for numbers (callers pass g_MathEpsilon). report:
// raise the conversion and array-use messages (the ordered comparisons set
// it; equality and inequality do not).
int RValue_Compare(const RValue* first, const RValue* second, double epsilon, bool report);
