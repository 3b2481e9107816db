// Builtin argument readers: every builtin reads its arguments through these,
// which decide the kinds each accepts, how they convert and the error text a
// script author sees ("%s argument %d incorrect type (%s) expecting a ...",
// with the builtin's name, the 1-based argument number and the kind name).
// Where the error returns (run-time errors suppressed) the reader returns
// its default.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"

// The builtin being called; its name begins every message below. Null
// outside builtin calls (messages then name no builtin).
extern const BuiltinFunctionRecord* g_CurrentBuiltin;

bool Arg_GetBool(const RValue* args, int i);
double Arg_GetFloat(const RValue* args, int i);
// The float reading narrowed to single precision, as the drawing state keeps it.
inline float Arg_GetFloat32(const RValue* args, int i) { return static_cast<float>(Arg_GetFloat(args, i)); }
double Arg_GetReal(const RValue* args, int i);
// Every kind and conversion; Arg_GetInt32 keeps only the common case inline.
int32_t Arg_GetInt32Converted(const RValue* args, int i);
// A real within the int32 range is truncated here, as the general reading
// would; anything else (NaN, out of range, other kinds) takes it. Always
// inline, for the builtins whose every call reads ids and positions.
[[gnu::always_inline]] inline int32_t Arg_ReadInt32(const RValue* args, int i) {
  const RValue* v = &args[i];
  if (RValue_Kind(v) == RVK_REAL && v->real > -2147483649.0 && v->real < 2147483648.0)
    return static_cast<int32_t>(v->real);
  return Arg_GetInt32Converted(args, i);
}
// The same as an ordinary inline function, for the readers that take it by
// address.
inline int32_t Arg_GetInt32(const RValue* args, int i) { return Arg_ReadInt32(args, i); }
uint32_t Arg_GetUInt32(const RValue* args, int i);
int64_t Arg_GetInt64(const RValue* args, int i);
void* Arg_GetPointer(const RValue* args, int i);
intptr_t Arg_GetNumberOrPointer(const RValue* args, int i);
// Strings give their own text; numbers, bools and structs are printed into
// the argument text pool, valid until the pool is rewound.
const char* Arg_GetString(const RValue* args, int i);

// Optional arguments: argument i when the call passed it (i < argc), read
// as above, else the default. An argument passed as undefined or unset is
// passed, and read like any other.
bool Arg_OptBool(int argc, const RValue* args, int i, bool otherwise);
double Arg_OptFloat(int argc, const RValue* args, int i, double otherwise = 0.0);
double Arg_OptReal(int argc, const RValue* args, int i, double otherwise = 0.0);
int32_t Arg_OptInt32(int argc, const RValue* args, int i, int32_t otherwise = 0);
uint32_t Arg_OptUInt32(int argc, const RValue* args, int i, uint32_t otherwise = 0);
int64_t Arg_OptInt64(int argc, const RValue* args, int i, int64_t otherwise = 0);
intptr_t Arg_OptNumberOrPointer(int argc, const RValue* args, int i, intptr_t otherwise);
const char* Arg_OptString(int argc, const RValue* args, int i, const char* otherwise = "");
// The argument itself, or the shared undefined value. The second form is for
// callees that take a mutable value but only read it: nothing may write
// through it.
const RValue* Arg_OptValue(int argc, const RValue* args, int i);
RValue* Arg_OptValue(int argc, RValue* args, int i);

// N arguments from first on through one reader, in argument order. The
// readers raise their own errors, so they are never the parameters of one
// call (whose order is the compiler's): the first error must name the first
// wrong argument.
template <size_t N, typename Reader>
auto Arg_GetRun(const RValue* args, int first, Reader read) {
  std::array<decltype(read(args, first)), N> values{};
  for (size_t k = 0; k < N; ++k) values[k] = read(args, first + static_cast<int>(k));
  return values;
}

// Rewinds the argument text pool (once a frame, and around bytecode calls)
// and returns its start.
char* ArgString_ResetPool();
// Frees the pool's blocks (at shutdown).
void ArgString_FreePool();
