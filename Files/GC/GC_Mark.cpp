// Marking: the queue, the bitmap, the time-sliced mark loop and the write
// barrier that keeps an incremental cycle and the remembered sets right.
#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/GC/GC_State.h"
#include "Files/Support/Timing.h"
#include "Platform/MemoryManager/MemoryManager.h"

uint32_t GC_GetMarkStamp() { return g_GC.markStamp; }

void GC_AddToMarkQueue(QZObjectBase* object, bool force) {
  if (!object || (object->m_flags & OBJECT_FLAG_QUEUED) || GC_IsMarked(object)) return;
  if (!force && object->m_generation > g_GC.markGenerationLimit) return;
  object->m_flags |= OBJECT_FLAG_QUEUED;
  if (g_GC.queueCount == g_GC.queueCapacity) {
    g_GC.queueCapacity = g_GC.queueCapacity ? g_GC.queueCapacity * 2 : 1;
    g_GC.queue = static_cast<GCMarkEntry*>(QZ_REALLOC(g_GC.queue, sizeof(GCMarkEntry) * size_t(g_GC.queueCapacity)));
  }
  g_GC.queue[g_GC.queueCount++] = GCMarkEntry{object, force};
}

unsigned GC_MarkRValue(const RValue* value) {
  unsigned kind = RValue_Kind(value);
  if ((kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR) && value->ptr)
    GC_AddToMarkQueue(static_cast<QZObjectBase*>(value->ptr), false);
  return kind;
}

void GC_ResetMarkQueue() {
  for (int32_t i = g_GC.queueRead; i < g_GC.queueCount; ++i) g_GC.queue[i].object->m_flags &= ~OBJECT_FLAG_QUEUED;
  g_GC.queueCount = 0;
  g_GC.queueRead = 0;
}

namespace {
void SetBit(const QZObjectBase* object, uint32_t* bitmap, int bits) {
  int32_t index = object->m_tableIndex;
  if (index >= 0 && index < bits) bitmap[index >> 5] |= 1u << (index & 31);
}
}  // namespace

bool GC_MarkBegin(QZObjectBase* object, uint32_t* bitmap, int bits) {
  bool forced = g_GC.forcedMark;
  g_GC.forcedMark = false;
  if (!forced && object->m_generation > g_GC.markGenerationLimit) return false;
  if (GC_IsMarked(object)) return false;
  object->m_markStamp = g_GC.markStamp;
  ++g_GC.markedCount;
  object->m_flags &= ~OBJECT_FLAG_DISPOSED;
  SetBit(object, bitmap, bits);
  return true;
}

bool GC_MarkStampOnly(QZObjectBase* object, uint32_t* bitmap, int bits) {
  if (GC_IsMarked(object)) return false;
  object->m_markStamp = g_GC.markStamp;
  SetBit(object, bitmap, bits);
  return true;
}

void GC_EnsureBitmap(bool clearAll) {
  int32_t words = (g_GCTable.capacity + 31) / 32;
  int32_t old = g_GC.bitmapWords;
  if (words > old) {
    g_GC.bitmap = static_cast<uint32_t*>(QZ_REALLOC(g_GC.bitmap, sizeof(uint32_t) * size_t(words)));
    std::memset(g_GC.bitmap + old, 0, sizeof(uint32_t) * size_t(words - old));
    g_GC.bitmapWords = words;
  }
  if (clearAll) std::memset(g_GC.bitmap, 0, sizeof(uint32_t) * size_t(g_GC.bitmapWords));
}

namespace {
// Marking one object reads its header, its variable map, the map's entries
// and the cells they name, and then the header of every object it queues:
// a chain of dependent loads that misses the cache at each step once the
// live set is large. The queue says which objects come next, so the loop
// walks ahead of itself in stages and asks for each level of an object's
// memory a few entries before the next level is needed. Hints only: what
// is marked and in which order does not change. They are inlined by force:
// the compiler drops a call that has no effect but a prefetch.
constexpr int32_t kStage = 4;  // queue entries between two stages

[[gnu::always_inline]] inline void Prefetch(const void* p) { __builtin_prefetch(p, 1, 3); }
[[gnu::always_inline]] inline void PrefetchRead(const void* p) { __builtin_prefetch(p, 0, 3); }

// The header lines that marking and queueing read and write.
[[gnu::always_inline]] inline void PrefetchHeader(const QZObjectBase* object) {
  Prefetch(&object->m_slots);
  Prefetch(&object->m_flags);
  Prefetch(&object->m_generation);
}

[[gnu::always_inline]] inline void PrefetchMap(const QZObjectBase* object) {
  if (const CVariableMap* map = object->m_variableMap) PrefetchRead(map);
  if (object->m_slots) PrefetchRead(object->m_slots);
}

[[gnu::always_inline]] inline void PrefetchEntries(const QZObjectBase* object) {
  const CVariableMap* map = object->m_variableMap;
  if (!map) return;
  const auto* first = reinterpret_cast<const char*>(map->Entries());
  const size_t bytes = sizeof(CVariableMap::Entry) * size_t(map->Size());
  for (size_t at = 0; at < bytes && at < 256; at += 64) PrefetchRead(first + at);
}

[[gnu::always_inline]] inline void PrefetchCells(const QZObjectBase* object) {
  const CVariableMap* map = object->m_variableMap;
  if (!map || map->Size() > 16) return;
  for (const CVariableMap::Entry* e = map->Entries(), *end = e + map->Size(); e != end; ++e)
    if (e->IsFilled()) PrefetchRead(e->value);
}

[[gnu::always_inline]] inline void PrefetchReferenced(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  if ((kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR) && v->ptr)
    PrefetchHeader(static_cast<const QZObjectBase*>(v->ptr));
}

[[gnu::always_inline]] inline void PrefetchChildren(const QZObjectBase* object) {
  if (object->m_prototype) PrefetchHeader(object->m_prototype);
  const CVariableMap* map = object->m_variableMap;
  if (!map || map->Size() > 16) return;
  for (const CVariableMap::Entry* e = map->Entries(), *end = e + map->Size(); e != end; ++e)
    if (e->IsFilled()) PrefetchReferenced(e->value);
}

[[gnu::always_inline]] inline void PrefetchAhead(int32_t read) {
  const GCMarkEntry* q = g_GC.queue;
  const int32_t count = g_GC.queueCount;
  if (read + 5 * kStage < count) PrefetchHeader(q[read + 5 * kStage].object);
  if (read + 4 * kStage < count) PrefetchMap(q[read + 4 * kStage].object);
  if (read + 3 * kStage < count) PrefetchEntries(q[read + 3 * kStage].object);
  if (read + 2 * kStage < count) PrefetchCells(q[read + 2 * kStage].object);
  if (read + kStage < count) PrefetchChildren(q[read + kStage].object);
}

void MarkEntry(GCMarkEntry entry, int bits) {
  g_GC.forcedMark = entry.force;
  entry.object->Mark(g_GC.bitmap, bits);
  entry.object->m_flags &= ~OBJECT_FLAG_QUEUED;
}

// A forced cycle marks to its end in one step, with no code running in
// between that could see which object was marked first, so it takes the
// newest entry first: an object's references are followed before its
// siblings', which reads memory much in the order it was allocated.
void MarkDepthFirst(int bits) {
  while (g_GC.queueCount > g_GC.queueRead) {
    MarkEntry(g_GC.queue[--g_GC.queueCount], bits);
    // The next one was most likely just queued, its header read: its map
    // is the next thing to wait for.
    if (g_GC.queueCount > g_GC.queueRead) PrefetchMap(g_GC.queue[g_GC.queueCount - 1].object);
  }
}
}  // namespace

bool GC_RunMarkLoop(bool forced, int generation) {
  int bits = g_GC.bitmapWords * 32;
  if (forced) MarkDepthFirst(bits);
  int32_t processed = 0;
  while (g_GC.queueRead < g_GC.queueCount) {
    PrefetchAhead(g_GC.queueRead);
    MarkEntry(g_GC.queue[g_GC.queueRead++], bits);
    ++processed;
    if (forced || processed < g_GC.minimumBatch || processed % g_GC.clockCheckInterval != 0) continue;
    int64_t now = Timing_GetMicroseconds();
    if (now > g_GC.deadline) {
      GC_GetGeneration(generation)->m_traversalTime += now - g_GC.stepStart;
      return false;
    }
  }
  g_GC.queueCount = g_GC.queueRead = 0;
  return true;
}

namespace {
// Whether a stored object still has to be marked by the cycle in progress.
bool NeedsMarkThisCycle(const QZObjectBase* stored) {
  return g_GC.inProgress && GC_InSweepRange(stored->m_tableIndex) && !GC_IsMarked(stored) &&
         stored->m_generation <= g_GC.generationInProgress;
}
}  // namespace

void GC_WriteBarrierRoot(QZObjectBase* holder, QZObjectBase* stored) {
  if (!holder || !stored) return;
  if (NeedsMarkThisCycle(stored) && (GC_IsMarked(holder) || !GC_InSweepRange(holder->m_tableIndex)))
    GC_AddToMarkQueue(stored, false);
}

void GC_WriteBarrier(QZObjectBase* holder, QZObjectBase* stored) {
  if (!holder || !stored) return;
  bool queued = false;
  if (NeedsMarkThisCycle(stored) && (GC_IsMarked(holder) || !GC_InSweepRange(holder->m_tableIndex))) {
    GC_AddToMarkQueue(stored, false);
    queued = true;
  }
  if (holder->m_generation <= stored->m_generation) return;
  GC_GetGeneration(stored->m_generation)->Remember(stored);
  // The remembered sets were read when the cycle began: a newly remembered
  // object is queued in their place.
  if (!queued && NeedsMarkThisCycle(stored)) GC_AddToMarkQueue(stored, false);
  for (int k = stored->m_generation + 1; k < holder->m_generation; ++k) GC_GetGeneration(k)->Remember(holder);
}
