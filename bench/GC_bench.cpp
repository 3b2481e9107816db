// Collector pauses over large live sets, on the main thread alone and with
// the worker thread freeing what the sweep hands it, the allocation and
// release of plain structs, and young collections beside Lua 5.4's
// generational steps (bench/lua/gc_young.lua, run in the same process
// run).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
QZObjectBase* NewStruct() { return QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false); }

// The loader's state: the global object and the root container, old; the
// worker thread started when asked for.
void LoadCollector(bool worker = false) {
  GC_SetMultithreaded(worker);
  if (worker) GC_StartThread();
  GlobalObject_Create(0, true);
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
// Young collections over a settled old set, beside Lua 5.4's generational
// step on the same shapes: the old set of BM_GC_FullCollectionPause (10^6
// structs as 1,000 rooted chains) moved up to generation 3, then rounds of
// 10,000 fresh structs of one number, none kept, and one generation-0
// collection on the main thread alone. The member is set by its id, as
// compiled code sets a struct literal's (the peer's constructor has its key
// as a constant too), and the game counts as running, so the dispose pass
// looks for each struct's dispose method as it does in a game. Argument 1
// turns the worker thread on: the figure is then the main thread's pause by
// the wall clock (the worker frees beside it, and a collection waits for the
// previous batch), for the frame's view; 0 is the whole work on one thread. Both sides time with the process's
// processor clock (Lua's os.clock), so the figures are the same measure;
// each repetition runs the runner and then the peer.
constexpr int64_t kYoungOldSet = 1000000;
constexpr int64_t kYoungGarbage = 10000;
constexpr int kYoungRounds = 20;

double ClockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct YoungFigures {
  double stepMs = -1;        // mean time of one young collection
  double allocNs = -1;       // mean time to make one fresh object
  double freedPerStep = -1;  // objects (runner) or KiB (peer) released by the last step
};

YoungFigures RunRunnerYoung(bool worker) {
  const bool wasRunning = g_GameRunning;
  g_GameRunning = true;
  const clockid_t stepClock = worker ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID;
  LoadCollector(worker);
  MakeLiveSet(kYoungOldSet);
  SettleLiveSet();
  GC_Collect(0);  // as the peer's first step after its switch
  YoungFigures f;
  double step = 0, alloc = 0;
  const int x = Code_Variable_GetId(nullptr, "x");
  for (int r = 0; r < kYoungRounds; ++r) {
    double start = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int64_t i = 0; i < kYoungGarbage; ++i) {
      RValue* cell = NewStruct()->FindOrAllocSlot(x);
      cell->real = 1.0;
      cell->kind = RVK_REAL;
      cell->flags = 0;
    }
    alloc += ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    // A frame's time for the worker to end the previous batch, as between
    // a game's collections.
    if (worker) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int32_t before = GC_GetRegisteredCount();
    start = ClockSeconds(stepClock);
    GC_Collect(0);
    step += ClockSeconds(stepClock) - start;
    f.freedPerStep = double(before - GC_GetRegisteredCount());
  }
  UnloadCollector();
  g_GameRunning = wasRunning;
  f.stepMs = step * 1000 / kYoungRounds;
  f.allocNs = alloc * 1e9 / double(kYoungRounds * kYoungGarbage);
  return f;
}

YoungFigures RunLuaYoung() {
  const std::string command = std::string("lua5.4 ") + QZ_BENCH_DIR + "/lua/gc_young.lua " +
                              std::to_string(kYoungOldSet) + " " + std::to_string(kYoungGarbage) + " " +
                              std::to_string(kYoungRounds);
  YoungFigures f;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return f;
  double before = 0, after = 0, chains = 0;
  if (std::fscanf(pipe, "%lf %lf %lf %lf %lf", &f.stepMs, &f.allocNs, &before, &after, &chains) != 5 || chains != 1000)
    f.stepMs = -1;
  f.freedPerStep = before - after;
  return pclose(pipe) == 0 ? f : YoungFigures{};
}

void BM_GC_YoungCollectionVsLua(benchmark::State& state) {
  for (auto _ : state) {
    const YoungFigures runner = RunRunnerYoung(state.range(0) != 0);
    const YoungFigures peer = RunLuaYoung();
    if (peer.stepMs <= 0) {
      state.SkipWithError("lua5.4 is missing or answered wrongly");
      return;
    }
    state.SetIterationTime(runner.stepMs / 1000);
    state.counters["young_ms"] = runner.stepMs;
    state.counters["lua_step_ms"] = peer.stepMs;
    state.counters["young_to_lua"] = runner.stepMs / peer.stepMs;
    state.counters["alloc_ns"] = runner.allocNs;
    state.counters["lua_alloc_ns"] = peer.allocNs;
    // Above 1 the runner makes objects faster than the peer.
    state.counters["alloc_rate_to_lua"] = peer.allocNs / runner.allocNs;
    state.counters["freed"] = runner.freedPerStep;
    state.counters["lua_freed_KiB"] = peer.freedPerStep;
  }
}
BENCHMARK(BM_GC_YoungCollectionVsLua)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
}  // namespace
