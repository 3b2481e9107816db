// The cost of a builtin call from compiled code: through the builtin table
// by index, through a by-name reference, and as a direct C++ call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Runtime.h"

namespace {

void F_PointDistance(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  double dx = Arg_GetReal(args, 2) - Arg_GetReal(args, 0);
  double dy = Arg_GetReal(args, 3) - Arg_GetReal(args, 1);
  RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy));
}

// The table holds this one builtin while a benchmark runs.
struct OneBuiltin {
  OneBuiltin() {
    Function_Free();
    Function_Add("point_distance", F_PointDistance, 4, 0);
  }
  ~OneBuiltin() { Function_Free(); }
};

struct Arguments {
  RValue values[4] = {RValue_MakeReal(1), RValue_MakeReal(2), RValue_MakeReal(4), RValue_MakeReal(6)};
  RValue* pointers[4] = {&values[0], &values[1], &values[2], &values[3]};
};

void BM_Call_Direct(benchmark::State& state) {
  Arguments a;
  RValue result = RValue_MakeUnset();
  for (auto _ : state) {
    F_PointDistance(result, nullptr, nullptr, 4, a.values);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Call_Direct);

void BM_Call_ByIndex(benchmark::State& state) {
  OneBuiltin table;
  Arguments a;
  RValue result = RValue_MakeUnset();
  for (auto _ : state) {
    Function_CallBuiltin(nullptr, nullptr, &result, 4, 0, a.pointers);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Call_ByIndex);

void BM_Call_ByName(benchmark::State& state) {
  OneBuiltin table;
  Arguments a;
  RValue result = RValue_MakeUnset();
  CCompiledFrame frame("vrs_Script_bench", nullptr, nullptr, &result, 0, nullptr);
  CBuiltinRef point_distance("point_distance");
  for (auto _ : state) {
    point_distance(frame, result, a.values[0], a.values[1], a.values[2], a.values[3]);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Call_ByName);

}  // namespace
