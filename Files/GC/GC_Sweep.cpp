// After marking: the dispose pass, the sweep of the cycle's range, and the
// promotion and compaction of the larger collections.
#include <bit>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC_State.h"

namespace {
// An unmarked object of the range that this cycle may free. Objects made
// during the cycle carry its stamp and are never taken, whatever their index.
QZObjectBase* Candidate(int32_t index, int generation) {
  QZObjectBase* object = g_GCTable.objects[index];
  if (!object || object->m_generation > generation || object->m_creationStamp == g_GC.markStamp) return nullptr;
  return object;
}

// The main thread's part of freeing an object the worker finishes.
void PrepareForDeferredFree(QZObjectBase* object) {
  object->PreFree();
  object->m_className = nullptr;
  object->m_prototype = nullptr;
  object->m_flags = OBJECT_FLAG_EXTENSIBLE;
  GCObjectTable_Remove(object);
}

// Values release the arrays they hold (a reference count lives in the
// array), so no array may be deleted while a value this sweep frees may
// still hold it. Freeing on the main thread, arrays too go through the
// deferral record, and the flush at the end of the sweep deletes them after
// every value has let go; the record is the main thread's while no worker
// batch is out.
void FreeOnMainThread(QZObjectBase* object) {
  if (object->m_objectKind != OBJECT_KIND_ARRAY) {
    GC_FreeObjectNow(object, false);
    return;
  }
  PrepareForDeferredFree(object);
  GC_FreeObjectDeferred(object, false, &g_GCWorker.record);
}

void SweepOne(QZObjectBase* object, int generation) {
  for (int g = 0; g <= generation; ++g) GC_GetGeneration(g)->Forget(object);
  if (object->m_objectKind == OBJECT_KIND_SCRIPTREF || !g_GC.workerInUse) {
    FreeOnMainThread(object);
  } else if ((object->m_flags & OBJECT_FLAG_DISPOSED) || !GC_CallDisposeHandler(object)) {
    // A disposed object has no handler left to run: asking again would run
    // a dispose method (which does not look at the flag) at every cycle and
    // never free the object.
    PrepareForDeferredFree(object);
    g_GCWorker.freeList.Push(object);
  }
}

// The bits of word w that lie inside [low, high).
uint32_t RangeMask(int32_t w, int32_t low, int32_t high) {
  int32_t first = w * 32, last = first + 32;
  uint32_t mask = ~0u;
  if (low > first) mask &= ~0u << (low - first);
  if (high < last) mask &= ~0u >> (last - high);
  return mask;
}
}  // namespace

// Word by word, as the sweep reads the bitmap: a word of marked objects is
// passed over whole.
bool GC_DisposePass(int generation) {
  bool ran = false;
  const int32_t low = g_GC.sweepLow, high = g_GC.sweepHigh;
  GC_BeginSweepLookups();
  for (int32_t w = low >> 5; low < high && w <= (high - 1) >> 5; ++w) {
    for (uint32_t clear = ~g_GC.bitmap[w] & RangeMask(w, low, high); clear; clear &= clear - 1) {
      QZObjectBase* object = Candidate(w * 32 + std::countr_zero(clear), generation);
      if (!object || (object->m_flags & OBJECT_FLAG_DISPOSED)) continue;
      ran |= GC_CallDisposeHandler(object);
    }
  }
  GC_EndSweepLookups();
  return ran;
}

void GC_Sweep(int generation) {
  GCGeneration* gen = GC_GetGeneration(generation);
  gen->m_objectsCollected = 0;
  const int32_t total = g_GCTable.count;
  int32_t seen = 0;
  const int32_t low = g_GC.sweepLow, high = g_GC.sweepHigh;
  GC_BeginSweepLookups();
  for (int32_t w = low >> 5; low < high && w <= (high - 1) >> 5 && seen < total; ++w) {
    uint32_t mask = RangeMask(w, low, high);
    seen += std::popcount(g_GC.bitmap[w] & mask);
    for (uint32_t clear = ~g_GC.bitmap[w] & mask; clear; clear &= clear - 1) {
      int32_t index = w * 32 + std::countr_zero(clear);
      if (g_GCTable.objects[index]) ++seen;
      QZObjectBase* object = Candidate(index, generation);
      if (!object) continue;
      if (object->m_tableIndex != index) {
        g_DebugConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", object->m_tableIndex, index);
        continue;
      }
      SweepOne(object, generation);
      ++gen->m_objectsCollected;
    }
  }
  GC_EndSweepLookups();
  if (!g_GC.workerInUse) GC_FlushDeferredFrees();
}

void GC_PromoteAndCompact(int generation) {
  for (int h = generation - 2; h >= 0; --h) {
    CObjectSet* set = GC_GetGeneration(h)->m_remembered;
    int32_t it = 0;
    while (auto* e = set->NextEntry(&it, nullptr)) GC_GetGeneration(h + 1)->Remember(e->key);
    set->Clear();
  }
  int32_t low = INT32_MAX, high = -1;
  for (int k = 0; k <= generation; ++k) {
    GCGeneration* g = GC_GetGeneration(k);
    if (g->m_lowestIndex < low) low = g->m_lowestIndex;
    if (g->m_highestIndex > high) high = g->m_highestIndex;
    g->ClearIndexRange();
  }
  // The ranges are kept in locals while the loop extends them.
  int32_t lowest[GC_GENERATION_COUNT], highest[GC_GENERATION_COUNT];
  for (int k = 0; k < GC_GENERATION_COUNT; ++k) {
    lowest[k] = GC_GetGeneration(k)->m_lowestIndex;
    highest[k] = GC_GetGeneration(k)->m_highestIndex;
  }
  // The slots' generations come from the table's own array: an object is
  // touched only when it moves up a generation or down the table, and one
  // that moves up has that line of its header asked for a few slots ahead.
  QZObjectBase** table = g_GCTable.objects;
  int8_t* generations = g_GCTable.generations;
  int32_t cursor = low;
  constexpr int32_t kAhead = 16;
  for (int32_t i = low; i <= high; ++i) {
    if (i + kAhead <= high && table[i + kAhead] && generations[i + kAhead] < generation - 1)
      __builtin_prefetch(&table[i + kAhead]->m_generation, 1, 3);
    QZObjectBase* object = table[i];
    if (!object) continue;
    int g = generations[i];
    if (g < generation - 1) {
      object->m_generation = ++g;
      generations[i] = static_cast<int8_t>(g);
    }
    while (cursor < i && table[cursor]) ++cursor;
    int32_t at = i;
    if (cursor < i) {
      table[cursor] = object;
      generations[cursor] = static_cast<int8_t>(g);
      table[i] = nullptr;
      object->m_tableIndex = at = cursor;
    }
    if (at < lowest[g]) lowest[g] = at;
    if (at > highest[g]) highest[g] = at;
  }
  for (int k = 0; k < GC_GENERATION_COUNT; ++k) {
    GC_GetGeneration(k)->m_lowestIndex = lowest[k];
    GC_GetGeneration(k)->m_highestIndex = highest[k];
  }
  g_GCTable.freeCount = 0;
}
