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

struct RValue;

// The builtin being called; its name begins every message below. Null
// outside builtin calls (messages then name no builtin).
extern const BuiltinFunctionRecord* g_CurrentBuiltin;

bool Arg_GetBool(const RValue* args, int i);
double Arg_GetFloat(const RValue* args, int i);
double Arg_GetReal(const RValue* args, int i);
int32_t Arg_GetInt32(const RValue* args, int i);
uint32_t Arg_GetUInt32(const RValue* args, int i);
int64_t Arg_GetInt64(const RValue* args, int i);
void* Arg_GetPointer(const RValue* args, int i);
intptr_t Arg_GetNumberOrPointer(const RValue* args, int i);
// Strings give their own text; numbers, bools and structs are printed into
// the argument text pool, valid until the pool is rewound.
const char* Arg_GetString(const RValue* args, int i);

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
