// CHashMap against std::unordered_map (on the C library's allocator): finds
// (all hits) and inserts into a map that starts at 8 buckets, for int keys,
// and finds for object addresses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Platform/HashMap/CHashMap.h"
#include "bench/StockAllocator.h"

namespace {

// One key in four is a raw 32-bit draw, which may be negative. For i = 0 to 3 the keys are 100000,
// 100001, 100002 and a random one, so 100003 is left out of the dense run. A draw can repeat an
// earlier key, so a map may end with fewer entries than count.
std::vector<int32_t> BenchKeys(int64_t count) {
  std::vector<int32_t> keys;
  keys.reserve(static_cast<size_t>(count));
  // The fixed seed gives both maps the same keys in the same order, so their figures can be
  // compared.
  std::mt19937 rng(7);
  // Variable ids and instance ids are dense from 100000 up; mix in sparse ones.
  for (int64_t i = 0; i < count; ++i)
    keys.push_back(i % 4 == 3 ? static_cast<int32_t>(rng()) : static_cast<int32_t>(100000 + i));
  return keys;
}

// Object addresses as the collector sees them: heap blocks of mixed sizes.
std::vector<void*> BenchObjects(int64_t count, std::vector<std::vector<char>>* storage) {
  std::vector<void*> objects;
  for (int64_t i = 0; i < count; ++i) {
    // Block sizes cycle through 64, 112, 160, 208 and 256 bytes. When storage grows it moves the
    // inner vectors, which keep their heap blocks, so addresses already taken stay valid as long
    // as storage lives.
    storage->emplace_back(static_cast<size_t>(64 + (i % 5) * 48));
    objects.push_back(storage->back().data());
  }
  return objects;
}

void BM_CHashMap_FindInt(benchmark::State& state) {
  std::vector<int32_t> keys = BenchKeys(state.range(0));
  CIntHashMap<int32_t> map(8);
  // The map grows here, before the timed loop, so only the finds are measured.
  for (int32_t k : keys) map.Insert(k, k);
  for (auto _ : state)
    for (int32_t k : keys) benchmark::DoNotOptimize(map.Find(k));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMap_FindInt(benchmark::State& state) {
  std::vector<int32_t> keys = BenchKeys(state.range(0));
  StockUnorderedMap<int32_t, int32_t> map;
  for (int32_t k : keys) map.emplace(k, k);
  for (auto _ : state)
    for (int32_t k : keys) benchmark::DoNotOptimize(map.find(k));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CHashMap_InsertInt(benchmark::State& state) {
  std::vector<int32_t> keys = BenchKeys(state.range(0));
  for (auto _ : state) {
    // A new map each iteration, so the figure covers growth and the freeing of the map as well as
    // the inserts.
    CIntHashMap<int32_t> map(8);
    for (int32_t k : keys) map.Insert(k, k);
    benchmark::DoNotOptimize(map.Used());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMap_InsertInt(benchmark::State& state) {
  std::vector<int32_t> keys = BenchKeys(state.range(0));
  for (auto _ : state) {
    StockUnorderedMap<int32_t, int32_t> map;
    // A repeated key is assigned again here, with the same value, so the map ends the same either
    // way.
    for (int32_t k : keys) map[k] = k;
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CHashMap_FindPtr(benchmark::State& state) {
  std::vector<std::vector<char>> storage;
  std::vector<void*> objects = BenchObjects(state.range(0), &storage);
  CPtrHashMap<void, void*> set(16);
  for (void* o : objects) set.InsertPtr(o, o);
  for (auto _ : state)
    for (void* o : objects) benchmark::DoNotOptimize(set.Find(o));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMap_FindPtr(benchmark::State& state) {
  std::vector<std::vector<char>> storage;
  std::vector<void*> objects = BenchObjects(state.range(0), &storage);
  StockUnorderedMap<void*, void*> set;
  for (void* o : objects) set.emplace(o, o);
  for (auto _ : state)
    for (void* o : objects) benchmark::DoNotOptimize(set.find(o));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_CHashMap_FindInt)->Arg(64)->Arg(4096)->Arg(1 << 18);
BENCHMARK(BM_StdUnorderedMap_FindInt)->Arg(64)->Arg(4096)->Arg(1 << 18);
BENCHMARK(BM_CHashMap_InsertInt)->Arg(64)->Arg(4096)->Arg(1 << 18);
BENCHMARK(BM_StdUnorderedMap_InsertInt)->Arg(64)->Arg(4096)->Arg(1 << 18);
// At an average of 160 bytes, the 65,536 objects of the larger size take about 10 MiB.
BENCHMARK(BM_CHashMap_FindPtr)->Arg(4096)->Arg(1 << 16);
BENCHMARK(BM_StdUnorderedMap_FindPtr)->Arg(4096)->Arg(1 << 16);
