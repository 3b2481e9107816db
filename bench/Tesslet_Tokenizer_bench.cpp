// The interpreter's tokenizer over a generated script of about 8 MB (names,
// numbers, strings with escapes, line and block comments, operators,
// braces), and the peer luac5.4 -p on a Lua program generated from the same
// statements in the same run. luac also parses (and checks the program), so
// the peer does more per byte than the tokenizer. And the tokenizer with the
// parser (a builder over the same script), which does what luac -p does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Files/Code/Code_Function.h"
#include "bench/XorShift.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"

namespace {
// Make tests the size before each statement, so the script ends at 8,388,608 bytes or a little
// over, and the Lua text takes whatever length the same statements come to.
constexpr size_t kScriptBytes = 8u << 20;

struct CGenerated {
  std::string script;  // the interpreter's language
  std::string lua;     // the same statements in Lua
};

// The seed is fixed, and each random choice is drawn once and then written to both texts. That
// keeps the two programs alike statement by statement; an extra draw for one language alone would
// change what is generated after it.
class CGenerator {
 public:
  CGenerated Make() {
    CGenerated out;
    while (out.script.size() < kScriptBytes) Statement(out);
    return out;
  }

 private:
  uint32_t Next() { return m_random.Next(); }
  std::string Name() { return std::string(kNames[Next() % 8]) + "_" + std::to_string(Next() % 500); }

  // A term in both languages.
  void Term(std::string& s, std::string& l, int depth) {
    switch (Next() % 7) {
      case 0: {
        std::string n = std::to_string(Next() % 100000);
        s += n, l += n;
        break;
      }
      case 1: {
        std::string n = std::to_string(Next() % 1000) + "." + std::to_string(Next() % 1000);
        s += n, l += n;
        break;
      }
      case 2: {
        // Values stay below 65536, so there are at most four digits: 255 gives $FF in the script
        // and 0xFF in Lua.
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", Next() % 65536);
        s += std::string("$") + hex, l += std::string("0x") + hex;
        break;
      }
      case 3:
        // An expression starts at depth 0 and each parenthesis adds one, so at most three nest. At
        // depth 3 this case falls through to the dotted name, which ends the recursion.
        if (depth < 3) {
          s += "(", l += "(";
          Expression(s, l, depth + 1);
          s += ")", l += ")";
          break;
        }
        [[fallthrough]];
      case 4: {
        std::string a = Name(), b = Name();
        s += a + "." + b, l += a + "." + b;
        break;
      }
      default: {
        std::string n = Name();
        s += n, l += n;
        break;
      }
    }
  }
  void Expression(std::string& s, std::string& l, int depth) {
    // One op indexes both tables, so they must keep the same length and order, and the % 7 below
    // must match their length.
    static const char* const kOps[] = {" + ", " - ", " * ", " / ", " < ", " >= ", " == "};
    static const char* const kLuaOps[] = {" + ", " - ", " * ", " / ", " < ", " >= ", " == "};
    Term(s, l, depth);
    for (uint32_t terms = Next() % 4; terms > 0; --terms) {
      uint32_t op = Next() % 7;
      s += kOps[op], l += kLuaOps[op];
      Term(s, l, depth);
    }
  }
  void Text(std::string& s, std::string& l) {
    static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    s += "\"", l += "\"";
    for (uint32_t words = 1 + Next() % 5; words > 0; --words) {
      std::string w = kWords[Next() % 5];
      s += w, l += w;
      switch (Next() % 6) {
        case 0: s += "\\t", l += "\\t"; break;
        case 1: s += "\\\"", l += "\\\""; break;
        // The only escape spelled differently: Lua wants braces around the code point. The doubled
        // backslashes leave the escape itself in the generated text for the tokenizers to read.
        case 2: s += "\\u00e9", l += "\\u{00e9}"; break;
        case 3: s += "\\x41", l += "\\x41"; break;
        default: s += " ", l += " "; break;
      }
    }
    s += "\"", l += "\"";
  }
  void Statement(CGenerated& out) {
    std::string& s = out.script;
    std::string& l = out.lua;
    switch (Next() % 8) {
      case 0:
      case 1: {
        std::string n = Name();
        s += n + " = ", l += n + " = ";
        Expression(s, l, 0);
        // Lua needs no semicolon here, because no generated statement begins with a parenthesis,
        // which Lua would read as a call continuing the line before.
        s += ";\n", l += "\n";
        break;
      }
      case 2: {
        std::string n = Name();
        s += "if (", l += "if ";
        Expression(s, l, 0);
        s += ") {\n    " + n + " = ", l += " then\n    " + n + " = ";
        Text(s, l);
        s += ";\n}\n", l += "\nend\n";
        break;
      }
      case 3:
      case 4: {
        std::string f = Name();
        s += f + "(", l += f + "(";
        Expression(s, l, 0);
        s += ", ", l += ", ";
        Text(s, l);
        s += ");\n", l += ")\n";
        break;
      }
      case 5: {
        // The newline is part of the comment text because it ends the comment in both languages;
        // without it the next statement would be swallowed.
        std::string c = " note " + std::to_string(Next()) + " about the statements below\n";
        s += "//" + c, l += "--" + c;
        break;
      }
      case 6: {
        std::string c = " a block comment\n   over two lines " + std::to_string(Next()) + " ";
        s += "/*" + c + "*/\n", l += "--[[" + c + "]]\n";
        break;
      }
      default: {
        std::string n = Name();
        s += "while (" + n + " > 0) {\n    " + n + " -= 1;\n}\n";
        // Lua has no -= operator, so its side spells the subtraction out.
        l += "while " + n + " > 0 do\n    " + n + " = " + n + " - 1\nend\n";
        break;
      }
    }
  }

  static constexpr const char* kNames[] = {"speed", "target", "player", "spawner", "score", "timer", "lava", "crate"};
  CXorShift32 m_random{2463534242u};
};

// Built on the first call and kept until the process ends, so the benchmarks share one text.
// Callers fetch it before their timed loop, which keeps generation out of the results.
const CGenerated& Generated() {
  static const CGenerated generated = CGenerator().Make();
  return generated;
}

// Each run's tokens and positions are freed after it; with free_tokens the
// freeing is timed too (luac frees its own state before it exits).
void Tokenize(benchmark::State& state, bool timeFreeing) {
  Function_Free();
  Tess_HostStart();
  const std::string& script = Generated().script;
  double tokens = 0;
  for (auto _ : state) {
    // The pool is declared outside the scope's braces and outlives the list, which is dropped
    // first because the positions of its tokens live in the pool.
    auto pool = std::make_unique<CTessPool>();  // the run's positions
    CEnumListRef list;
    {
      CTessPoolScope scope(*pool);
      list = vrs_parser_run(vrs_source::Make("bench", script));
    }
    if (!list) state.SkipWithError(Tess().vrs_parser_error_text.c_str());
    // Overwritten, not summed: each run reads the same script. The rate counter below therefore
    // multiplies by the iterations before the library divides by the time, so 1000 tokens over 50
    // iterations in 2 seconds give 25,000 per second.
    tokens = Tess().vrs_parser_tokens_found;
    if (!timeFreeing) state.PauseTiming();
    list = CEnumListRef();
    pool.reset();
    if (!timeFreeing) state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  state.counters["bytes"] = static_cast<double>(script.size());
  state.counters["tokens"] = tokens;
  state.counters["tokens_per_second"] =
      benchmark::Counter(tokens * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Tess_HostStop();
}

void BM_TessletTokenize8MB(benchmark::State& state) { Tokenize(state, false); }
void BM_TessletTokenizeAndFree8MB(benchmark::State& state) { Tokenize(state, true); }
BENCHMARK(BM_TessletTokenize8MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TessletTokenizeAndFree8MB)->Unit(benchmark::kMillisecond);

// A builder over the script: its tokens and trees are freed after each run,
// outside the timing.
void BM_TessletTokenizeParse8MB(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  const std::string& script = Generated().script;
  for (auto _ : state) {
    auto pool = std::make_unique<CTessPool>();
    std::unique_ptr<vrs_builder> builder;
    {
      CTessPoolScope scope(*pool);
      builder = std::make_unique<vrs_builder>(nullptr, nullptr, vrs_source::Make("bench", script));
    }
    if (builder->h_error_text) state.SkipWithError(builder->h_error_text->c_str());
    state.PauseTiming();
    builder.reset();
    pool.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  state.counters["bytes"] = static_cast<double>(script.size());
  Tess_HostStop();
}
BENCHMARK(BM_TessletTokenizeParse8MB)->Unit(benchmark::kMillisecond);

void BM_LuacParse8MB(benchmark::State& state) {
  if (std::system("command -v luac5.4 >/dev/null 2>&1") != 0) {
    state.SkipWithError("luac5.4 is not installed (tools/setup.sh installs it)");
    return;
  }
  const std::string& lua = Generated().lua;
  // An array and not a pointer to a literal, since mkstemp writes the chosen name over the X's.
  char path[] = "/tmp/quillory-luac-XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before luac opens it.
  std::ofstream(path, std::ios::binary) << lua;
  const std::string command = std::string("luac5.4 -p '") + path + "'";
  for (auto _ : state) {
    // luac runs in a child process, whose work this process's own processor time would not show,
    // so the wall clock is read around the call and handed over as manual time. It includes
    // starting the shell and luac.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("luac5.4 refused the generated program");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::remove(path);
  state.counters["bytes"] = static_cast<double>(lua.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lua.size()));
}
BENCHMARK(BM_LuacParse8MB)->Unit(benchmark::kMillisecond)->UseManualTime();
}  // namespace
