// The bytecode machine against its peer, Lua 5.4 (bench/lua/vm.lua, run by
// lua5.4 in the same run): fib(27) by recursion, an array of 100,000
// filled once and summed ten times, a loop of 1,000,000 steps summing its
// counter and a string of 10,000 pieces (fib27.asm, array_loop.asm,
// loop.asm and strings.asm of tools/asm/programs, which the tests read
// too). The peer's own clock times its work; its figure is the iteration
// time of the BM_Lua_ cases. The interpreter runs the same programs
// (Tesslet_Programs_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "tools/asm/Asm_Run.h"

namespace {

struct CBenchQuietConsole : tagIConsole {
  void Write(const char*) override {}
};

// A program of the assembler's folder.
std::string ReadProgram(const char* name) {
  std::ifstream in(std::string(QZ_ASM_PROGRAMS) + "/" + name);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void RunProgram(benchmark::State& state, const char* file, double expected) {
  static CBenchQuietConsole quiet;
  static bool started = false;
  if (!started) {
    Console_SetDebug(&quiet);
    AsmRun_Start();
    started = true;
  }
  CAsmProgram program;
  std::string error;
  if (!Asm_Assemble(ReadProgram(file), AsmRun_Resolver(), &program, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CAsmInstalled installed(program, true);
  for (auto _ : state) {
    RValue result = RValue_MakeUnset();
    installed.Call("main", &result);
    if (RValue_Kind(&result) != RVK_REAL || result.real != expected) state.SkipWithError("wrong result");
    RValue_Release(&result);
  }
}

// One run of the peer: its own time in milliseconds, or a negative value.
double RunLua(const char* which, double expected) {
  std::string command = std::string("lua5.4 ") + QZ_BENCH_DIR + "/lua/vm.lua " + which;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double ms = -1, result = 0;
  if (std::fscanf(pipe, "%lf %lf", &ms, &result) != 2 || result != expected) ms = -1;
  pclose(pipe);
  return ms;
}

void RunPeer(benchmark::State& state, const char* which, double expected) {
  for (auto _ : state) {
    double ms = RunLua(which, expected);
    if (ms < 0) {
      state.SkipWithError("lua5.4 is missing or answered wrongly");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

void BM_VM_Fib27(benchmark::State& state) { RunProgram(state, "fib27.asm", 196418); }
void BM_VM_ArrayLoop(benchmark::State& state) { RunProgram(state, "array_loop.asm", 49999500000.0); }
void BM_Lua_Fib27(benchmark::State& state) { RunPeer(state, "fib", 196418); }
void BM_Lua_ArrayLoop(benchmark::State& state) { RunPeer(state, "loop", 49999500000.0); }
void BM_VM_Loop1M(benchmark::State& state) { RunProgram(state, "loop.asm", 499999500000.0); }
void BM_Lua_Loop1M(benchmark::State& state) { RunPeer(state, "count", 499999500000.0); }
void BM_VM_String10k(benchmark::State& state) { RunProgram(state, "strings.asm", 38890); }
void BM_Lua_String10k(benchmark::State& state) { RunPeer(state, "strings", 38890); }

}  // namespace

BENCHMARK(BM_VM_Fib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Fib27)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_VM_ArrayLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_ArrayLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_VM_Loop1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Loop1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_VM_String10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_String10k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
