// The collector's process-wide state, shared by its source files only.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/GC/GC.h"
#include "Files/GC/GC_Deferral.h"
#include "Files/GC/GC_Generation.h"
#include "Files/Object/QZObjectBase.h"

// The object table: objects by table index, with a stack of free indices
// (the lowest on top at start-up) and a scan cursor for when it runs dry.
// Beside the objects, each filled slot's generation: the same value as the
// object's own, kept where the compaction can read it without touching
// every live object.
struct GCObjectTable {
  QZObjectBase** objects = nullptr;
  int8_t* generations = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t scanCursor = 0;
  int32_t* freeIndices = nullptr;
  int32_t freeCount = 0;
  int32_t freeCapacity = 0;
};
extern GCObjectTable g_GCTable;

// Clears the object's table entry (its index goes on the free stack) and
// sets its index to -1 and its generation to 0.
void GCObjectTable_Remove(QZObjectBase* object);

// Queue entries name objects only: a value pointer could move with its
// array between two steps of a cycle.
struct GCMarkEntry {
  QZObjectBase* object;
  bool force;
};

// A main-thread list of object pointers, doubling from 1.
struct GCObjectList {
  QZObjectBase** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  void Push(QZObjectBase* object);
};

struct GCRecycleList {
  QZObjectBase* head = nullptr;
  QZObjectBase* tail = nullptr;
};

struct GCState {
  bool enabled = true;
  bool multithreaded = true;
  bool workerInUse = true;
  bool forceRequest = false;
  int nextGeneration = 0;
  int frame = 0;
  int lastCollectedGeneration = 0;
  bool statsValid = false;
  bool inProgress = false;
  int generationInProgress = 0;
  int32_t sweepLow = 0;  // the sweep range [sweepLow, sweepHigh)
  int32_t sweepHigh = 0;
  uint32_t markStamp = 1;
  int markGenerationLimit = GC_GENERATION_COUNT;
  bool forcedMark = true;
  int32_t markedCount = 0;
  int creationGeneration = 0;
  int clockCheckInterval = 32;
  double minimumBatch = 0.0;
  int32_t previousRegistered = -1;
  int64_t targetFrameTime = 100;
  int64_t stepStart = 0;
  int64_t deadline = 0;
  int32_t cycleMaxAge = 0;

  // The mark bitmap, one bit per table index.
  uint32_t* bitmap = nullptr;
  int32_t bitmapWords = 0;
  // The mark queue and its read position.
  GCMarkEntry* queue = nullptr;
  int32_t queueCount = 0;
  int32_t queueCapacity = 0;
  int32_t queueRead = 0;

  GCObjectList rootStack;   // the temporary-root stack
  GCObjectList extraRoots;  // the runner's extra roots
  GCObjectList pendingDispose;

  // Recycle lists by object kind, and the worker's pending ones.
  GCRecycleList recycle[OBJECT_KIND_COUNT];
  GCRecycleList pendingRecycle[OBJECT_KIND_COUNT];
};
extern GCState g_GC;

inline bool GC_InSweepRange(int32_t index) { return index >= g_GC.sweepLow && index < g_GC.sweepHigh; }
inline bool GC_IsMarked(const QZObjectBase* object) { return object->m_markStamp == g_GC.markStamp; }

// --- the worker hand-over ---
struct GCWorkerState {
  GCObjectList freeList;        // objects for the worker
  int32_t postedLength = 0;
  std::atomic<uint32_t> batchesPosted{0};
  std::atomic<uint32_t> batchesCompleted{0};
  std::atomic<int64_t> lastWorkingTime{0};
  GCDeferralRecord record;
  std::atomic<bool> running{false};  // the thread is up and takes batches
};
extern GCWorkerState g_GCWorker;

// True when no posted batch is still being worked on.
bool GC_WorkerIdle();
// Spins until the worker has completed every posted batch.
void GC_WaitForWorker();
// Posts the free list as a batch (or notes an idle worker when empty).
void GC_PostFreeList();

// --- collection pieces ---
// Runs the mark loop; false when the time slice ran out first.
bool GC_RunMarkLoop(bool forced, int generation);
void GC_EnsureBitmap(bool clearAll);
// The dispose pass over the sweep range; true when any handler ran.
bool GC_DisposePass(int generation);
void GC_Sweep(int generation);
void GC_PromoteAndCompact(int generation);
void GC_UpdateStatistics(int generation, int frame);
void GC_ChooseNextGeneration(int generation);
// Brackets the dispose pass and the sweep: their dispose lookups share one
// name lookup per name.
void GC_BeginSweepLookups();
void GC_EndSweepLookups();
// Calls the object's dispose handler when it has one; true when it ran.
bool GC_CallDisposeHandler(QZObjectBase* object);
