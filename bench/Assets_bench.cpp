// asset_get_index over 1,000 names in five asset tables (200 each of
// objects, sprites, paths, time lines and rooms, read from a writer-made
// file by the runner's chunk readers), called as compiled code calls it,
// with the built-in constants set up as start-up makes them: the names of
// the last of the five tables in search order (rooms), and names of no asset
// (which then go through the constants). The peer is a
// std::unordered_map<std::string, int> of the same 1,000 names, asked for
// the same names in the same run. items_per_second is lookups.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Code/Code_Constant.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Resource.h"
#include "bench/BenchGameFile.h"
#include "bench/BuiltinCall.h"

namespace {

constexpr int kPerTable = 200;
const char* const kTables[] = {"objects", "sprites", "paths", "timelines", "rooms"};

std::string NameOf(const char* table, int i) { return std::string(table) + "_" + std::to_string(i); }

// The file's five tables, once per run.
bool MakeTables() {
  static std::vector<uint8_t> file;
  static const bool made = [] {
    std::string chunks[5];
    for (int t = 0; t < 5; ++t) {
      for (int i = 0; i < kPerTable; ++i) {
        if (i) chunks[t] += ", ";
        chunks[t] += R"({"name": ")" + NameOf(kTables[t], i) + R"(")" + (t == 1 ? R"(, "frames": [])" : "") + "}";
      }
    }
    const std::string json = R"({"chunks": [{"tag": "GEN8", "name": "B", "major": 2},
        {"tag": "OBJT", "objects": [)" + chunks[0] + R"(]}, {"tag": "SPRT", "sprites": [)" + chunks[1] +
                             R"(]}, {"tag": "PATH", "paths": [)" + chunks[2] + R"(]}, {"tag": "TMLN", "timelines": [)" +
                             chunks[3] + R"(]}, {"tag": "ROOM", "rooms": [)" + chunks[4] + "]}]}";
    if (!BenchGameFile_Read(json, {"OBJT", "SPRT", "PATH", "TMLN", "ROOM"}, &file)) return false;
    Code_Constant_Init();
    InitResourceFunctions();
    return true;
  }();
  return made;
}

// The names asked for: the rooms' (hits in the last table), or names of no asset.
std::vector<std::string> AskedNames(bool hits) {
  std::vector<std::string> names;
  for (int i = 0; i < kPerTable; ++i) names.push_back(hits ? NameOf("rooms", i) : NameOf("nothing", i));
  return names;
}

void AssetGetIndex(benchmark::State& state, bool hits) {
  if (!MakeTables()) {
    state.SkipWithError("the tables could not be read");
    return;
  }
  std::vector<RValue> names;
  for (const std::string& n : AskedNames(hits)) {
    names.push_back(RValue_MakeUnset());
    RValue_SetString(&names.back(), n.c_str());
  }
  CBuiltinCall call("asset_get_index", {RValue_MakeReal(0)});
  if (!call.Found()) {
    state.SkipWithError("asset_get_index is not registered");
    return;
  }
  RValue_Assign(&call.Arg(0), &names[0]);
  call.Call();
  if (call.Result().real != (hits ? 0 : -1)) state.SkipWithError("the first name gave the wrong index");
  for (auto _ : state) {
    for (RValue& name : names) {
      RValue_Assign(&call.Arg(0), &name);
      call.Call();
      benchmark::DoNotOptimize(call.Result().real);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
  for (RValue& name : names) RValue_Release(&name);
}

void UnorderedMap(benchmark::State& state, bool hits) {
  std::unordered_map<std::string, int> map;
  for (const char* table : kTables)
    for (int i = 0; i < kPerTable; ++i) map.emplace(NameOf(table, i), i);
  const std::vector<std::string> names = AskedNames(hits);
  for (auto _ : state) {
    for (const std::string& name : names) {
      auto found = map.find(name);
      benchmark::DoNotOptimize(found == map.end() ? -1 : found->second);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_AssetGetIndex_LastTableHits(benchmark::State& state) { AssetGetIndex(state, true); }
void BM_AssetGetIndex_Misses(benchmark::State& state) { AssetGetIndex(state, false); }
void BM_AssetNamesUnorderedMap_LastTableHits(benchmark::State& state) { UnorderedMap(state, true); }
void BM_AssetNamesUnorderedMap_Misses(benchmark::State& state) { UnorderedMap(state, false); }

BENCHMARK(BM_AssetGetIndex_LastTableHits);
BENCHMARK(BM_AssetNamesUnorderedMap_LastTableHits);
BENCHMARK(BM_AssetGetIndex_Misses);
BENCHMARK(BM_AssetNamesUnorderedMap_Misses);

}  // namespace
