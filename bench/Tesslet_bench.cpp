// The interpreter's registries and start-up: registering generated function
// signatures of every form, and the whole start-up of the interpreter's
// state (type records, globals, tables, the engine names).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/GC/GC.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Startup.h"

namespace {
constexpr int kSignatures = 2000;

// Signatures in the shapes of the engine's list: instance colons, typed,
// optional and defaulted arguments, rest markers, flags and result types.
std::vector<std::string> GeneratedSignatures() {
  static const char* const kTypes[] = {"number", "string", "index", "id", "bool", "any", "?number", "array"};
  std::vector<std::string> out;
  uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (int i = 0; i < kSignatures; ++i) {
    std::string s = next() % 14 == 0 ? ":" : "";
    s += "engine_function_" + std::to_string(i) + "(";
    int args = static_cast<int>(next() % 8);
    for (int a = 0; a < args; ++a) {
      if (a > 0) s += ",";
      switch (next() % 5) {
        case 0: s += "arg" + std::to_string(a); break;
        case 1: s += "arg" + std::to_string(a) + ":" + kTypes[next() % 8]; break;
        case 2: s += "?arg" + std::to_string(a) + ":" + kTypes[next() % 8]; break;
        case 3: s += "arg" + std::to_string(a) + "=0"; break;
        default: s += a + 1 == args ? "..." : ":" + std::string(kTypes[next() % 8]); break;
      }
    }
    s += ")";
    if (next() % 17 == 0) s += "#";
    if (next() % 3 == 0) s += std::string(":") + kTypes[next() % 6];
    out.push_back(s);
  }
  return out;
}

void BM_TessletFuncAdd2000Signatures(benchmark::State& state) {
  Function_Free();  // the host registers the whole table afresh
  Tess_HostStart();
  std::vector<std::string> signatures = GeneratedSignatures();
  for (auto _ : state) {
    for (const std::string& signature : signatures) vrs_func_add(signature, g_UndefinedValue);
  }
  state.SetItemsProcessed(state.iterations() * kSignatures);
  Tess_HostStop();
}
BENCHMARK(BM_TessletFuncAdd2000Signatures)->Unit(benchmark::kMicrosecond);

void BM_TessletStartup(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  int runs = 0;
  for (auto _ : state) {
    vrs_GlobalScript_Tesslet();
    if (++runs % 64 == 0) {
      state.PauseTiming();
      GC_Collect(4);  // the replaced states' arrays and texts
      state.ResumeTiming();
    }
  }
  Tess_HostStop();
}
BENCHMARK(BM_TessletStartup)->Unit(benchmark::kMicrosecond);
}  // namespace
