// The standard objects of the object runtime, each measured as the same
// work in node (bench/node/standard_objects.js): "sort" of 100,000 reals
// with and without a comparison, "charCodeAt" over a 10,000-unit string,
// RegExp "test" over 100 KB without a match, and JSON.parse of 4 MiB (also
// json-c's own parse of the same text, without making script values).
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Debug_EvalJS.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMembers.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_RegExp.h"
#include "Files/Javascript/JS_String.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// Script-object mode for one benchmark, and a collection between runs so
// that what a run made does not pile up.
struct ScriptObjects {
  // Each benchmark declares this first, so it is destroyed last, after the script values declared
  // below it are released.
  ScriptObjects() { Debug_StartScriptObjects(); }
  ~ScriptObjects() { Debug_EndScriptObjects(); }
  // Call it from inside the timed loop: the clock is stopped for the collection and started again
  // after it. Whatever must last into the next iteration has to be rooted beforehand.
  static void Collect(benchmark::State& state) {
    state.PauseTiming();
    GC_Collect(4);
    state.ResumeTiming();
  }
};

// Null means that the expression failed or did not give an object, and then nothing is rooted. An
// object is rooted because the callers use it again after each collection.
QZObjectBase* Evaluated(const std::string& expression, RValue* holder) {
  std::string error;
  if (!Debug_EvaluateJS(expression, holder, &error) || RValue_Kind(holder) != RVK_OBJECT) return nullptr;
  GC_AddRoot(holder->obj);
  return holder->obj;
}

// Null when the property is missing or is no method; the callers then skip the benchmark. The cast
// depends on the JS_IsMethodObject test before it. Finding the method once keeps the lookup out of
// the timed calls.
CScriptRef* Member(QZObjectBase* object, const char* name) {
  RValue found;
  JS_LookupProperty(object, &found, name);
  return RValue_Kind(&found) == RVK_OBJECT && JS_IsMethodObject(found.obj) ? static_cast<CScriptRef*>(found.obj)
                                                                            : nullptr;
}

// A negative result puts the first argument first, giving ascending order: 3 and 5 give -2. It
// reads the reals without checking their kind, which holds because SortReals fills the array with
// reals only.
void Numeric(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RValue_SetReal(&result, args[0].real - args[1].real);
}

// 100,000 reals in the same pseudo-random order for every run.
void SortReals(benchmark::State& state, bool withComparison) {
  ScriptObjects runtime;
  constexpr uint32_t kCount = 100000;
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> reals(0, 1e6);
  std::vector<RValue> values;
  // The unsorted master copy, from which the array is refilled before each sort.
  for (uint32_t i = 0; i < kCount; ++i) values.push_back(RValue_MakeReal(reals(random)));
  RValue made = RValue_MakeUnset();
  QZObjectBase* array = JS_ArrayCreate(&made, kCount);
  GC_AddRoot(array);
  QZObjectBase* store = JS_ArrayStore(array);
  // The slots are filled by a raw copy, so the count is set by hand. It matches the size given to
  // JS_ArrayCreate.
  store->m_slotCount = kCount;
  RValue comparison = RValue_MakeUnset();
  if (withComparison) {
    comparison.obj = JS_NewFunction(Numeric, 2, false);
    comparison.kind = RVK_OBJECT;
    GC_AddRoot(comparison.obj);
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Without this copy, later iterations would sort an array already in order. Plain reals can be
    // copied bytewise, and the clock is stopped so that the copy is not counted.
    std::memcpy(store->m_slots, values.data(), sizeof(RValue) * kCount);
    state.ResumeTiming();
    ScopedRValue result;
    // With a count of 0 the comparison is not an argument, though its address is still passed.
    JS_ArraySort(*result.value(), array, nullptr, withComparison ? 1 : 0, &comparison);
    benchmark::DoNotOptimize(store->m_slots[0]);
    ScriptObjects::Collect(state);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

void BM_JS_SortReals(benchmark::State& state) { SortReals(state, false); }
BENCHMARK(BM_JS_SortReals)->Unit(benchmark::kMillisecond);

void BM_JS_SortRealsWithComparison(benchmark::State& state) { SortReals(state, true); }
BENCHMARK(BM_JS_SortRealsWithComparison)->Unit(benchmark::kMillisecond);

// Every code unit of a 10,000-unit String object, one call each.
void BM_JS_CharCodeAt10000(benchmark::State& state) {
  ScriptObjects runtime;
  constexpr int kUnits = 10000;
  std::string text;
  // Letters alone need no escaping when the text is put between quotes in the expression below.
  for (int i = 0; i < kUnits; ++i) text += char('a' + i % 26);
  RValue holder = RValue_MakeUnset();
  QZObjectBase* string = Evaluated("new String(\"" + text + "\")", &holder);
  CScriptRef* charCodeAt = string ? Member(string, "charCodeAt") : nullptr;
  if (!charCodeAt) return state.SkipWithError("no String object");
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kUnits; ++i) {
      RValue index = RValue_MakeReal(i);
      RValue unit = RValue_MakeUnset();
      JS_Call(string, string, &unit, charCodeAt, 1, &index);
      // Summing the results keeps each one in use.
      sum += unit.real;
    }
    ScriptObjects::Collect(state);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * kUnits);
}
BENCHMARK(BM_JS_CharCodeAt10000)->Unit(benchmark::kMicrosecond);

// "test" of /(\d+)-(\d+)/ over 100 KB of letters.
void BM_JS_RegExpTestNoMatch100KB(benchmark::State& state) {
  ScriptObjects runtime;
  std::string text;
  // Since 7 and 26 share no factor, the text runs through all 26 letters (a, h, o, v, c and so on)
  // and holds no digit for the pattern to match.
  for (int i = 0; i < 100 * 1024; ++i) text += char('a' + (i * 7) % 26);
  RValue holder = RValue_MakeUnset();
  // Each backslash is escaped twice: four here are two in the expression and one in the pattern.
  QZObjectBase* regexp = Evaluated("new RegExp(\"(\\\\d+)-(\\\\d+)\")", &holder);
  CScriptRef* test = regexp ? Member(regexp, "test") : nullptr;
  if (!test) return state.SkipWithError("no RegExp");
  ScopedRValue subject;
  RValue_SetString(subject.value(), text.c_str());
  for (auto _ : state) {
    ScopedRValue found;
    JS_Call(regexp, regexp, found.value(), test, 1, subject.value());
    // A match would end the search early and make the bytes per second meaningless, so it stops
    // the benchmark.
    if (found->real != 0) return state.SkipWithError("it matched");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JS_RegExpTestNoMatch100KB)->Unit(benchmark::kMicrosecond);

// About 4 MiB of records as a JSON array.
std::string JSONText() {
  std::string text = "[";
  // The size is tested before each record, so the text ends slightly over 4 MiB.
  for (int i = 0; text.size() < 4u * 1024 * 1024; ++i) {
    if (i) text += ",";
    // std::to_string writes six decimals, so record 3 has a score of 1.500000.
    text += "{\"id\": " + std::to_string(i) + ", \"name\": \"item " + std::to_string(i) +
            "\", \"tags\": [\"red\", \"green\"], \"score\": " + std::to_string(i * 0.5) + ", \"on\": true}";
  }
  return text + "]";
}

void BM_JS_JSONParse4MiB(benchmark::State& state) {
  ScriptObjects runtime;
  ScopedRValue text;
  const std::string json = JSONText();
  RValue_SetString(text.value(), json.c_str());
  for (auto _ : state) {
    ScopedRValue parsed;
    JS_JSONParse(*parsed.value(), nullptr, nullptr, 1, text.value());
    if (RValue_Kind(parsed.value()) != RVK_OBJECT) return state.SkipWithError("no Array");
    // Lets go of the array before the collection, as the scope of parsed lasts until after it.
    RValue_SetUndefined(parsed.value());
    ScriptObjects::Collect(state);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_JS_JSONParse4MiB)->Unit(benchmark::kMillisecond);

// json-c's tokener alone over the same text.
void BM_JSONC_Parse4MiB(benchmark::State& state) {
  const std::string json = JSONText();
  for (auto _ : state) {
    json_tokener* tokener = json_tokener_new();
    // The length counts the terminating null, which lets the tokener see where the text ends.
    json_object* parsed = json_tokener_parse_ex(tokener, json.c_str(), int(json.size()) + 1);
    benchmark::DoNotOptimize(parsed);
    // Freeing the tree and the tokener is timed here, while the script parse above leaves its
    // collection out.
    json_object_put(parsed);
    json_tokener_free(tokener);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_JSONC_Parse4MiB)->Unit(benchmark::kMillisecond);

}  // namespace
