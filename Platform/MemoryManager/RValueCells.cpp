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
// The newest chunk's cells never handed out, from s_fresh to s_freshEnd: a
// chunk is taken in address order, so a program that uses few cells
// touches few of its pages (threading every cell of a new chunk onto the
// free list wrote the whole megabyte at the first cell).
constinit unsigned char* s_fresh = nullptr;
constinit unsigned char* s_freshEnd = nullptr;
constexpr uint32_t kCellBytes = 16;

void* TakeFresh() {
  if (s_fresh == s_freshEnd) {
    CBucket_OnNewChunk();
    unsigned char* first = g_RValueCellPool.AddUnlistedChunk();
    if (!first) return nullptr;
    s_fresh = first;
    s_freshEnd = first + decltype(g_RValueCellPool)::kCellsPerChunk * kCellBytes;
  }
  void* cell = s_fresh;
  s_fresh += kCellBytes;
  return cell;
}
}  // namespace

void* RValueCell_Alloc() {
  if (void* cell = s_recycled) {
    s_recycled = Bucket_NextOf(cell);
    --s_recycledCount;
    return cell;
  }
  if (g_RValueCellPool.m_freeList) return g_RValueCellPool.Alloc(kCellBytes, false);
  return TakeFresh();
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
  const int64_t listed = static_cast<int64_t>(g_RValueCellPool.m_freeCount) + s_recycledCount;
  return listed * kCellBytes + (s_freshEnd - s_fresh);
}
