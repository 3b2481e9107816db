// The interpreter's registries and start-up: registering generated function
// signatures of every form, and the whole start-up of the interpreter's
// state (type records, globals, tables, the engine names). And the
// semantic check of a generated program of about 2 MB.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/GC/GC.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/vm/Vm_Program.h"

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

// A program of many scripts of the kinds game code is made of: locals,
// fields, built-ins, calls, enums, macros, constants to fold, increments,
// alarms and array stores; about 2 MB of text.
std::string GeneratedProgram() {
  std::string text = "enum State { Idle, Walk = 2, Run, Far = State.Run * 10 }\n#macro SPEED 4 * 2\n";
  for (int i = 0; text.size() < (2u << 20); ++i) {
    std::string n = std::to_string(i);
    text += "function scr_step_" + n + "(dx, dy) {\n"
            "  var speed = SPEED + dx * room_speed, path = [], k;\n"
            "  for (k = 0; k < 8; k++) { path[k][0] = k * speed + 3 * 4 - 2; hp[k] += sqrt(16) + k; }\n"
            "  if (state == State.Run && other.alarm[0] <= 0) { other.alarm[0] = 30; image_index++; }\n"
            "  global.total_" + n + " += clamp(dx, 0, 10) + string_length(\"abc\" + \"def\");\n"
            "  with (other) { x += dx; y -= dy; }\n"
            "  return scr_step_" + n + "(dy, dx) + argument1;\n}\n";
  }
  return text;
}

void BM_TessletCheck2MBProgram(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  for (const char* line : {"function clamp(v, lo, hi)", "function sqrt(x)#", "function string_length(s)#",
                           "variable room_speed", "variable :image_index", "variable :alarm[]"})
    vrs_api_add_line(line);
  std::string text = GeneratedProgram();
  for (auto _ : state) {
    state.PauseTiming();
    {
      CTessPool pool;
      CTessPoolScope scope(pool);
      auto program = std::make_unique<vrs_program>(std::vector<vrs_source*>{vrs_source::Make("bench", text)});
      state.ResumeTiming();
      bool failed = program->h_error_text || program->h_check();
      state.PauseTiming();
      if (failed) state.SkipWithError(program->h_error_text.value_or("").c_str());
      program.reset();
      Tess().vrs_program_seek_inst = nullptr;
      Tess().vrs_seek_eval_error_pos = nullptr;
      Tess().vrs_parser_error_pos = nullptr;
    }
    GC_Collect(4);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  Tess_HostStop();
}
BENCHMARK(BM_TessletCheck2MBProgram)->Unit(benchmark::kMillisecond);
}  // namespace
