// The allocator: eight size-class pools in front of the process heap, one
// recursive lock around every entry point. Everything here must work from
// static initialisers before main, so all state is constant-initialised and
// the lock is made on first use.
#include "Platform/MemoryManager/MemoryManager.h"

#include <malloc.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/Bucket.h"
#include "Platform/MemoryManager/ChunkRegistry.h"
#include "Platform/MemoryManager/HeapBlock.h"
#include "Platform/MemoryManager/Sanitizers.h"

#if defined(QZ_ASAN) || defined(QZ_TSAN_ON)
// From the sanitizer's runtime (the compiler ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define QZ_SANITIZER_HEAP 1
#endif

namespace {
constinit CBucket<8, 131072, 1> s_pool8;
constinit CBucket<16, 262144, 1> s_pool16;
constinit CBucket<32, 262144, 1> s_pool32;
constinit CBucket<64, 524288, 1> s_pool64;
constinit CBucket<128, 524288, 1> s_pool128;
constinit CBucket<256, 1048576, 1> s_pool256;
constinit CBucket<512, 2097152, 1> s_pool512;
constinit CBucket<16384, 262144, 1> s_pool16384;

CBucketBase* const kPools[] = {&s_pool8,   &s_pool16,  &s_pool32,  &s_pool64,
                               &s_pool128, &s_pool256, &s_pool512, &s_pool16384};

constinit std::atomic<bool> s_poolsOn{false};
constinit bool s_poolsMade = false;
constinit std::atomic<MemoryFailureHandler> s_failureHandler{nullptr};

void WriteToStandardError(const char* text) { std::fputs(text, stderr); }
constinit std::atomic<MemoryConsoleHook> s_consoleHook{&WriteToStandardError};

__attribute__((format(printf, 1, 2))) void ConsoleLine(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  s_consoleHook.load()(text);
}
// How deep this thread is inside the allocator's lock.
thread_local constinit int t_lockDepth = 0;

// Made by whichever entry point comes first and never destroyed, so it works
// before main and after the static destructors.
Mutex& AllocatorMutex() {
  alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
  static Mutex* const mutex = new (storage) Mutex("MemoryManagerMutex");
  return *mutex;
}

class AllocatorLock {
 public:
  AllocatorLock() {
    AllocatorMutex().Lock();
    ++t_lockDepth;
  }
  ~AllocatorLock() {
    --t_lockDepth;
    AllocatorMutex().Unlock();
  }
  AllocatorLock(const AllocatorLock&) = delete;
  AllocatorLock& operator=(const AllocatorLock&) = delete;
};

// A cell of the pool that serves the size, or null when no pool serves it
// (or the pool could get no chunk).
void* TakeCell(size_t size, bool zero) {
  auto n = static_cast<uint32_t>(size);
  if (n <= 8) return s_pool8.Alloc(n, zero);
  if (n <= 16) return s_pool16.Alloc(n, zero);
  if (n <= 32) return s_pool32.Alloc(n, zero);
  if (n <= 64) return s_pool64.Alloc(n, zero);
  if (n <= 128) return s_pool128.Alloc(n, zero);
  if (n <= 256) return s_pool256.Alloc(n, zero);
  if (n <= 512) return s_pool512.Alloc(n, zero);
  if (n == 16384) return s_pool16384.Alloc(n, zero);
  return nullptr;
}

void* AllocLocked(size_t size, bool zero) {
  if (size > UINT32_MAX - MM_HEADER_SIZE) return nullptr;
  if (s_poolsOn.load(std::memory_order_relaxed)) {
    if (void* cell = TakeCell(size, zero)) return cell;
  }
  return HeapBlock_Alloc(size, zero);
}

void FreeLocked(void* block) {
  if (CBucketBase* pool = ChunkRegistry_FindPool(block)) {
    if (pool->Free(block)) return;
  }
  if (HeapBlock_Has(block)) {
    HeapBlock_Free(block);
  } else if (void* base = AlignedBlock_Base(block)) {
    HeapBlock_Free(base);
  } else {
    std::free(block);
  }
}

// Bytes a block can hold, or -1 when it is none of ours.
int64_t CapacityLocked(const void* block) {
  if (CBucketBase* pool = ChunkRegistry_FindPool(block)) return pool->GetSize();
  if (HeapBlock_Has(block)) return HeapBlock_Size(block);
  if (const void* base = AlignedBlock_Base(block))
    return HeapBlock_Size(base) - (static_cast<const char*>(block) - static_cast<const char*>(base));
  return -1;
}

// Bytes the process heap has handed out and not taken back. Under a
// sanitizer its own allocator stands in for the C library's.
int64_t HeapBytesInUse() {
#ifdef QZ_SANITIZER_HEAP
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
#endif
}

// Runs once the lock is free: the handler may throw. A request nested inside
// another one of this thread (a pool's chunk) leaves the report to the outer
// request.
void ReportFailure(size_t size) {
  if (t_lockDepth > 0) return;
  MemoryFailureHandler handler = s_failureHandler.load();
  if (!handler) return;
  MemoryManager_ReportUsage(nullptr, nullptr);
  char text[1024];
  std::snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %llu bytes\n",
                static_cast<unsigned long long>(size));
  handler(text, 1);
}
}  // namespace

void* MemoryManager_Alloc(size_t size, const char* /*file*/, int /*line*/, bool zero) {
  if (size == 0) return nullptr;
  void* block;
  {
    AllocatorLock lock;
    block = AllocLocked(size, zero);
  }
  if (!block) ReportFailure(size);
  return block;
}

void MemoryManager_Free(void* block) {
  if (!block) return;
  AllocatorLock lock;
  FreeLocked(block);
}

void MemoryManager_FreeAlias(void* block) { MemoryManager_Free(block); }

void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line) {
  if (!block) return MemoryManager_Alloc(size, file, line, true);
  void* grown;
  {
    AllocatorLock lock;
    int64_t capacity = CapacityLocked(block);
    if (capacity < 0) {
      ConsoleLine("Why are we reallocing a block that we didn't alloc?!\n");
      std::abort();
    }
    if (static_cast<uint64_t>(capacity) == size) return block;
    if (size == 0) {
      FreeLocked(block);
      return nullptr;
    }
    grown = AllocLocked(size, true);
    // A failed request keeps the old block: the caller still owns it.
    if (grown) {
      std::memcpy(grown, block, static_cast<uint64_t>(capacity) < size ? static_cast<size_t>(capacity) : size);
      FreeLocked(block);
    }
  }
  if (!grown) ReportFailure(size);
  return grown;
}

void MemoryManager_ReallocField(void** field, size_t size, const char* file, int line) {
  *field = MemoryManager_Realloc(*field, size, file, line);
}

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* /*file*/, int /*line*/, bool zero) {
  if (size == 0) return nullptr;
  size_t total = size + alignment - 1;
  void* aligned = nullptr;
  {
    AllocatorLock lock;
    if (total >= size) {
      if (void* block = AllocLocked(total, false)) aligned = AlignedBlock_Place(block, alignment);
    }
  }
  if (!aligned) {
    ReportFailure(total >= size ? total : size);
    return nullptr;
  }
  if (zero) std::memset(aligned, 0, size);
  return aligned;
}

bool MemoryManager_IsTracked(const void* block) {
  if (!block) return false;
  AllocatorLock lock;
  if (ChunkRegistry_FindPool(block)) return false;
  return HeapBlock_Has(block) || AlignedBlock_Base(block) != nullptr;
}

CBucketBase* MemoryManager_FindPool(const void* block) {
  if (!block) return nullptr;
  AllocatorLock lock;
  return ChunkRegistry_FindPool(block);
}

void MemoryManager_Init() {
  AllocatorMutex();
#ifndef QZ_SANITIZER_BUILD
  MemoryManager_EnablePools(true);
#endif
}

void MemoryManager_EnablePools(bool on) {
  AllocatorLock lock;
  if (on && !s_poolsMade) {
    for (CBucketBase* pool : kPools) pool->Reset();
    s_poolsMade = true;
  }
  s_poolsOn.store(on, std::memory_order_relaxed);
}

bool MemoryManager_PoolsEnabled() { return s_poolsOn.load(std::memory_order_relaxed); }

void MemoryManager_ReportUsage(MemoryReportCallback callback, void* user) {
  AllocatorLock lock;
  int64_t total = MemoryManager_MeasureUsage();
  if (callback) callback(user, "totalUsed", total);
  ConsoleLine("Total memory used = %lld(0x%08llx) bytes\n", static_cast<long long>(total),
              static_cast<unsigned long long>(total));
}

int64_t MemoryManager_MeasureUsage() {
  return HeapBytesInUse() - MemoryManager_GetPoolFreeBytes() - RValueCells_GetFreeBytes();
}

int64_t MemoryManager_GetPoolFreeBytes() {
  AllocatorLock lock;
  int64_t bytes = 0;
  for (CBucketBase* pool : kPools) bytes += static_cast<int64_t>(pool->m_freeCount) * pool->GetSize();
  bytes += static_cast<int64_t>(g_VMStackPool.m_freeCount) * g_VMStackPool.GetSize();
  return bytes;
}

MemoryFailureHandler MemoryManager_SetFailureHandler(MemoryFailureHandler handler) {
  return s_failureHandler.exchange(handler);
}

MemoryConsoleHook MemoryManager_SetConsoleHook(MemoryConsoleHook hook) {
  return s_consoleHook.exchange(hook ? hook : &WriteToStandardError);
}
