// ds_list and ds_grid through their builtins, called as compiled code calls
// them (by index, with an array of argument pointers), against a flat
// std::vector of the same 16-byte script value in the same benchmark:
// Each argument is written whole before its call, as compiled code makes
// its argument values. 10^6 ds_list_add + ds_list_find_value in one loop against push_back and
// a read, and ds_grid_set + ds_grid_get over 1000 x 1000 cells against a
// store and a read of a flat vector. The two sides alternate each
// iteration; runner_to_peer is the runner's time over the vector's. The
// vectors use the C library's allocator, not this binary's operator new.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Code/Code_Function.h"
#include "bench/BuiltinCall.h"
#include "bench/StockAllocator.h"

namespace {
constexpr int kListItems = 1000000;
constexpr int kGridSide = 1000;

struct CDSBuiltins {
  CDSBuiltins() { InitDSFunctions(); }
  ~CDSBuiltins() { Function_Free(); }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(benchmark::State& state, double runner, double peer, int64_t items) {
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["peer_ms"] = peer / double(state.iterations()) * 1e3;
  state.counters["runner_to_peer"] = peer > 0 ? runner / peer : 0;
}

// The vector side: the same value pushed and read back, as the list does.
double VectorListPass() {
  const auto start = std::chrono::steady_clock::now();
  StockVector<RValue> items;
  double sum = 0;
  for (int i = 0; i < kListItems; ++i) {
    items.push_back(RValue_MakeReal(i));
    RValue read = items[size_t(i)];
    sum += read.real;
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(items.data());
  return Seconds(start);
}

double VectorGridPass(StockVector<RValue>* cells) {
  const auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (int y = 0; y < kGridSide; ++y)
    for (int x = 0; x < kGridSide; ++x) {
      (*cells)[size_t(y) * kGridSide + size_t(x)] = RValue_MakeReal(x + y);
      RValue read = (*cells)[size_t(y) * kGridSide + size_t(x)];
      sum += read.real;
    }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(cells->data());
  return Seconds(start);
}
}  // namespace

static void BM_DSList_AddAndRead_1e6(benchmark::State& state) {
  CDSBuiltins builtins;
  CBuiltinCall create("ds_list_create", {});
  CBuiltinCall destroy("ds_list_destroy", {RValue_MakeReal(0)});
  CBuiltinCall add("ds_list_add", {RValue_MakeReal(0), RValue_MakeReal(0)});
  CBuiltinCall read("ds_list_find_value", {RValue_MakeReal(0), RValue_MakeReal(0)});
  if (!create.Found() || !add.Found() || !read.Found()) {
    state.SkipWithError("builtins not registered");
    return;
  }
  double runner = 0, peer = 0;
  for (auto _ : state) {
    create.Call();
    const double id = create.Result().real;
    add.Arg(0).real = read.Arg(0).real = destroy.Arg(0).real = id;
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < kListItems; ++i) {
      add.Arg(1) = RValue_MakeReal(i);
      add.Call();
      read.Arg(1) = RValue_MakeReal(i);
      read.Call();
      sum += read.Result().real;
    }
    destroy.Call();
    runner += Seconds(start);
    benchmark::DoNotOptimize(sum);
    peer += VectorListPass();
  }
  Report(state, runner, peer, kListItems);
}
BENCHMARK(BM_DSList_AddAndRead_1e6)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DSGrid_SetAndGet_1000x1000(benchmark::State& state) {
  CDSBuiltins builtins;
  CBuiltinCall create("ds_grid_create", {RValue_MakeReal(kGridSide), RValue_MakeReal(kGridSide)});
  CBuiltinCall set("ds_grid_set", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0)});
  CBuiltinCall get("ds_grid_get", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0)});
  CBuiltinCall destroy("ds_grid_destroy", {RValue_MakeReal(0)});
  if (!create.Found() || !set.Found() || !get.Found()) {
    state.SkipWithError("builtins not registered");
    return;
  }
  create.Call();
  set.Arg(0).real = get.Arg(0).real = destroy.Arg(0).real = create.Result().real;
  StockVector<RValue> cells(size_t(kGridSide) * kGridSide, RValue_MakeReal(0));
  double runner = 0, peer = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int y = 0; y < kGridSide; ++y)
      for (int x = 0; x < kGridSide; ++x) {
        set.Arg(1) = RValue_MakeReal(x);
        set.Arg(2) = RValue_MakeReal(y);
        set.Arg(3) = RValue_MakeReal(x + y);
        get.Arg(1) = RValue_MakeReal(x);
        get.Arg(2) = RValue_MakeReal(y);
        set.Call();
        get.Call();
        sum += get.Result().real;
      }
    runner += Seconds(start);
    benchmark::DoNotOptimize(sum);
    peer += VectorGridPass(&cells);
  }
  destroy.Call();
  Report(state, runner, peer, int64_t(kGridSide) * kGridSide);
}
BENCHMARK(BM_DSGrid_SetAndGet_1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();
