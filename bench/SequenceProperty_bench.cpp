// A script member read of a sequence instance (headPosition, a native
// property found through the class's prototype) against the same read of a
// plain struct's own member, both as compiled code reads them.
#include <benchmark/benchmark.h>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Sequence/Sequence_Main.h"

namespace {

void ReadMember(benchmark::State& state, QZObjectBase* object) {
  const int id = Code_Variable_GetId(object, "headPosition");
  RValue out = RValue_MakeUnset();
  double sum = 0;
  for (auto _ : state) {
    Variable_GetFromObject(object, id, ARRAY_INDEX_NONE, &out, false, false);
    sum += out.real;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SequenceInstanceHeadPositionRead(benchmark::State& state) {
  GC_SetMultithreaded(false);
  auto* instance = new CSequenceInstance();
  CSequenceKeepAlive keep(instance);
  instance->headPosition = 2.5f;
  ReadMember(state, instance);
}
BENCHMARK(BM_SequenceInstanceHeadPositionRead);

// The peer: a plain struct holding the member itself.
void BM_PlainStructMemberRead(benchmark::State& state) {
  GC_SetMultithreaded(false);
  QZObjectBase* plain = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  Struct_InitPlainObject(plain);
  CSequenceKeepAlive keep(plain);
  plain->AddReal("headPosition", 2.5, 0);
  ReadMember(state, plain);
}
BENCHMARK(BM_PlainStructMemberRead);

}  // namespace
