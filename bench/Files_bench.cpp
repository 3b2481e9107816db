// The file builtins against their peers, all in one run: json_decode and
// json_parse of a 4 MiB text against the JSON library's tokener alone;
// file_text_read_string over a 10 MiB file against std::getline; load_csv
// of a 10 MiB file against Python's csv.reader (timed inside Python, without
// its start-up).
#include <benchmark/benchmark.h>
#include <json-c/json.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_File.h"
#include "Files/GC/GC.h"
#include "Files/IO/IO_File.h"

namespace {

// Both sizes are lower bounds: the makers below test the length before adding a piece, so a text
// ends past its limit by less than one item or line.
constexpr size_t kJsonBytes = size_t(4) << 20;
constexpr size_t kTextBytes = size_t(10) << 20;

// A folder of files made once for the run, the read location of the builtins.
struct Fixture {
  Fixture() {
    // mkdtemp writes the folder's final name over the six X characters, so this must be a writable
    // array and not a literal.
    char name[] = "/tmp/qz_files_benchXXXXXX";
    folder = mkdtemp(name);
    Console_SetDebug(&quiet);
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    InitDSFunctions();
    InitFileFunctions();
    File_SetReadFolder(folder.c_str());
    // The JSON stays in memory because its builtins take a text; the other two texts go to files,
    // which their builtins open by name.
    json = MakeJson();
    WriteText("lines.txt", MakeLines());
    WriteText("table.csv", MakeTable());
  }
  // The fixture is a static in Files, so this runs at program exit, after the benchmarks are done
  // with the folder.
  ~Fixture() {
    const std::string remove = "rm -rf '" + folder + "'";
    [[maybe_unused]] int ignored = std::system(remove.c_str());
  }
  // Objects of numbers, texts, booleans and a nested array, to 4 MiB.
  static std::string MakeJson() {
    std::string text = "{ \"items\": [";
    // The comma goes before each item except the first, so none trails. Item 2 is
    // {"id":2,"name":"item number 2","price":0.500000,"ok":true,"tags":["a","b",1,2.5]}, the price
    // with the six decimals of std::to_string.
    for (int i = 0; text.size() < kJsonBytes; ++i) {
      if (i) text += ",";
      text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item number " + std::to_string(i) +
              "\",\"price\":" + std::to_string(i * 0.25) + ",\"ok\":true,\"tags\":[\"a\",\"b\",1,2.5]}";
    }
    return text + "] }";
  }
  static std::string MakeLines() {
    std::string text;
    for (int i = 0; text.size() < kTextBytes; ++i)
      text += "line " + std::to_string(i) + " of the text, with some words after it\r\n";
    return text;
  }
  // Rows that exercise quoting: row 0 is 0,"name, 0",12.5,plain field,"say ""x""" and reads as
  // five fields, the second containing a comma and the last being say "x".
  static std::string MakeTable() {
    std::string text;
    for (int i = 0; text.size() < kTextBytes; ++i)
      text += std::to_string(i) + ",\"name, " + std::to_string(i) + "\",12.5,plain field,\"say \"\"x\"\"\"\r\n";
    return text;
  }
  void WriteText(const char* name, const std::string& text) const {
    // Binary mode keeps the \r\n ends as they were made, and the temporary stream closes the file
    // at the end of the statement.
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
  }
  std::string Path(const char* name) const { return folder + "/" + name; }

  std::string folder;
  std::string json;
  DummyConsole quiet;
};

// Built on the first call and shared by the benchmarks. A benchmark must call this before it makes
// a Builtin, since the fixture's constructor registers the functions that are looked up by name,
// and before its loop, so that making the files is not timed.
Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

// A builtin called by index as compiled code calls it; the result released.
struct Builtin {
  explicit Builtin(const char* name) { Function_Find(name, &index); }
  // The pointers are taken only once values is complete, because a growing vector could move its
  // elements. Building the two vectors is part of each timed call. The returned real has a meaning
  // only for results that are numbers; json_parse ignores it and reads obj.
  double Call(RValue* result, std::initializer_list<RValue> args) const {
    std::vector<RValue> values(args);
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);
    Function_CallBuiltin(nullptr, nullptr, result, int(values.size()), index, pointers.data());
    return result->real;
  }
  int index = -1;
};

// The caller owns the string and releases it after its loop.
RValue Text(const char* text) {
  RValue v = RValue_MakeUnset();
  RValue_CreateString(&v, text);
  v.flags = 0;
  return v;
}

// Clears what one round made, off the clock, so that rounds do not pile up memory and each starts
// from the same state. DS_FreeAll takes the data structures, the full collection the collected
// objects.
void FreeEverything(benchmark::State& state) {
  state.PauseTiming();
  DS_FreeAll();
  GC_Collect(4);  // nothing is rooted: the structs and arrays go
  state.ResumeTiming();
}

void BM_json_decode_4MiB(benchmark::State& state) {
  Fixture& f = Files();
  const Builtin decode("json_decode");
  RValue text = Text(f.json.c_str());
  for (auto _ : state) {
    ScopedRValue result;
    benchmark::DoNotOptimize(decode.Call(result.value(), {text}));
    FreeEverything(state);
  }
  RValue_Release(&text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.json.size()));
}
BENCHMARK(BM_json_decode_4MiB)->Unit(benchmark::kMillisecond);

void BM_json_parse_4MiB(benchmark::State& state) {
  Fixture& f = Files();
  const Builtin parse("json_parse");
  RValue text = Text(f.json.c_str());
  for (auto _ : state) {
    {
      // The inner scope ends the result's life before FreeEverything runs, so the collection does
      // not meet a value still held here. Its release is therefore timed.
      ScopedRValue result;
      parse.Call(result.value(), {text});
      benchmark::DoNotOptimize(result.value()->obj);
    }
    FreeEverything(state);
  }
  RValue_Release(&text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.json.size()));
}
BENCHMARK(BM_json_parse_4MiB)->Unit(benchmark::kMillisecond);

void BM_json_tokener_parse_4MiB(benchmark::State& state) {
  Fixture& f = Files();
  for (auto _ : state) {
    json_object* json = json_tokener_parse(f.json.c_str());
    benchmark::DoNotOptimize(json);
    // Drops the only reference, which frees the whole tree. This happens inside the timing, so the
    // figure is parsing and freeing together.
    json_object_put(json);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.json.size()));
}
BENCHMARK(BM_json_tokener_parse_4MiB)->Unit(benchmark::kMillisecond);

void BM_file_text_read_string_10MiB(benchmark::State& state) {
  Files();
  const Builtin open("file_text_open_read"), read("file_text_read_string"), readln("file_text_readln"),
      eof("file_text_eof"), close("file_text_close");
  RValue name = Text("lines.txt");
  int64_t lines = 0;
  for (auto _ : state) {
    ScopedRValue handle, line, end, ignored;
    open.Call(handle.value(), {name});
    // Each line costs three builtin calls, eof, read and readln, and the time per item covers them
    // all, along with opening and closing the file once per round.
    while (eof.Call(end.value(), {*handle.value()}) == 0) {
      read.Call(line.value(), {*handle.value()});
      readln.Call(ignored.value(), {*handle.value()});
      ++lines;
    }
    close.Call(ignored.value(), {*handle.value()});
  }
  RValue_Release(&name);
  // lines has counted over all rounds already, so it is not multiplied by the iterations as the
  // bytes are.
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
BENCHMARK(BM_file_text_read_string_10MiB)->Unit(benchmark::kMillisecond);

void BM_getline_10MiB(benchmark::State& state) {
  const Fixture& f = Files();
  int64_t lines = 0;
  for (auto _ : state) {
    // Opened anew in each round, as the builtin loop opens its file. std::getline removes the \n,
    // and the \r stays at the end of line.
    std::ifstream in(f.Path("lines.txt"), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
BENCHMARK(BM_getline_10MiB)->Unit(benchmark::kMillisecond);

void BM_load_csv_10MiB(benchmark::State& state) {
  Files();
  const Builtin load("load_csv");
  RValue name = Text("table.csv");
  for (auto _ : state) {
    ScopedRValue grid;
    // A negative result is taken as a failed load and marks the row as an error.
    if (load.Call(grid.value(), {name}) < 0) state.SkipWithError("the table did not load");
    FreeEverything(state);
  }
  RValue_Release(&name);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
BENCHMARK(BM_load_csv_10MiB)->Unit(benchmark::kMillisecond);

// csv.reader over the same file, every row kept in a list as the grid keeps
// it; Python prints the seconds it took.
void BM_python_csv_reader_10MiB(benchmark::State& state) {
  const Fixture& f = Files();
  // The script stands in single quotes for the shell, so its Python strings use double quotes
  // only. The path arrives as sys.argv[1], and newline="" leaves the line ends to the csv reader.
  const std::string command =
      "python3 -c 'import csv,sys,time\n"
      "t=time.perf_counter()\n"
      "with open(sys.argv[1], newline=\"\") as h: rows=list(csv.reader(h))\n"
      "print(time.perf_counter()-t)' '" + f.Path("table.csv") + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    // Stays -1 when the pipe fails or prints no number. The time set below is then 1e-9, so the
    // benchmark is never given a negative time.
    double seconds = -1;
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) state.SkipWithError("python3 did not run");
    if (pipe) pclose(pipe);
    state.SetIterationTime(seconds > 0 ? seconds : 1e-9);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
// Takes the seconds Python printed as the measure; the wall time of the command would include the
// interpreter's start.
BENCHMARK(BM_python_csv_reader_10MiB)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
