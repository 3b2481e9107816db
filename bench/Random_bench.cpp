// The runner's generator against the standard Mersenne twister.
#include <benchmark/benchmark.h>

#include <random>

#include "Files/Base/Random.h"

// Each benchmark times a single draw per iteration, and seeds with 1 first so that repeated runs
// walk the same sequence. DoNotOptimize keeps the otherwise unused result alive.
static void BM_RandomNext(benchmark::State& state) {
  Random_SetSeed(1);
  for (auto _ : state) benchmark::DoNotOptimize(Random_Next());
}
BENCHMARK(BM_RandomNext);

static void BM_RandomReal(benchmark::State& state) {
  Random_SetSeed(1);
  for (auto _ : state) benchmark::DoNotOptimize(Random_Real(1.0));
}
BENCHMARK(BM_RandomReal);

static void BM_RandomInt64(benchmark::State& state) {
  Random_SetSeed(1);
  for (auto _ : state) benchmark::DoNotOptimize(Random_Int64(1000003));
}
BENCHMARK(BM_RandomInt64);

static void BM_Mt19937(benchmark::State& state) {
  std::mt19937 engine(1);
  for (auto _ : state) benchmark::DoNotOptimize(engine());
}
BENCHMARK(BM_Mt19937);

static void BM_Mt19937Real(benchmark::State& state) {
  std::mt19937 engine(1);
  // A 53-bit double needs two 32-bit outputs of the engine, so this costs more than one engine()
  // call per value.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(unit(engine));
}
BENCHMARK(BM_Mt19937Real);
