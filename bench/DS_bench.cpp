// Data structures and buffers: ds_map adds and finds (string keys, the
// default 256 fixed buckets) against std::unordered_map on the C library's
// allocator, and typed buffer writes against the bandwidth of memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "bench/StockAllocator.h"

namespace {

// Key values owned for the run of one benchmark.
struct Keys {
  // The step of 7919 keeps the texts distinct, so adding them all never meets a duplicate: i = 3
  // gives "key23757". Each text is kept twice, as a std::string for the peer's keys and as a
  // script string for the map.
  explicit Keys(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      texts.push_back("key" + std::to_string(i * 7919));
      RValue v = RValue_MakeUnset();
      RValue_CreateString(&v, texts.back().c_str());
      v.flags = 0;
      values.push_back(v);
    }
  }
  // Releases the strings made by the constructor, so a Keys must outlive any map filled from it.
  ~Keys() {
    for (RValue& v : values) RValue_Release(&v);
  }
  std::vector<std::string> texts;
  std::vector<RValue> values;
};

void BM_DSMap_Add(benchmark::State& state) {
  Keys keys(state.range(0));
  RValue one = RValue_MakeReal(1);
  for (auto _ : state) {
    // The map lives for one iteration, so the time covers its creation and destruction as well as
    // the adds.
    CDS_Map map;
    for (const RValue& k : keys.values) map.Add(&k, &one);
    benchmark::DoNotOptimize(map.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DSMap_Find(benchmark::State& state) {
  Keys keys(state.range(0));
  RValue one = RValue_MakeReal(1);
  // Declared after keys and so destroyed before it, while the key strings are still held. Filling
  // it is not timed.
  CDS_Map map;
  for (const RValue& k : keys.values) map.Add(&k, &one);
  for (auto _ : state)
    for (const RValue& k : keys.values) benchmark::DoNotOptimize(map.Find(&k));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Goes through c_str() to build each StockString from the characters alone. The callers pass a
// temporary Keys, which is gone, script strings included, before their timing starts.
std::vector<StockString> StockKeys(const Keys& keys) {
  std::vector<StockString> texts;
  for (const std::string& k : keys.texts) texts.emplace_back(k.c_str());
  return texts;
}

void BM_UnorderedMap_Add(benchmark::State& state) {
  const std::vector<StockString> texts = StockKeys(Keys(state.range(0)));
  for (auto _ : state) {
    StockUnorderedMap<StockString, double> map;
    // emplace copies the key text into the new node, and the map grows from empty with no reserve,
    // so copies and rehashes are part of the figure.
    for (const StockString& k : texts) map.emplace(k, 1.0);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMap_Find(benchmark::State& state) {
  const std::vector<StockString> texts = StockKeys(Keys(state.range(0)));
  StockUnorderedMap<StockString, double> map;
  for (const StockString& k : texts) map.emplace(k, 1.0);
  for (auto _ : state)
    for (const StockString& k : texts) benchmark::DoNotOptimize(map.find(k));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Runs with 100, 1,000, 10,000 and 100,000 keys. At the largest, 256 buckets hold about 390 keys
// each, so the time per item is expected to climb with the size.
BENCHMARK(BM_DSMap_Add)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_DSMap_Find)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_UnorderedMap_Add)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_UnorderedMap_Find)->RangeMultiplier(10)->Range(100, 100000);

constexpr int32_t kBufferBytes = 1 << 20;

// Fills a fixed buffer with values of one type, from the start each pass.
void BM_Buffer_WriteTyped(benchmark::State& state) {
  const int type = int(state.range(0));
  const int size = Buffer_TypeSize(type);
  Buffer_Standard buffer(kBufferBytes, BUFFER_KIND_FIXED, 1);
  RValue value = RValue_MakeReal(123.0);
  // Rounds down, so a pass never writes past the end: a size of 8 gives 131,072 writes. The type's
  // size must not be zero.
  const int32_t count = kBufferBytes / size;
  for (auto _ : state) {
    // A pass fills the buffer, so without this the next one would start at its end.
    buffer.Seek(BUFFER_SEEK_START, 0);
    for (int32_t i = 0; i < count; ++i) buffer.Write(type, &value);
    benchmark::ClobberMemory();
  }
  // Counts the bytes written, not the buffer's size, so a remainder would not inflate the rate.
  state.SetBytesProcessed(state.iterations() * int64_t(count) * size);
}

void BM_Memcpy(benchmark::State& state) {
  // Both vectors are written when they are made, so the first copy does not pay for untouched
  // pages.
  std::vector<uint8_t> from(kBufferBytes, 1), to(kBufferBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}

// The value 123 fits the range of each of these types and is exact even as a 16-bit float.
BENCHMARK(BM_Buffer_WriteTyped)->Arg(BUFFER_U8)->Arg(BUFFER_S32)->Arg(BUFFER_F32)->Arg(BUFFER_F64)->Arg(BUFFER_F16);
BENCHMARK(BM_Memcpy);

}  // namespace
