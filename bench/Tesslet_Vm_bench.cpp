// The interpreter's VM support against plain C++ peers: operand-stack push
// and pop against std::vector<RValue>, one dispatch through the handler
// table against a switch over the kind index, and a four-argument type check.
#include <benchmark/benchmark.h>

#include <vector>

#include "Files/Code/Code_Function.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Stack.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"

namespace {
constexpr int kDepth = 64;  // values pushed, then popped, per round

void BM_TessletStackPushPop(benchmark::State& state) {
  vrs_stack stack;
  for (auto _ : state) {
    for (int i = 0; i < kDepth; ++i) vrs_stack_push(stack, RValue_MakeReal(i));
    for (int i = 0; i < kDepth; ++i) benchmark::DoNotOptimize(vrs_stack_pop(stack));
  }
  state.SetItemsProcessed(state.iterations() * kDepth);
}
BENCHMARK(BM_TessletStackPushPop);

void BM_VectorRValuePushPop(benchmark::State& state) {
  std::vector<RValue> stack;
  // Room for 16 is less than the 64 pushed, so the vector grows during the first round; pop_back
  // keeps the capacity, and later rounds do not grow it again.
  stack.reserve(16);
  for (auto _ : state) {
    for (int i = 0; i < kDepth; ++i) stack.push_back(RValue_MakeReal(i));
    for (int i = 0; i < kDepth; ++i) {
      RValue top = stack.back();
      stack.pop_back();
      benchmark::DoNotOptimize(top);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDepth);
}
BENCHMARK(BM_VectorRValuePushPop);

// Borrowed from the host's state, so each dispatch benchmark sets it again after Tess_HostStart.
CEnumValue* g_ok = nullptr;

// K only gives each kind its own instantiation. ClobberMemory makes the compiler assume memory has
// changed, so g_ok is read again on each call.
template <int K>
CEnumValue* Empty(vrs_thread*, CEnumValue*) {
  benchmark::ClobberMemory();
  return g_ok;
}

// One instruction of every kind, in a fixed shuffled order.
std::vector<CEnumRef> MixedActions() {
  std::vector<CEnumRef> actions;
  // 37 and 86 share no factor, so the product visits each index from 0 to 85 once: 0, 37, 74, 25
  // (111 - 86) and so on. The 86 has to match the number of kinds.
  for (int i = 0; i < 86; ++i) actions.push_back(CEnumValue::Make(g_vrs_action_type.Kind((i * 37) % 86)));
  return actions;
}

void BM_TessletDispatchTable(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  g_ok = Tess().vrs_thread_proc_result_ok.get();
  std::vector<CActionHandler> table;
// Handlers are appended in list order and looked up by Index(), so the list must run upward from 0
// without gaps.
#define QZ_KIND(index, ...) table.push_back(Empty<index>);
#include "extensions/interpreter/actions/Actions_KindList.h"
  std::vector<CEnumRef> actions = MixedActions();
  vrs_thread thread(nullptr, nullptr, CTessValue(), CTessValue());
  for (auto _ : state)
    for (const CEnumRef& action : actions)
      benchmark::DoNotOptimize(table[static_cast<size_t>(action->Index())](&thread, action.get()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(actions.size()));
  // The references are released while the host's state is still up.
  actions.clear();
  Tess_HostStop();
}
BENCHMARK(BM_TessletDispatchTable);

CEnumValue* Switch(vrs_thread* thread, CEnumValue* action) {
  switch (action->Index()) {
// The cases call the same Empty functions as the table does, so the two benchmarks differ in how
// the handler is chosen.
#define QZ_KIND(index, ...) \
  case index: return Empty<index>(thread, action);
#include "extensions/interpreter/actions/Actions_KindList.h"
    default: return nullptr;
  }
}

void BM_TessletDispatchSwitch(benchmark::State& state) {
  Function_Free();
  Tess_HostStart();
  g_ok = Tess().vrs_thread_proc_result_ok.get();
  std::vector<CEnumRef> actions = MixedActions();
  vrs_thread thread(nullptr, nullptr, CTessValue(), CTessValue());
  for (auto _ : state)
    for (const CEnumRef& action : actions) benchmark::DoNotOptimize(Switch(&thread, action.get()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(actions.size()));
  actions.clear();
  Tess_HostStop();
}
BENCHMARK(BM_TessletDispatchSwitch);

void BM_TessletTypeCheck4Args(benchmark::State& state) {
  const CTypeChecker* checkers[] = {&vrs_type_check_number, &vrs_type_check_index, &vrs_type_check_z_string,
                                    &vrs_type_check_any};
  CTessValue text = CTessValue::String("name");
  const RValue values[] = {RValue_MakeReal(2.5), RValue_MakeInt32(3), text.Get(), RValue_MakeReal(0)};
  for (auto _ : state) {
    bool passed = true;
    // An empty result means the value passed. The && stops at the first failure, so four checks
    // are timed only while all four values pass.
    for (int i = 0; i < 4; ++i) passed = passed && checkers[i]->check(values[i]).empty();
    benchmark::DoNotOptimize(passed);
  }
  // One item is a whole round of four checks.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TessletTypeCheck4Args);
}  // namespace
