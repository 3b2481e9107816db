// Copy and release of script values, and sharing of strings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Operators.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "bench/StockAllocator.h"

namespace {

void BM_RValue_CopyReleaseReal(benchmark::State& state) {
  RValue src = RValue_MakeReal(3.5);
  RValue dst = RValue_MakeUnset();
  for (auto _ : state) {
    RValue_Assign(&dst, &src);
    benchmark::DoNotOptimize(dst);
    RValue_Release(&dst);
  }
}
BENCHMARK(BM_RValue_CopyReleaseReal);

void BM_RValue_CopyReleaseString(benchmark::State& state) {
  RValue src = RValue_MakeUnset();
  RValue_CreateString(&src, "a shared string");
  src.flags = 0;
  RValue dst = RValue_MakeUnset();
  for (auto _ : state) {
    RValue_CopyConstruct(&dst, &src);
    benchmark::DoNotOptimize(dst);
    RValue_Release(&dst);
  }
  RValue_Release(&src);
}
BENCHMARK(BM_RValue_CopyReleaseString);

// The same work with std::string copies (on the C library's allocator), for scale.
void BM_StdString_CopyRelease(benchmark::State& state) {
  StockString src = "a shared string that is long enough to allocate";
  for (auto _ : state) {
    StockString dst = src;
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_StdString_CopyRelease);

void BM_RValue_MakeAndFreeString(benchmark::State& state) {
  RValue v = RValue_MakeUnset();
  for (auto _ : state) {
    RValue_SetString(&v, "a shared string that is long enough to allocate");
    benchmark::DoNotOptimize(v);
  }
  RValue_Release(&v);
}
BENCHMARK(BM_RValue_MakeAndFreeString);

// The runner's string append (`s += piece`, as compiled code, the bytecode
// machine and the interpreter run it), per append: a string of count pieces
// made again in every iteration.
void AppendPieces(benchmark::State& state, const char* text, int count) {
  RValue s = RValue_MakeUnset(), piece = RValue_MakeUnset();
  RValue_SetString(&piece, text);
  for (auto _ : state) {
    RValue_SetString(&s, "");
    for (int i = 0; i < count; ++i) RValue_AddAssign(&s, &piece);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  RValue_Release(&s);
  RValue_Release(&piece);
}
// Strings of ten 4-byte pieces; 20,000 10-byte pieces onto one string.
void BM_RValue_AppendShortPieces(benchmark::State& state) { AppendPieces(state, "abcd", 10); }
BENCHMARK(BM_RValue_AppendShortPieces);
void BM_RValue_AppendToLongString(benchmark::State& state) { AppendPieces(state, "0123456789", 20000); }
BENCHMARK(BM_RValue_AppendToLongString)->Unit(benchmark::kMillisecond);

// One string shared by many values, as a table of names would hold it.
void BM_RValue_ShareStringAcrossArray(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<RValue> values(n, RValue_MakeUnset());
  RValue src = RValue_MakeUnset();
  RValue_SetString(&src, "name");
  for (auto _ : state) {
    for (RValue& v : values) RValue_Assign(&v, &src);
    for (RValue& v : values) RValue_SetUndefined(&v);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  RValue_Release(&src);
}
BENCHMARK(BM_RValue_ShareStringAcrossArray)->Arg(1024);

}  // namespace
