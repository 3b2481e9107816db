// The garbage collector: a generational, incremental mark-and-sweep over the
// object table, with five generations, remembered sets kept by a write
// barrier, and a worker thread ("GC Thread") that frees what a sweep found.
//
// Collections run between game steps only, never while script code runs, so
// the roots are the remembered sets, the root container and the runner's
// extra roots; nothing on the native stack is scanned.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;
struct GCDeferralRecord;

inline constexpr int GC_GENERATION_COUNT = 5;

// --- the temporary-root stack: objects being filled, and the holder that
// value copies report to the write barrier ---
QZObjectBase* GC_PushRoot(QZObjectBase* object);
// Pops n entries (never below empty); returns the new count.
int GC_PopRoots(int n);
// The top of the temporary-root stack, or null when it is empty.
QZObjectBase* GC_TopRoot();

// Informs the collector that stored was written into holder.
void GC_WriteBarrier(QZObjectBase* holder, QZObjectBase* stored);
// The barrier of a store into an extra root (GC_AddExtraRoot): every cycle
// of every generation traverses such a holder, so no remembered set needs
// the stored object; only a mark in progress that has passed the holder
// is told of it.
void GC_WriteBarrierRoot(QZObjectBase* holder, QZObjectBase* stored);

// Registers a newly made object: a table index, the creation generation and
// the current stamp, and its generation's index range widened to hold it.
void GCObjectTable_Add(QZObjectBase* object);

// Objects held by the runner outside any script object, kept in the root
// container (the first one made before the global object makes it).
void GC_AddRoot(QZObjectBase* object);
void GC_RemoveRoot(QZObjectBase* object);
// What an object leaving the roots loses beside: an instance its physics
// body, on the main thread (the instance world installs it while static
// objects are constructed).
void GC_SetRootRemovalHook(void (*removed)(QZObjectBase* object));

// Extra roots the runner pushes with force at every collection step (its
// internal instances while a room is current). A null object is ignored.
void GC_AddExtraRoot(QZObjectBase* object);
void GC_RemoveExtraRoot(QZObjectBase* object);

// --- marking ---
// Queues the object unless it is queued, marked this cycle, or (without
// force) of a generation above the one being marked.
void GC_AddToMarkQueue(QZObjectBase* object, bool force);
// Queues a value's array, object or accessor for marking; returns the kind.
unsigned GC_MarkRValue(const RValue* value);
void GC_ResetMarkQueue();
// The first steps of QZObjectBase::Mark: false when the object is not to be
// marked (above the generation limit without the forced mark, or already
// marked this cycle); else stamps it, counts it and sets its bit.
bool GC_MarkBegin(QZObjectBase* object, uint32_t* bitmap, int bits);
// Stamp and bit only (QZObjectBase::MarkThisOnly); false when already marked.
bool GC_MarkStampOnly(QZObjectBase* object, uint32_t* bitmap, int bits);
// The collector's cycle stamp; new objects take it as their creation stamp.
uint32_t GC_GetMarkStamp();

// --- collections ---
// One step: -1 lets the policy choose the generations; 0-4 forces that many
// and runs the cycle to completion.
void GC_Collect(int generation);
// The collection proper; the elapsed microseconds of a completed cycle, else 0.
int64_t GC_MarkAndSweep(int generation, int frame, bool forced);
// A full collection at shutdown, with the worker's batch finished.
void GC_CollectAll();
void GC_Reset();
// Takes the global object out of the remembered sets and forgets the global
// object and the root container, so everything becomes unreachable.
void GC_Shutdown();
// Stops and joins the worker; every later collection frees on the main thread.
void GC_Finish();
// Everything the collector holds, freed now, headless or not (what ends a
// run of its own: the evaluator, the interpreter's host, the fuzz targets):
// the worker joined, the roots forgotten, a full collection, the reset, a
// second one for what the first left to it, the recycled objects deleted.
void GC_FreeAll();
// Starts the worker once.
void GC_StartThread();
bool GC_IsCycleInProgress();

int GC_GetCreationGeneration();
// The runner raises it to 4 while the game data loads, 0 afterwards.
void GC_SetCreationGeneration(int generation);

// --- freeing ---
void GC_RemoveFromGenerations(QZObjectBase* object);
// Frees one object now, on the main thread. An object whose dispose handler
// runs here is only disposed and left for a later collection (the handler
// may have made it reachable again); answers whether it was freed.
bool GC_FreeObjectNow(QZObjectBase* object, bool keepMap);
// The worker's step for one object.
void GC_FreeObjectDeferred(QZObjectBase* object, bool keepMap, GCDeferralRecord* record);
// Main thread, once the worker's batch is done: releases what it handed back.
void GC_FlushDeferredFrees();
void GC_RunPendingDispose();
void GC_DeleteRecycledObjects();
// The kind's recycle list (QZObjectBase::Alloc): an object taken off, or null.
QZObjectBase* GC_TakeRecycled(uint32_t kind);

// --- controls and statistics (the script builtins call these) ---
// gc_collect: the next step runs a forced collection of generations 0-3.
void GC_RequestCollect();
void GC_SetEnabled(bool enabled);
bool GC_IsEnabled();
void GC_SetTargetFrameTime(int64_t microseconds);
int64_t GC_GetTargetFrameTime();
// Sweeps hand objects to the worker (when it runs).
void GC_SetMultithreaded(bool on);
bool GC_GetMultithreaded();
// The smoothed minimum number of queue entries one marking step processes.
void GC_SetMinimumBatch(double entries);
double GC_GetMinimumBatch();
// Where the worker learns the game's frames per second (30 until set).
void GC_SetFrameRateSource(double (*framesPerSecond)());

struct GCStats {
  int64_t objectsTouched;
  int64_t objectsCollected;
  int64_t traversalTime;   // microseconds
  int64_t collectionTime;  // the worker's last working time, microseconds
  int32_t gcFrame;
  int32_t generationCollected;
  int32_t numGenerations;
  int32_t numObjectsInGeneration[GC_GENERATION_COUNT];
};
void GC_GetStats(GCStats* stats);
// Objects registered in the table.
int32_t GC_GetRegisteredCount();
// The registered object at a table index, or null.
QZObjectBase* GC_GetTableEntry(int32_t index);
int32_t GC_GetTableCapacity();

// Pushes an object for one scope.
class GCRootScope {
 public:
  explicit GCRootScope(QZObjectBase* object) { GC_PushRoot(object); }
  ~GCRootScope() { GC_PopRoots(1); }
  GCRootScope(const GCRootScope&) = delete;
  GCRootScope& operator=(const GCRootScope&) = delete;
};
