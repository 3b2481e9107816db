// Interpreted programs against their twins in Lua 5.4, alternately in each
// iteration: the interpreter's run (built once, run from its main script on
// a thread, its answer checked), then lua5.4 running the twin of
// bench/lua/programs.lua, which times itself by its own processor clock.
// The interpreter is timed by the process's processor clock too; each
// reports both times and runner_to_peer, the ratio of the sums.
//   fib(30) by recursion; a loop of 10^7 steps summing its counter; 10^5
//   calls of a method of a constructed struct; 50,000 new names of a
//   struct written and read back, then 10^6 updates of two fields; string
//   building: 10^5 appends of a short piece (strings of 10 pieces), the
//   same loops assigning the piece instead (their own share of the time),
//   and 20,000 appends to one string (200,000 bytes at the end); and the
//   programs of bench/tesslet (each a file, so that tesslet-run can run it
//   too): 10^6 method calls, n-body, spectral norm, binary trees and a sort
//   of 10^5 reals with a script comparator; higher-order calls (method
//   values composed, map/filter/reduce), an OOP simulation of 3,000 structs
//   of three constructors, method calls round-robin over 3,000 receivers,
//   an expression tree of structs and a word count in a struct as a map;
//   fib(27) and a while loop of 10^7 steps with % and || (fibloop), and
//   CSV lines built and split with string_char_at (csvchars); records cut
//   into fields and generated lines' words counted in a struct, both
//   scanned with string_char_at (csvfields, wordfreq); script calls
//   (Takeuchi's function, a helper with a default from a loop, mutual
//   recursion: scriptcalls) and nested loops of 10^7 steps (nestedloops).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
struct CTwin {
  const char* lua;  // the peer's program name
  const char* code;
  double expected;
  const char* file = nullptr;  // bench/tesslet's file holding the code, in place of code
  const char* luaFile = "programs.lua";  // bench/lua's file holding the peer
};

const CTwin kFib30{"fib", R"(
function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
return fib(30);
)",
                   832040};
const CTwin kLoop10M{"loop", R"(
var sum = 0;
for (var i = 0; i < 10000000; i++) sum += i;
return sum;
)",
                     49999995000000.0};
const CTwin kMethods{"methods", R"(
function Counter(_v) constructor {
  v = _v;
  add = function(d) { v += d; return v; }
}
var c = new Counter(0);
for (var i = 0; i < 100000; i++) c.add(1);
return c.v;
)",
                     100000};
const CTwin kStructs{"structs", R"(
var s = {};
for (var i = 0; i < 50000; i++) s[$ "k" + string(i)] = i;
var t = 0;
for (var i = 0; i < 50000; i++) t += s[$ "k" + string(i)];
var p = { x : 0, y : 0 };
for (var i = 0; i < 1000000; i++) { p.x += 1; p.y = p.x; }
return t + p.x;
)",
                     1250975000};

const CTwin kStringsShort{"strings_short", R"(
var n = 0;
for (var i = 0; i < 10000; i++) {
  var s = "";
  for (var j = 0; j < 10; j++) s += "abcd";
  n += string_length(s);
}
return n;
)",
                          400000};
const CTwin kStringsShortLoops{"strings_short_loops", R"(
var n = 0;
for (var i = 0; i < 10000; i++) {
  var s = "";
  for (var j = 0; j < 10; j++) s = "abcd";
  n += string_length(s);
}
return n;
)",
                               40000};
const CTwin kStringsLong{"strings_long", R"(
var s = "";
for (var i = 0; i < 20000; i++) s += "0123456789";
return string_length(s);
)",
                         200000};
// Both sides' answers: equal to the expected value within a few units of
// its last place (the two tokenizers may round a long decimal apart).
bool Answers(double value, double expected) {
  return value == expected || std::fabs(value - expected) <= 1e-14 * std::fabs(expected);
}

const CTwin kMethods1M{"methods1m", nullptr, 1000000, "methods1m.vrs"};
const CTwin kNBody{"nbody", nullptr, -0.33815502322019431, "nbody.vrs"};
const CTwin kSpectral{"spectral", nullptr, 1.2742239856297708, "spectralmain.vrs"};
const CTwin kBinaryTrees{"binarytrees", nullptr, 3222190, "binarytrees.vrs"};
const CTwin kSort{"sort", nullptr, 2147486588, "sortmain.vrs"};
// Code nobody tuned for: function values called through variables and
// fields, fields of structs of many constructors, a struct as a map.
const CTwin kHigherOrder{"higherorder", nullptr, 167433600, "higherorder.vrs"};
// Function values of other shapes: handlers and predicates in struct fields
// of array elements, chains of stages composed in a loop.
const CTwin kCallbacks{"callbacks", nullptr, 20078003, "callbacks.vrs"};
const CTwin kPipeline{"pipeline", nullptr, 27357570, "pipeline.vrs"};
const CTwin kOopSim{"oopsim", nullptr, 1895627000, "oopsim.vrs"};
const CTwin kRoundRobin{"roundrobin", nullptr, 1075861800, "roundrobin.vrs"};
const CTwin kExprTree{"exprtree", nullptr, 11779514, "exprtree.vrs"};
const CTwin kWordCount{"wordcount", nullptr, 2000125468342.0, "wordcount.vrs"};
// Structs, method calls, allocation and a struct as a map again, in
// programs written apart from the ones above.
const CTwin kBank{"bank", nullptr, 202474012, "bank.vrs", "objects.lua"};
const CTwin kShapes{"shapes", nullptr, 57449800, "shapes.vrs", "objects.lua"};
const CTwin kBst{"bst", nullptr, 747377, "bst.vrs", "objects.lua"};
const CTwin kPairList{"pairlist", nullptr, 30100158, "pairlist.vrs", "objects.lua"};
const CTwin kBigrams{"bigrams", nullptr, 1116496502, "bigrams.vrs", "objects.lua"};
// Plain calls and loops with a remainder and ||, and strings scanned a
// character at a time, as a new user writes them.
const CTwin kFibLoop{"fibloop", nullptr, 23333331863086.0, "fibloop.vrs"};
const CTwin kCsvChars{"csvchars", nullptr, 49950000, "csvchars.vrs"};
const CTwin kScriptCalls{"scriptcalls", nullptr, 6001003, "scriptcalls.vrs"};
const CTwin kNestedLoops{"nestedloops", nullptr, 809830, "nestedloops.vrs"};
// Records split into fields and words counted in a struct, each scanned a
// character at a time: builtin calls most of the work.
const CTwin kCsvFields{"csvfields", nullptr, 330990908809000.0, "csvfields.vrs"};
const CTwin kWordFreq{"wordfreq", nullptr, 96147412334.0, "wordfreq.vrs"};

// The program's text: its code, or its file's.
std::string CodeOf(const CTwin& twin) {
  if (!twin.file) return twin.code;
  std::ifstream in(std::string(QZ_BENCH_DIR) + "/tesslet/" + twin.file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The main script's name of a file: its name up to the first ".".
std::string MainOf(const CTwin& twin) {
  if (!twin.file) return "main";
  const std::string name = twin.file;
  return name.substr(0, name.find('.'));
}

struct CQuietConsole : tagIConsole {
  void Write(const char*) override {}
};

double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The peer's milliseconds for one run, or a negative value.
double LuaRun(const CTwin& twin) {
  const std::string command = std::string("lua5.4 ") + QZ_BENCH_DIR + "/lua/" + twin.luaFile + " " + twin.lua;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double ms = -1, result = 0;
  if (std::fscanf(pipe, "%lf %lf", &ms, &result) != 2 || !Answers(result, twin.expected)) ms = -1;
  pclose(pipe);
  return ms;
}

void RunTwins(benchmark::State& state, const CTwin& twin) {
  static CQuietConsole quiet;
  tagIConsole* saved = Console_SetDebug(&quiet);
  Function_Free();
  Tess_HostStart();
  double runner = 0, peer = 0;
  {
    // Self and other a struct, as tesslet-run gives them.
    ScopedRValue self;
    Struct_Create(self.value());
    Tess().tess_custom_self.Set(*self.value());
    Tess().tess_custom_other.Set(*self.value());
    const std::string main = MainOf(twin);
    vrs_program program({vrs_source::Make(main, CodeOf(twin))}, EProgramStage::Built);
    if (!program.h_is_ready) state.SkipWithError(program.h_error_text.value_or("not built").c_str());
    for (auto _ : state) {
      if (!program.h_is_ready) break;
      const double start = CpuMilliseconds();
      vrs_thread_ref thread = program.h_call_v(main, CTessValue::NewArray());
      runner += CpuMilliseconds() - start;
      const RValue& result = thread->h_result.Get();
      if (!vrs_thread_status_is(thread->h_status, Tess().vrs_thread_status_done) || RValue_Kind(&result) != RVK_REAL ||
          !Answers(result.real, twin.expected)) {
        char text[64];
        std::snprintf(text, sizeof text, "wrong result %.17g", result.real);
        state.SkipWithError(text);
        break;
      }
      const double ms = LuaRun(twin);
      if (ms < 0) {
        state.SkipWithError("lua5.4 is missing or answered wrongly");
        break;
      }
      peer += ms;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["runner_ms"] = n > 0 ? runner / n : 0;
  state.counters["lua_ms"] = n > 0 ? peer / n : 0;
  state.counters["runner_to_peer"] = peer > 0 ? runner / peer : 0;
  Tess_HostStop();
  Console_SetDebug(saved);
}

void BM_TessletLua_Fib30(benchmark::State& state) { RunTwins(state, kFib30); }
void BM_TessletLua_Loop10M(benchmark::State& state) { RunTwins(state, kLoop10M); }
void BM_TessletLua_Methods100k(benchmark::State& state) { RunTwins(state, kMethods); }
void BM_TessletLua_Structs(benchmark::State& state) { RunTwins(state, kStructs); }
void BM_TessletLua_Methods1M(benchmark::State& state) { RunTwins(state, kMethods1M); }
void BM_TessletLua_NBody(benchmark::State& state) { RunTwins(state, kNBody); }
void BM_TessletLua_Spectral(benchmark::State& state) { RunTwins(state, kSpectral); }
void BM_TessletLua_BinaryTrees(benchmark::State& state) { RunTwins(state, kBinaryTrees); }
void BM_TessletLua_Sort(benchmark::State& state) { RunTwins(state, kSort); }
void BM_TessletLua_HigherOrder(benchmark::State& state) { RunTwins(state, kHigherOrder); }
void BM_TessletLua_Callbacks(benchmark::State& state) { RunTwins(state, kCallbacks); }
void BM_TessletLua_Pipeline(benchmark::State& state) { RunTwins(state, kPipeline); }
void BM_TessletLua_OopSim(benchmark::State& state) { RunTwins(state, kOopSim); }
void BM_TessletLua_RoundRobin(benchmark::State& state) { RunTwins(state, kRoundRobin); }
void BM_TessletLua_ExprTree(benchmark::State& state) { RunTwins(state, kExprTree); }
void BM_TessletLua_WordCount(benchmark::State& state) { RunTwins(state, kWordCount); }
void BM_TessletLua_Bank(benchmark::State& state) { RunTwins(state, kBank); }
void BM_TessletLua_Shapes(benchmark::State& state) { RunTwins(state, kShapes); }
void BM_TessletLua_Bst(benchmark::State& state) { RunTwins(state, kBst); }
void BM_TessletLua_PairList(benchmark::State& state) { RunTwins(state, kPairList); }
void BM_TessletLua_Bigrams(benchmark::State& state) { RunTwins(state, kBigrams); }
void BM_TessletLua_FibLoop(benchmark::State& state) { RunTwins(state, kFibLoop); }
void BM_TessletLua_CsvChars(benchmark::State& state) { RunTwins(state, kCsvChars); }
void BM_TessletLua_ScriptCalls(benchmark::State& state) { RunTwins(state, kScriptCalls); }
void BM_TessletLua_NestedLoops(benchmark::State& state) { RunTwins(state, kNestedLoops); }
void BM_TessletLua_CsvFields(benchmark::State& state) { RunTwins(state, kCsvFields); }
void BM_TessletLua_WordFreq(benchmark::State& state) { RunTwins(state, kWordFreq); }
void BM_TessletLua_StringsShort(benchmark::State& state) { RunTwins(state, kStringsShort); }
void BM_TessletLua_StringsShortLoops(benchmark::State& state) { RunTwins(state, kStringsShortLoops); }
void BM_TessletLua_StringsLong(benchmark::State& state) { RunTwins(state, kStringsLong); }
}  // namespace

BENCHMARK(BM_TessletLua_Fib30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Loop10M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Methods100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Structs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Methods1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_NBody)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Spectral)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_BinaryTrees)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Sort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_HigherOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Callbacks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Pipeline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_OopSim)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_RoundRobin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_ExprTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_WordCount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Bank)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Shapes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Bst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_PairList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_Bigrams)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_FibLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_CsvChars)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TessletLua_ScriptCalls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_NestedLoops)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_CsvFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_WordFreq)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessletLua_StringsShort)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TessletLua_StringsShortLoops)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TessletLua_StringsLong)->Unit(benchmark::kMillisecond)->Iterations(5);
