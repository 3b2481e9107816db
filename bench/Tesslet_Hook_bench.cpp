// The hook every reloadable script opens with, while the client has no
// server (the cost of every hooked call in a normal run), against the
// same compiled caller calling a compiled function that answers false.
#include <benchmark/benchmark.h>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/core/Core_Host.h"

namespace {
// What the hook is measured against: a compiled script of no arguments.
RValue* AnswersFalse(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_AnswersFalse", self, other, result, argc, args);
  RValue_SetBool(result, false);
  return result;
}

// A compiled caller's opening: its frame, then the call.
void Caller(benchmark::State& state, CompiledScriptFunction callee) {
  Function_Free();
  Tess_HostStart();
  for (auto _ : state) {
    CLocal result;
    CCompiledFrame frame("vrs_Script_StartNewRun", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    frame.Line(2);
    CLocal answer;
    callee(frame.Self(), frame.Other(), answer.get(), 0, nullptr);
    benchmark::DoNotOptimize(answer->real);
  }
  state.SetItemsProcessed(state.iterations());
  Tess_HostStop();
}

void BM_TessletHookDisconnected(benchmark::State& state) { Caller(state, vrs_Script_tess_call); }
BENCHMARK(BM_TessletHookDisconnected);

void BM_TessletHookPlainCall(benchmark::State& state) { Caller(state, AnswersFalse); }
BENCHMARK(BM_TessletHookPlainCall);
}  // namespace
