// The interpreter's whole front end (tokenizer, parser, the semantic check
// and the compiler, one program built from source) over a generated script
// of about 100,000 lines, in lines per second, and the peer luac5.4
// compiling its Lua twin to bytecode (-o /dev/null) in the same run, timed
// around the process. Both programs hold the same assignments, conditionals,
// loops and calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Files/Code/Code_Function.h"
#include "Files/GC/GC.h"
#include "bench/XorShift.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
// A lower bound: whole statements are added until it is reached, and the longest has 5 lines, so a
// text ends with 100,000 to 100,004.
constexpr int kLines = 100000;

struct CTwins {
  std::string script;
  std::string lua;
  int lines = 0;
};

// Each name, number and expression is drawn once and pasted into both texts, which keeps the twins
// in step. The seed is fixed, so the input does not change between runs of one build.
class CTwinGenerator {
 public:
  CTwins Make() {
    CTwins out;
    while (out.lines < kLines) Statement(out);
    return out;
  }

 private:
  uint32_t Next() { return m_random.Next(); }
  std::string Name() { return std::string(kNames[Next() % 6]) + "_" + std::to_string(Next() % 200); }
  std::string Number() { return std::to_string(Next() % 1000); }
  // a op b op c, the same text in both languages.
  std::string Expression() {
    // Spelled alike in both languages. A chain such as a < b >= c would compare a boolean in Lua,
    // an error only when run, and the twin is only compiled.
    static const char* const kOps[] = {" + ", " - ", " * ", " < ", " >= "};
    std::string e = Name();
    // One to three further terms, so an expression has two to four operands.
    for (uint32_t terms = 1 + Next() % 3; terms > 0; --terms) e += kOps[Next() % 5] + (Next() % 2 ? Name() : Number());
    return e;
  }
  // The caller passes the line count, which must equal the newlines in each of the two texts: Make
  // stops by it and the reported rates use it.
  static void Add(CTwins& out, const std::string& script, const std::string& lua, int lines) {
    out.script += script, out.lua += lua, out.lines += lines;
  }
  void Statement(CTwins& out) {
    std::string n = Name(), e = Expression();
    switch (Next() % 6) {
      case 0:
      case 1: Add(out, n + " = " + e + ";\n", n + " = " + e + "\n", 1); break;
      case 2: {
        std::string m = Name(), k = Number();
        Add(out, "if (" + e + ") {\n    " + n + " = " + k + ";\n} else {\n    " + m + " = " + n + " + 1;\n}\n",
            "if " + e + " then\n    " + n + " = " + k + "\nelse\n    " + m + " = " + n + " + 1\nend\n", 5);
        break;
      }
      case 3:
        // Lua has no compound assignment, so the twin writes n -= 1 out as n = n - 1.
        Add(out, "while (" + n + " > 0) {\n    " + n + " -= 1;\n}\n",
            "while " + n + " > 0 do\n    " + n + " = " + n + " - 1\nend\n", 3);
        break;
      case 4:
        Add(out, "repeat (3) {\n    " + n + " += " + e + ";\n}\n",
            "for _ = 1, 3 do\n    " + n + " = " + n + " + " + e + "\nend\n", 3);
        break;
      default: Add(out, "max(" + e + ", " + n + ");\n", "max(" + e + ", " + n + ")\n", 1); break;
    }
  }

  static constexpr const char* kNames[] = {"speed", "target", "score", "timer", "lava", "crate"};
  CXorShift32 m_random{88172645u};
};

const CTwins& Twins() {
  // Made on the first call and shared by both benchmarks, which call this before their loops, so
  // generation is not timed.
  static const CTwins twins = CTwinGenerator().Make();
  return twins;
}

// One program built per run; its records are freed outside the timing.
void BM_TessletBuild100kLines(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  // Declares max, which the generated call statements use.
  vrs_api_add_line("function max(...)");
  const CTwins& twins = Twins();
  for (auto _ : state) {
    // Declared before the program and reset after it, so the pool outlives what was built in it.
    auto pool = std::make_unique<CTessPool>();
    std::unique_ptr<vrs_program> program;
    {
      CTessPoolScope scope(*pool);
      program = std::make_unique<vrs_program>(std::vector<vrs_source*>{vrs_source::Make("bench", twins.script)},
                                              EProgramStage::Built);
    }
    state.PauseTiming();
    // Copied out now, because the program that holds the error text is destroyed on the next line.
    std::string error = program->h_is_ready ? "" : program->h_error_text.value_or("not ready");
    program.reset();
    CTessState& tess = Tess();
    // These pointers belong to the interpreter state, not the program, and could still point at
    // records of this build; they are cleared before the pool goes.
    tess.vrs_program_seek_inst = nullptr;
    tess.vrs_seek_eval_error_pos = nullptr;
    tess.vrs_parser_error_pos = nullptr;
    tess.vrs_compile_error_pos = nullptr;
    pool.reset();
    GC_Collect(4);
    state.ResumeTiming();
    // Reported only after ResumeTiming, which must not be called on a state already marked as
    // skipped.
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["lines"] = twins.lines;
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(twins.lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  Tess_HostStop();
}
BENCHMARK(BM_TessletBuild100kLines)->Unit(benchmark::kMillisecond);

void BM_LuacCompile100kLines(benchmark::State& state) {
  if (std::system("command -v luac5.4 >/dev/null 2>&1") != 0) {
    state.SkipWithError("luac5.4 is not installed (tools/setup.sh installs it)");
    return;
  }
  const CTwins& twins = Twins();
  // A writable array, since mkstemp replaces the X's in place. Its descriptor is closed at once
  // and the file reopened by name; the temporary stream is flushed and closed at the end of its
  // statement, before luac reads the file.
  char path[] = "/tmp/quillory-luac-XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  std::ofstream(path, std::ios::binary) << twins.lua;
  const std::string command = std::string("luac5.4 -o /dev/null '") + path + "'";
  for (auto _ : state) {
    // Wall time around the shell and luac together. The default processor time would miss the
    // work, which happens in a child process, so the benchmark is registered with UseManualTime.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("luac5.4 refused the generated program");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::remove(path);
  state.counters["lines"] = twins.lines;
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(twins.lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuacCompile100kLines)->Unit(benchmark::kMillisecond)->UseManualTime();
}  // namespace
