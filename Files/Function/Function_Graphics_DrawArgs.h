// What the drawing builtins share: the narrowing of reals to the floats
// drawing takes, colour arguments, the count check that keeps a call with
// fewer arguments than registered from reading past them, and the groups of
// rows of the sprite and surface files.
//
// Each reader raises its own error for a value of the wrong kind, so the
// readers are never the parameters of one call: C++ leaves the order of
// those to the compiler, and the first error must name the first wrong
// argument. Builtins read into locals (or through the runs below) first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Args.h"
#include "Files/Function/Function_Table.h"

struct RValue;
class QZObjectBase;

inline constexpr uint32_t DRAW_WHITE = 0xFFFFFFu;

inline float DrawArgs_Real(const RValue* args, int i) { return static_cast<float>(Arg_GetFloat(args, i)); }
inline uint32_t DrawArgs_Colour(const RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
inline bool DrawArgs_Enough(int argc, int count) { return argc >= count; }

// N reals or colours from argument first on, read in argument order.
template <size_t N>
std::array<float, N> DrawArgs_Reals(const RValue* args, int first) {
  return Arg_GetRun<N>(args, first, DrawArgs_Real);
}
template <size_t N>
std::array<uint32_t, N> DrawArgs_Colours(const RValue* args, int first) {
  return Arg_GetRun<N>(args, first, DrawArgs_Colour);
}

// The rows of the sprite and surface files, in registration order.
CBuiltinGroup DrawBuiltins_Sprites();
CBuiltinGroup DrawBuiltins_Surfaces();
