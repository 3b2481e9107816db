// Collector pauses over large live sets, on the main thread alone and with
// the worker thread freeing what the sweep hands it, and the allocation and
// release of plain structs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"

namespace {
QZObjectBase* NewStruct() { return QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false); }

// The loader's state: the global object and the root container, old; the
// worker thread started when asked for.
void LoadCollector(bool worker = false) {
  GC_SetMultithreaded(worker);
  if (worker) GC_StartThread();
  GC_SetCreationGeneration(4);
  g_GlobalObject = NewStruct();
  g_GCRootContainer = new GCObjectContainer();
  g_GlobalObject->AddObject("ObjectContainer", g_GCRootContainer, 0);
  GC_GetGeneration(4)->Remember(g_GlobalObject);
  GC_SetCreationGeneration(0);
}

void UnloadCollector() {
  GC_Finish();
  GC_Shutdown();
  GC_CollectAll();
  GC_Reset();
  GC_CollectAll();
  GC_DeleteRecycledObjects();
}

// live objects as 1,000 rooted chains, each node with a number and a link.
void MakeLiveSet(int64_t live) {
  constexpr int64_t kChains = 1000;
  for (int64_t c = 0; c < kChains; ++c) {
    QZObjectBase* node = NewStruct();
    GC_AddRoot(node);
    for (int64_t i = 1; i < live / kChains; ++i) {
      QZObjectBase* next = NewStruct();
      next->AddReal("value", double(i), 0);
      node->AddObject("next", next, 0);
      node = next;
    }
  }
}

double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void ReportPerLiveObject(benchmark::State& state) {
  state.counters["live"] = double(GC_GetRegisteredCount());
  state.counters["ns_per_live_object"] = benchmark::Counter(
      double(state.iterations()) * double(GC_GetRegisteredCount()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Full collections move every survivor up a generation until it reaches
// generation 3, the oldest that collections promote to: the first three
// (untimed) settle the live set there, as a set that lasts has settled, and
// the measured ones mark, sweep and compact it.
void SettleLiveSet() {
  for (int i = 0; i < 3; ++i) GC_Collect(4);
}

void BM_GC_FullCollectionPause(benchmark::State& state) {
  LoadCollector();
  MakeLiveSet(state.range(0));
  SettleLiveSet();
  for (auto _ : state) GC_Collect(4);
  ReportPerLiveObject(state);
  UnloadCollector();
}
BENCHMARK(BM_GC_FullCollectionPause)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("max", Max);

// The same live set with the worker thread on, and a tenth as much garbage
// made before each collection (untimed) for the sweep to hand it: the
// figure is the main thread's pause, the worker's freeing runs beside it.
void BM_GC_FullCollectionPauseWorker(benchmark::State& state) {
  LoadCollector(true);
  MakeLiveSet(state.range(0));
  SettleLiveSet();
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 0; i < state.range(0) / 10; ++i) NewStruct()->AddReal("x", 1.0, 0);
    state.ResumeTiming();
    GC_Collect(4);
  }
  ReportPerLiveObject(state);
  UnloadCollector();
}
BENCHMARK(BM_GC_FullCollectionPauseWorker)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("max", Max);

// The three collections that move a new live set up to generation 3, each
// one promoting every survivor.
void BM_GC_FullCollectionsPromoting(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LoadCollector();
    MakeLiveSet(state.range(0));
    state.ResumeTiming();
    SettleLiveSet();
    state.PauseTiming();
    state.counters["live"] = double(GC_GetRegisteredCount());
    UnloadCollector();
    state.ResumeTiming();
  }
  state.counters["ns_per_live_object"] = benchmark::Counter(
      double(state.iterations()) * 3 * state.counters["live"], benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GC_FullCollectionsPromoting)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GC_StructAllocFreeNow(benchmark::State& state) {
  LoadCollector();
  for (auto _ : state) {
    QZObjectBase* s = NewStruct();
    s->AddReal("x", 1.0, 0);
    GC_FreeObjectNow(s, false);
  }
  state.SetItemsProcessed(state.iterations());
  UnloadCollector();
}
BENCHMARK(BM_GC_StructAllocFreeNow);

// Garbage made in batches and released by a generation-0 collection.
void BM_GC_StructAllocCollect(benchmark::State& state) {
  LoadCollector();
  const int64_t batch = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i) NewStruct()->AddReal("x", 1.0, 0);
    GC_Collect(0);
  }
  state.SetItemsProcessed(state.iterations() * batch);
  UnloadCollector();
}
BENCHMARK(BM_GC_StructAllocCollect)->Arg(1000)->Arg(100000);
}  // namespace
