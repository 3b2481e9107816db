// Interpreted calls: call_func of a three-argument builtin (the handler,
// arguments read in place on the operand stack, checked and called through
// the call-with-N table) against Function_CallBuiltin with the same values,
// and nested call_script (a chain of scripts, each calling the next) in
// calls per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"

namespace {
constexpr int kChain = 100;  // nested calls per run

// One number check per argument. The 3 has to match the argument count passed to
// vrs_action_call_func and the three values the loop pushes.
CTessValue Checkers() {
  CTessValue list = CTessValue::NewArray(3);
  for (int i = 0; i < 3; ++i) list.Get().arr->m_items[i] = vrs_type_check_value(&vrs_type_check_number);
  return list;
}

// The method value, the call action and the thread are built once, so the loop times the pushes,
// the handler and the discard alone. The inner block ends their lives before Tess_HostStop runs.
void BM_TessletCallFunc3(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  {
    ScopedRValue method;
    RValue_SetUndefined(method.value());
    Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("clamp"), nullptr);
    CEnumRef call = vrs_action_call_func(nullptr, CTessValue(*method.value()), CTessValue::Real(3), Checkers(),
                                         CTessValue(vrs_type_check_value(&vrs_type_check_any)), CTessValue(),
                                         CTessValue::Bool(true));
    CActionList none;
    vrs_thread thread(nullptr, &none, CTessValue::NewArray(), CTessValue::NewArray());
    vrs_stack& stack = thread.h_scope->h_stack;
    for (auto _ : state) {
      // Pushed in argument order, as clamp(5, 0, 3), which gives 3 because 5 lies above the upper
      // bound.
      vrs_stack_push(stack, RValue_MakeReal(5));
      vrs_stack_push(stack, RValue_MakeReal(0));
      vrs_stack_push(stack, RValue_MakeReal(3));
      benchmark::DoNotOptimize(vm_group_call_on_call_func(&thread, call.get()));
      // Clears what the call leaves on the stack, so that the next run starts from the same depth
      // on the shared thread.
      vrs_stack_discard(stack);
    }
  }
  state.SetItemsProcessed(state.iterations());
  Tess_HostStop();
}
BENCHMARK(BM_TessletCallFunc3);

void BM_FunctionCallBuiltin3(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  // The index is looked up once and the argument array reused, so a run pays for the call and for
  // making and releasing its result holder.
  const int index = Tess_BuiltinIndex("clamp");
  RValue values[3] = {RValue_MakeReal(5), RValue_MakeReal(0), RValue_MakeReal(3)};
  RValue* args[3] = {&values[0], &values[1], &values[2]};
  for (auto _ : state) {
    ScopedRValue result;
    RValue_SetUndefined(result.value());
    Function_CallBuiltin(nullptr, nullptr, result.value(), 3, index, args);
    benchmark::DoNotOptimize(result.value()->real);
  }
  state.SetItemsProcessed(state.iterations());
  Tess_HostStop();
}
BENCHMARK(BM_FunctionCallBuiltin3);

// s0 calls s1 ... calls s99, each with no arguments; the last is empty.
void BM_TessletNestedCallScript(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  {
    vrs_source* source = vrs_source::Make("main", "");
    vrs_program program({});
    vrs_script* next = nullptr;
    // Built from the end backwards, because a call action takes a pointer to the script it calls.
    // The loop makes 101 scripts, s100 down to s0: s100 keeps an empty action list and s99 to s0
    // get one call each, hence kChain = 100 nested calls.
    for (int i = kChain; i >= 0; --i) {
      vrs_script* script = vrs_script::Make(source, "s" + std::to_string(i), nullptr);
      script->h_actions = std::make_unique<CActionList>();
      if (next) script->h_actions->push_back(vrs_action_call_script(nullptr, next, CTessValue::Real(0)));
      program.h_script_array.push_back(script);
      program.h_script_map.Set(script->h_name, script);
      next = script;
    }
    CTessValue none = CTessValue::NewArray();
    for (auto _ : state) benchmark::DoNotOptimize(program.h_call_v("s0", none));
  }
  // Counts the call_script actions only; the h_call_v that enters s0 is not an item.
  state.SetItemsProcessed(state.iterations() * kChain);
  Tess_HostStop();
}
BENCHMARK(BM_TessletNestedCallScript);
}  // namespace
