// json_parse and json_stringify of a 10 MB document against Python's json
// module on the same text, each side timed inside its own process work
// (Python's start-up and file read left out), and the parts of the parse:
// the JSON library's tokener alone and the freeing of its tree.
//
// The document (MakeDocument) is one object whose "records" member is an
// array of about 21,000 records like
//   {"id": 17, "big": 4294967313, "neg": -17000017, "price": 4.25,
//    "ratio": 0.1234567890123, "name": "record 17 \"q\" \\ é ✓ \u0001",
//    "tags": ["a", "bc", 17, 2.5e-7, true, null], "empty": {}, "none": [],
//    "nested": {"a": {"b": {"c": [1, [2, [3]]]}}}, "ok": false}
// (ints that fit 32 bits and that do not, reals in both forms, strings with
// escapes and multibyte UTF-8, empty containers, five levels of nesting),
// then "meta": {"count": n, "title": "..."}.
#include <benchmark/benchmark.h>
#include <json-c/json.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_File.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON.h"

namespace {

constexpr size_t kDocumentBytes = 10000000;

std::string MakeDocument() {
  std::string text = "{\"records\": [";
  int i = 0;
  for (; text.size() < kDocumentBytes - 200; ++i) {
    const std::string n = std::to_string(i);
    if (i) text += ", ";
    text += "{\"id\": " + n + ", \"big\": " + std::to_string(4294967296LL + i) + ", \"neg\": -" +
            std::to_string(17000000 + i) + ", \"price\": " + std::to_string(i % 1000) + ".25, \"ratio\": 0." +
            std::to_string(1000000000000LL + i * 7919LL) + ", \"name\": \"record " + n +
            " \\\"q\\\" \\\\ \xc3\xa9 \xe2\x9c\x93 \\u0001\", \"tags\": [\"a\", \"bc\", " + n +
            ", 2.5e-7, true, null], \"empty\": {}, \"none\": [], \"nested\": {\"a\": {\"b\": {\"c\": [1, [2, [" + n +
            "]]]}}}, \"ok\": false}";
  }
  return text + "], \"meta\": {\"count\": " + std::to_string(i) + ", \"title\": \"ten megabytes\"}}";
}

struct Document {
  Document() {
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    InitFileFunctions();
    text = MakeDocument();
    char name[] = "/tmp/qz_json_benchXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
    std::ofstream(path, std::ios::binary) << text;
  }
  ~Document() { std::remove(path.c_str()); }
  std::string text, path;
};

Document& Doc() {
  static Document document;
  return document;
}

struct Builtin {
  explicit Builtin(const char* name) { Function_Find(name, &index); }
  void Call(RValue* result, RValue* arg) const { Function_CallBuiltin(nullptr, nullptr, result, 1, index, &arg); }
  int index = -1;
};

RValue Text(const std::string& text) {
  RValue v = RValue_MakeUnset();
  RValue_CreateString(&v, text.c_str());
  v.flags = 0;
  return v;
}

void Collect(benchmark::State& state) {
  state.PauseTiming();
  GC_Collect(4);  // nothing is rooted: the structs and arrays go
  state.ResumeTiming();
}

void BM_json_parse_10MB(benchmark::State& state) {
  Document& d = Doc();
  const Builtin parse("json_parse");
  RValue text = Text(d.text);
  for (auto _ : state) {
    {
      ScopedRValue result;
      parse.Call(result.value(), &text);
      if (RValue_Kind(result.value()) != RVK_OBJECT) state.SkipWithError("the document did not parse");
    }
    Collect(state);
  }
  RValue_Release(&text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_json_parse_10MB)->Unit(benchmark::kMillisecond);

void BM_json_stringify_10MB(benchmark::State& state) {
  Document& d = Doc();
  const Builtin parse("json_parse"), stringify("json_stringify");
  RValue text = Text(d.text);
  ScopedRValue value;
  parse.Call(value.value(), &text);
  GCRootScope root(value.value()->obj);
  size_t bytes = 0;
  for (auto _ : state) {
    ScopedRValue out;
    stringify.Call(out.value(), value.value());
    bytes = out.value()->str ? out.value()->str->length : 0;
  }
  RValue_Release(&text);
  state.counters["text_bytes"] = double(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_json_stringify_10MB)->Unit(benchmark::kMillisecond);

// The parse's first part: the library's tokener building its tree.
void BM_json_tokener_10MB(benchmark::State& state) {
  Document& d = Doc();
  for (auto _ : state) {
    json_object* json = JSON_Parse(d.text.c_str());
    state.PauseTiming();
    json_object_put(json);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_json_tokener_10MB)->Unit(benchmark::kMillisecond);

// Python's json.loads, and json.dumps of what it loaded, timed in Python.
void Python(benchmark::State& state, const char* timed) {
  const std::string command = std::string("python3 -c 'import json,sys,time\n"
                                          "s=open(sys.argv[1],encoding=\"utf-8\").read()\n"
                                          "v=json.loads(s)\n"
                                          "t=time.perf_counter()\n") +
                              timed + "\nprint(time.perf_counter()-t)' '" + Doc().path + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) state.SkipWithError("python3 did not run");
    if (pipe) pclose(pipe);
    state.SetIterationTime(seconds > 0 ? seconds : 1e-9);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Doc().text.size()));
}
void BM_python_json_loads_10MB(benchmark::State& state) { Python(state, "json.loads(s)"); }
void BM_python_json_dumps_10MB(benchmark::State& state) { Python(state, "json.dumps(v)"); }
BENCHMARK(BM_python_json_loads_10MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_python_json_dumps_10MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
