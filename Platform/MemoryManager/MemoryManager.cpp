// Temporary heap-only allocator: every block carries the header. The pools
// replace this.
#include "Platform/MemoryManager/MemoryManager.h"

#include <cstdlib>
#include <cstring>

namespace {
uint32_t* HeaderOf(void* p) { return reinterpret_cast<uint32_t*>(static_cast<char*>(p) - MM_HEADER_SIZE); }
}

void* MemoryManager_Alloc(size_t size, const char*, int, bool zero) {
  if (size == 0) return nullptr;
  char* raw = static_cast<char*>(std::malloc(size + MM_HEADER_SIZE));
  if (!raw) return nullptr;
  auto* h = reinterpret_cast<uint32_t*>(raw);
  h[0] = 0;
  h[1] = static_cast<uint32_t>(size);
  h[2] = MM_GUARD_0;
  h[3] = MM_GUARD_1;
  if (zero) std::memset(raw + MM_HEADER_SIZE, 0, size);
  return raw + MM_HEADER_SIZE;
}

void MemoryManager_Free(void* block) {
  if (!block) return;
  std::free(HeaderOf(block));
}
void MemoryManager_FreeAlias(void* block) { MemoryManager_Free(block); }

void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line) {
  if (!block) return MemoryManager_Alloc(size, file, line, true);
  uint32_t old = HeaderOf(block)[1];
  if (old == size) return block;
  if (size == 0) { MemoryManager_Free(block); return nullptr; }
  void* n = MemoryManager_Alloc(size, file, line, true);
  if (n) std::memcpy(n, block, old < size ? old : size);
  MemoryManager_Free(block);
  return n;
}

void MemoryManager_ReallocField(void** field, size_t size, const char* file, int line) {
  *field = MemoryManager_Realloc(*field, size, file, line);
}
void* MemoryManager_AllocAligned(size_t, size_t, const char*, int, bool) { return nullptr; }
bool MemoryManager_IsTracked(const void* block) { return block != nullptr; }
void MemoryManager_Init() {}
void MemoryManager_EnablePools(bool) {}
bool MemoryManager_PoolsEnabled() { return false; }
void MemoryManager_ReportUsage(MemoryReportCallback, void*) {}
int64_t MemoryManager_MeasureUsage() { return 0; }
int64_t MemoryManager_GetPoolFreeBytes() { return 0; }
MemoryFailureHandler MemoryManager_SetFailureHandler(MemoryFailureHandler) { return nullptr; }
void* RValueCell_Alloc() { return MemoryManager_Alloc(16, __FILE__, __LINE__, true); }
void RValueCell_Recycle(void* cell, RValueCellDeferral*) { MemoryManager_Free(cell); }
void RValueCell_SpliceDeferred(RValueCellDeferral*) {}
int64_t RValueCells_GetFreeBytes() { return 0; }
