// Variable cells of script objects. Main thread only, so no lock: the
// collector's worker gathers the cells it frees on its deferral record and
// the main thread splices them onto the recycle list.
#include "Platform/MemoryManager/Bucket.h"
#include "Platform/MemoryManager/MemoryManager.h"

constinit CBucket<16, 1048576, 0> g_RValueCellPool;

namespace {
// Cells given back by script objects, linked through their first word.
constinit void* s_recycled = nullptr;
constinit int64_t s_recycledCount = 0;
}  // namespace

void* RValueCell_Alloc() {
  if (void* cell = s_recycled) {
    s_recycled = Bucket_NextOf(cell);
    --s_recycledCount;
    return cell;
  }
  if (!g_RValueCellPool.m_freeList) {
    CBucket_OnNewChunk();
    if (!g_RValueCellPool.AddChunk()) return nullptr;
  }
  return g_RValueCellPool.Alloc(16, false);
}

void RValueCell_Recycle(void* cell, RValueCellDeferral* deferral) {
  if (!deferral) {
    Bucket_SetNext(cell, s_recycled);
    s_recycled = cell;
    ++s_recycledCount;
    return;
  }
  Bucket_SetNext(cell, deferral->head);
  if (!deferral->head) deferral->tail = cell;
  deferral->head = cell;
  ++deferral->count;
}

void RValueCell_SpliceDeferred(RValueCellDeferral* deferral) {
  if (!deferral->head) return;
  Bucket_SetNext(deferral->tail, s_recycled);
  s_recycled = deferral->head;
  s_recycledCount += deferral->count;
  *deferral = RValueCellDeferral{};
}

int64_t RValueCells_GetFreeBytes() {
  return (static_cast<int64_t>(g_RValueCellPool.m_freeCount) + s_recycledCount) * 16;
}
