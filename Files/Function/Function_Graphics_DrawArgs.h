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
#include "Files/Code/RValue.h"
#include "Files/Function/Table/Function_Table.h"

class QZObjectBase;

inline constexpr uint32_t DRAW_WHITE = 0xFFFFFFu;

// A real (or a bool, which holds one) is what compiled code passes nearly
// always: read here without the general reader's call, with its result.
inline float DrawArgs_Real(const RValue* args, int i) {
  const RValue* v = &args[i];
  const uint32_t kind = RValue_Kind(v);
  if (kind == RVK_REAL || kind == RVK_BOOL) return static_cast<float>(v->real);
  return static_cast<float>(Arg_GetFloat(args, i));
}
// Arg_GetInt32 of a real inside the int32 range is its truncation.
inline int32_t DrawArgs_Int32(const RValue* args, int i) {
  const RValue* v = &args[i];
  const uint32_t kind = RValue_Kind(v);
  if ((kind == RVK_REAL || kind == RVK_BOOL) && v->real >= -2147483648.0 && v->real < 2147483648.0) {
    return static_cast<int32_t>(v->real);
  }
  return Arg_GetInt32(args, i);
}
inline uint32_t DrawArgs_Colour(const RValue* args, int i) { return static_cast<uint32_t>(DrawArgs_Int32(args, i)); }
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
