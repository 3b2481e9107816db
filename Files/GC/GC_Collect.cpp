// A collection step and the cycle it runs: start (or continue) the mark,
// run it against the time slice, then dispose, sweep, promote and record.
#include "Files/GC/GC_State.h"
#include "Files/Support/Timing.h"

namespace {
// With these values each step keeps 98% of the old batch and adds 6% of the growth: a batch of 50
// and 100 new objects give 49 + 6 = 55.
constexpr double kGrowthSmoothing = 0.02;
constexpr double kGrowthFactor = 3.0;

// [lowest, highest + 1) over generations 0 to g; empty as [0, 0).
void SetSweepRange(int generation) {
  // These starting values make high < low when no generation holds an index, which gives the empty
  // range. Ranges 3 to 10 and 7 to 20 give [3, 21).
  int32_t low = INT32_MAX, high = -1;
  for (int k = 0; k <= generation; ++k) {
    const GCGeneration* g = GC_GetGeneration(k);
    if (g->m_lowestIndex < low) low = g->m_lowestIndex;
    if (g->m_highestIndex > high) high = g->m_highestIndex;
  }
  g_GC.sweepLow = high < low ? 0 : low;
  g_GC.sweepHigh = high < low ? 0 : high + 1;
}

void StartCycle(int generation) {
  // A new stamp makes the marks of earlier cycles stale without visiting the objects.
  ++g_GC.markStamp;
  g_GC.generationInProgress = generation;
  GCGeneration* gen = GC_GetGeneration(generation);
  gen->m_traversalTime = 0;
  SetSweepRange(generation);
  GC_ResetMarkQueue();
  g_GC.inProgress = true;
  g_GC.markedCount = 0;
  g_GC.markGenerationLimit = generation;
  g_GC.cycleMaxAge = 0;
  int32_t it = 0;
  while (auto* e = gen->m_remembered->NextEntry(&it, nullptr)) {
    QZObjectBase* object = e->key;
    // Forced, because a remembered holder may be older than the generation being marked and would
    // otherwise be skipped.
    GC_AddToMarkQueue(object, true);
    if (object->m_generation != generation) continue;
    // Age is counted in cycles: stamp 12 against creation stamp 9 gives 3.
    int32_t age = static_cast<int32_t>(g_GC.markStamp - object->m_creationStamp);
    if (age > g_GC.cycleMaxAge) g_GC.cycleMaxAge = age;
  }
}

// Runs on every step, not just the first, so extra roots added while a cycle is under way are
// still queued. The list is rebuilt each time to keep it from accumulating.
void QueueRoots(int generation) {
  GCGeneration* gen = GC_GetGeneration(generation);
  gen->RootListClear();
  for (int32_t i = 0; i < g_GC.extraRoots.count; ++i) gen->RootListPush(g_GC.extraRoots.items[i], true);
  for (int32_t i = 0; i < gen->m_rootCount; ++i) GC_AddToMarkQueue(gen->m_roots[i], true);
}

void UpdateMinimumBatch() {
  int32_t registered = g_GCTable.count;
  // A negative previous count means there is nothing to compare with yet, so the first call only
  // records. A shrinking table counts as zero growth.
  if (g_GC.previousRegistered >= 0) {
    int32_t growth = registered - g_GC.previousRegistered;
    g_GC.minimumBatch = (1.0 - kGrowthSmoothing) * g_GC.minimumBatch +
                        kGrowthSmoothing * kGrowthFactor * double(growth > 0 ? growth : 0);
  }
  g_GC.previousRegistered = registered;
}

void EndCycle() {
  g_GC.inProgress = false;
  g_GC.sweepLow = g_GC.sweepHigh = 0;
}

// The previous sweep's batch must be done before this one starts.
bool FinishPreviousBatch(bool forced) {
  if (g_GC.workerInUse && !GC_WorkerIdle()) {
    // The cycle stays in progress, so a later step tries again; a forced run waits instead.
    if (!forced) return false;
    GC_WaitForWorker();
  }
  GC_RunPendingDispose();
  GC_FlushDeferredFrees();
  return true;
}
}  // namespace

int64_t GC_MarkAndSweep(int generation, int frame, bool forced) {
  int64_t start = Timing_GetMicroseconds();
  if (!g_GC.inProgress && generation >= GC_GENERATION_COUNT) return 0;
  // The argument is true only for a new cycle, so this must come before StartCycle sets
  // inProgress.
  GC_EnsureBitmap(!g_GC.inProgress);
  if (!g_GC.inProgress) StartCycle(generation);
  g_GC.stepStart = start;
  g_GC.deadline = start + g_GC.targetFrameTime;
  QueueRoots(generation);
  UpdateMinimumBatch();
  // An unfinished mark leaves inProgress set, and the next GC_Collect resumes the same generation.
  if (!GC_RunMarkLoop(forced, generation)) return 0;
  if (!FinishPreviousBatch(forced)) return 0;
  // The limit now lies above the oldest generation, 4, so marking from here on skips none by age.
  g_GC.markGenerationLimit = GC_GENERATION_COUNT;
  // Settled once the previous batch is finished, and kept for the sweep and the posting that
  // follows.
  g_GC.workerInUse = g_GC.multithreaded && g_GCWorker.running.load(std::memory_order_relaxed);
  if (GC_DisposePass(generation)) {
    // A handler may have made objects reachable again: mark afresh next time.
    EndCycle();
    // With inProgress cleared, GC_Collect still picks the next generation and advances the frame,
    // but the statistics stay invalid.
    return 0;
  }
  GC_Sweep(generation);
  if (g_GC.workerInUse) GC_PostFreeList();
  if (generation >= 2) GC_PromoteAndCompact(generation);
  int64_t elapsed = Timing_GetMicroseconds() - start;
  GC_GetGeneration(generation)->m_traversalTime += elapsed;
  GC_UpdateStatistics(generation, frame);
  EndCycle();
  g_GC.statsValid = true;
  g_GC.lastCollectedGeneration = generation;
  return elapsed;
}

void GC_Collect(int generation) {
  g_GC.statsValid = false;
  // An explicit request gets through even while collection is disabled.
  if (!g_GC.enabled && !g_GC.forceRequest) return;
  // -1 and 5 both count as not given and leave the choice to the policy.
  bool given = generation >= 0 && generation < GC_GENERATION_COUNT;
  bool forced = g_GC.forceRequest || given;
  g_GC.forceRequest = false;
  if (forced) g_GC.inProgress = false;  // an incremental cycle is abandoned
  int g = g_GC.generationInProgress;
  if (!g_GC.inProgress) {
    g = given ? generation : g_GC.nextGeneration;
    // Only sets younger than the chosen generation are shrunk, and only before a new cycle: for 2,
    // those of 0 and 1.
    for (int k = 0; k < g; ++k) GC_GetGeneration(k)->m_remembered->ShrinkRememberedSet();
  }
  GC_MarkAndSweep(g, g_GC.frame, forced);
  if (g_GC.inProgress) return;
  GC_ChooseNextGeneration(g);
  ++g_GC.frame;
}
