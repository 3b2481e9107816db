// Shutdown-time collections, the script-visible controls and the statistics.
#include "Files/GC/GC_State.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
void FinishWorkerBatch() {
  // The worker has to be idle first, because the flush walks and then empties the record it fills.
  GC_WaitForWorker();
  GC_RunPendingDispose();
  GC_FlushDeferredFrees();
}

void CollectEverything() {
  // Forced on for the length of the collection and then put back, so a script that switched
  // collecting off finds it still off.
  bool enabled = g_GC.enabled;
  g_GC.enabled = true;
  GC_Collect(4);
  FinishWorkerBatch();
  g_GC.enabled = enabled;
}
}  // namespace

void GC_CollectAll() {
  if (!g_Headless) CollectEverything();
}

void GC_Reset() {
  FinishWorkerBatch();
  g_GC.nextGeneration = 0;
  g_GC.frame = 0;
  for (int g = 0; g < GC_GENERATION_COUNT; ++g) GC_GetGeneration(g)->Reset();
  // Objects that survive the reset keep their generations: their index
  // ranges must still cover them, or no later collection could free them.
  for (int32_t i = 0; i < g_GCTable.capacity; ++i)
    if (QZObjectBase* object = g_GCTable.objects[i]) GC_GetGeneration(object->m_generation)->ExtendIndexRange(i);
}

void GC_Shutdown() {
  FinishWorkerBatch();
  QZObjectBase::ForgetNativeClasses();
  // Takes the object out of the remembered sets, which would otherwise still offer it as a root.
  if (g_GlobalObject) GC_RemoveFromGenerations(g_GlobalObject);
  g_GlobalObject = nullptr;
  GC_RemoveExtraRoot(g_GCRootContainer);
  g_GCRootContainer = nullptr;
}

// The first collection can still meet objects held by the remembered sets. GC_Reset empties those
// sets, so the second can free what only they kept. The recycle lists go last, because freed
// structs, accessors and properties are put there instead of being deleted.
void GC_FreeAll() {
  GC_Finish();
  GC_Shutdown();
  CollectEverything();
  GC_Reset();
  CollectEverything();
  GC_DeleteRecycledObjects();
}

bool GC_IsCycleInProgress() { return g_GC.inProgress; }
int GC_GetCreationGeneration() { return g_GC.creationGeneration; }
void GC_SetCreationGeneration(int generation) { g_GC.creationGeneration = generation; }

void GC_RequestCollect() {
  g_GC.forceRequest = true;
  g_GC.nextGeneration = 3;
}
void GC_SetEnabled(bool enabled) { g_GC.enabled = enabled; }
bool GC_IsEnabled() { return g_GC.enabled; }
void GC_SetTargetFrameTime(int64_t microseconds) { g_GC.targetFrameTime = microseconds; }
int64_t GC_GetTargetFrameTime() { return g_GC.targetFrameTime; }
void GC_SetMultithreaded(bool on) { g_GC.multithreaded = on; }
bool GC_GetMultithreaded() { return g_GC.multithreaded; }
// GC_RunMarkLoop does not look at the clock in an unforced step before it has marked this many
// entries, so a large value lets a step overrun its deadline.
void GC_SetMinimumBatch(double entries) { g_GC.minimumBatch = entries; }
double GC_GetMinimumBatch() { return g_GC.minimumBatch; }

void GC_GetStats(GCStats* stats) {
  *stats = GCStats{};
  int g = g_GC.lastCollectedGeneration;
  // Without a valid cycle the figures inside stay zero, though generationCollected still reports
  // the raw number.
  if (g_GC.statsValid && g >= 0 && g < GC_GENERATION_COUNT) {
    const GCGeneration* gen = GC_GetGeneration(g);
    stats->objectsTouched = gen->m_objectsTouched;
    stats->objectsCollected = gen->m_objectsCollected;
    stats->traversalTime = gen->m_traversalTime;
  }
  stats->collectionTime = g_GCWorker.lastWorkingTime.load(std::memory_order_relaxed);
  stats->gcFrame = g_GC.frame;
  stats->generationCollected = g;
  stats->numGenerations = GC_GENERATION_COUNT;
  // Walks the whole table, so the cost follows its capacity and not the number of live objects.
  for (int32_t i = 0; i < g_GCTable.capacity; ++i) {
    const QZObjectBase* object = g_GCTable.objects[i];
    if (object && object->m_generation >= 0 && object->m_generation < GC_GENERATION_COUNT)
      ++stats->numObjectsInGeneration[object->m_generation];
  }
}
