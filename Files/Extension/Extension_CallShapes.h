// The typed call shapes of native library functions. A shape is picked by
// the argument count, which arguments are texts (bit i set: argument i is a
// `const char*`, else a double) and whether the result is a text; functions
// of 0-4 arguments may mix the two kinds, functions of 5-16 take numbers
// only. Every shape is an ordinary C call made by the compiler from one
// template, so the platform's calling convention places each argument.
#pragma once

#include <cstdint>

inline constexpr int EXTENSION_MIXED_ARGS_MAX = 4;
inline constexpr int EXTENSION_ARGS_MAX = 16;

// What a shape hands back: the double, or the text pointer.
struct CNativeResult {
  double number;
  const char* text;
};

using NativeCallShape = CNativeResult (*)(void* address, const double* numbers, const char* const* texts);

// The shape, or null when none fits (more than 16 arguments, a text mask
// beyond the count, texts among more than 4 arguments).
NativeCallShape Extension_FindCallShape(int argumentCount, uint32_t textMask, bool resultIsText);
