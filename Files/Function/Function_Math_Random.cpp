// The random builtins, on the runner's one generator.
#include <cmath>

#include "Files/Base/Random.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Math_Groups.h"

namespace {
// The index choose takes: the draw through a float, floored, and kept
// below the count (a float rounds large draws up).
int32_t ChooseIndex(int argc) {
  // A float holds whole numbers exactly only up to 16777216, so above that the cast may round the
  // draw up.
  float f = static_cast<float>(Random_Int(argc)) + 0.0f;
  auto index = static_cast<int64_t>(std::floor(f));
  // With argc 16777220, a draw of 16777219 becomes 16777220 as a float, which is one past the last
  // argument; the limit brings it back to 16777219.
  return static_cast<int32_t>(index > argc - 1 ? argc - 1 : index);
}
}  // namespace

double Math_Random(double x) { return Random_Real(1.0) * x; }

// The ends may come in either order: for 5 and 2 the width is 3 and the base is 2, so a draw of
// 0.5 gives 3.5.
double Math_RandomRange(double a, double b) { return Random_Real(1.0) * std::fabs(b - a) + (a < b ? a : b); }

// At the ends of the 64-bit range the sums wrap (modular arithmetic in
// unsigned form) instead of overflowing.
int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

double Math_IRandom(int64_t n) {
  uint64_t u = static_cast<uint64_t>(n);
  // The bound moves one step away from zero so that n itself can be drawn: 5 asks for 6, -5 asks
  // for -6, and 0 asks for 1.
  return static_cast<double>(Random_Int64(Wrap(n >= 0 ? u + 1 : u - 1)));
}

double Math_IRandomRange(int64_t a, int64_t b) {
  int64_t lo = a < b ? a : b;
  // The larger end minus the smaller, in unsigned form, because a signed difference could
  // overflow. For 3 and 7 the span is 4, the draw is taken with bound 5 and then added to 3.
  uint64_t span = a < b ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a)
                        : static_cast<uint64_t>(a) - static_cast<uint64_t>(b);
  return static_cast<double>(Wrap(static_cast<uint64_t>(lo) + static_cast<uint64_t>(Random_Int64(Wrap(span + 1)))));
}

RValue* Math_Choose(RValue* result, int argc, RValue** args) {
  if (argc <= 0) {
    RValue_SetReal(result, 0);
    return result;
  }
  RValue_Assign(result, args[ChooseIndex(argc)]);
  return result;
}

namespace {
QZ_BUILTIN(F_random) { RValue_SetReal(&result, Math_Random(Arg_OptReal(argc, args, 0))); }

QZ_BUILTIN(F_random_range) {
  // Read in separate statements because C++ leaves the order of call arguments open, and
  // converting an argument can raise an error.
  double a = Arg_OptReal(argc, args, 0);
  double b = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, Math_RandomRange(a, b));
}

QZ_BUILTIN(F_irandom) { RValue_SetReal(&result, Math_IRandom(Arg_OptInt64(argc, args, 0))); }

QZ_BUILTIN(F_irandom_range) {
  int64_t a = Arg_OptInt64(argc, args, 0);
  int64_t b = Arg_OptInt64(argc, args, 1);
  RValue_SetReal(&result, Math_IRandomRange(a, b));
}

QZ_BUILTIN(F_random_set_seed) {
  Random_SetSeed(Arg_OptUInt32(argc, args, 0));
  RValue_SetReal(&result, 0);
}

QZ_BUILTIN(F_random_get_seed) { RValue_SetReal(&result, Random_GetSeed()); }

QZ_BUILTIN(F_randomize) { RValue_SetReal(&result, Random_SetSeed(Random_RandomizeSeed())); }

QZ_BUILTIN(F_choose) {
  if (argc <= 0) {
    RValue_SetReal(&result, 0);
    return;
  }
  // Here args is an array of values, while Math_Choose gets an array of pointers; both share
  // ChooseIndex, which needs argc above 0.
  RValue_Assign(&result, &args[ChooseIndex(argc)]);
}

const CBuiltinDef kRandom[] = {
    {"random", F_random, 1},
    {"random_range", F_random_range, 2},
    {"irandom", F_irandom, 1},
    {"irandom_range", F_irandom_range, 2},
    {"random_set_seed", F_random_set_seed, 1},
    {"random_get_seed", F_random_get_seed, 0},
    {"randomize", F_randomize, 0},
    {"randomise", F_randomize, 0},
};
const CBuiltinDef kChoose[] = {
    {"choose", F_choose, -1},
};
}  // namespace

CBuiltinGroup MathBuiltins_Random() { return Function_MakeGroup(kRandom); }
CBuiltinGroup MathBuiltins_Choose() { return Function_MakeGroup(kChoose); }
