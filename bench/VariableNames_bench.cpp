// New names entering the variable-name table (the road of every member a
// struct has never seen: variable_struct_set, struct literals), 10^3, 10^4
// and 10^5 names into a table that starts as a game leaves it (the compiled
// code's fixed ids bound first, with a few holes among them). The peer is a
// std::unordered_map<std::string, int> (on the C library's allocator)
// taking the same names, timed in the same benchmark, alternating with the runner's table each iteration;
// ns_per_name should stay flat from 10^3 to 10^5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "bench/StockAllocator.h"

namespace {
constexpr int kBoundNames = 1615;  // the game's fixed ids

std::vector<StockString> Names(int n, const char* prefix) {
  std::vector<StockString> names;
  names.reserve(size_t(n));
  for (int i = 0; i < n; ++i) names.push_back((prefix + std::to_string(i)).c_str());
  return names;
}

void FreshTable(const std::vector<StockString>& bound) {
  Code_Variable_Init(0, kBoundNames);
  // Every seventh fixed id left unbound: the holes new names fill first.
  for (int i = 0; i < kBoundNames; ++i)
    if (i % 7 != 3) Code_Variable_BindName(bound[size_t(i)].c_str(), VARIABLE_ID_USER_BASE + i);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

static void BM_VariableNames_New(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<StockString> bound = Names(kBoundNames, "bound_");
  const std::vector<StockString> names = Names(n, "member_");
  double runner = 0, peer = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshTable(bound);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (const StockString& name : names) benchmark::DoNotOptimize(Code_Variable_GetId(nullptr, name.c_str()));
    runner += Seconds(start);

    state.PauseTiming();
    {
      StockUnorderedMap<StockString, int> map;
      for (const StockString& name : bound) map.emplace(name, int(map.size()));
      start = std::chrono::steady_clock::now();
      for (const StockString& name : names) benchmark::DoNotOptimize(map.emplace(name, int(map.size())).first);
      peer += Seconds(start);
    }
    state.ResumeTiming();
  }
  const double count = double(state.iterations()) * n;
  state.counters["ns_per_name"] = runner / count * 1e9;
  state.counters["peer_ns_per_name"] = peer / count * 1e9;
  state.counters["runner_to_peer"] = peer > 0 ? runner / peer : 0;
  Code_Variable_FreeAll();
}
BENCHMARK(BM_VariableNames_New)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
