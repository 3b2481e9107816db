// The allocator: eight size-class pools in front of the process heap. The
// main thread, where scripts run and nearly every request comes from, has
// pools of its own and takes and gives back its cells without any lock;
// every other thread shares a second set of pools under the one recursive
// lock that also guards the heap blocks. A cell freed on a thread that does
// not own its pool goes to that pool's remote list (see Bucket.h).
// Everything here must work from static initialisers before main, so all
// state is constant-initialised and the lock is made on first use.
#include "Platform/MemoryManager/MemoryManager.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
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
// The eight pools of MemoryManager_Alloc, by size class.
struct CPoolSet {
  CBucket<8, 131072, 1> pool8;
  CBucket<16, 262144, 1> pool16;
  CBucket<32, 262144, 1> pool32;
  CBucket<64, 524288, 1> pool64;
  CBucket<128, 524288, 1> pool128;
  CBucket<256, 1048576, 1> pool256;
  CBucket<512, 2097152, 1> pool512;
  CBucket<16384, 262144, 1> pool16384;

  // A cell of the pool that serves the size, or null when no pool serves
  // it (or the pool could get no chunk).
  void* Take(size_t size, bool zero) {
    auto n = static_cast<uint32_t>(size);
    if (n <= 64) {
      if (n <= 8) return pool8.Alloc(n, zero);
      if (n <= 16) return pool16.Alloc(n, zero);
      if (n <= 32) return pool32.Alloc(n, zero);
      return pool64.Alloc(n, zero);
    }
    if (n <= 128) return pool128.Alloc(n, zero);
    if (n <= 256) return pool256.Alloc(n, zero);
    if (n <= 512) return pool512.Alloc(n, zero);
    if (n == 16384) return pool16384.Alloc(n, zero);
    return nullptr;
  }

  bool Holds(const CBucketBase* pool) const {
    const void* at = pool;
    return at >= static_cast<const void*>(this) && at < static_cast<const void*>(this + 1);
  }

  template <typename Visit>
  void ForEach(Visit visit) {
    for (CBucketBase* pool : {static_cast<CBucketBase*>(&pool8), static_cast<CBucketBase*>(&pool16),
                              static_cast<CBucketBase*>(&pool32), static_cast<CBucketBase*>(&pool64),
                              static_cast<CBucketBase*>(&pool128), static_cast<CBucketBase*>(&pool256),
                              static_cast<CBucketBase*>(&pool512), static_cast<CBucketBase*>(&pool16384)})
      visit(pool);
  }
};

constinit CPoolSet s_mainPools;    // the main thread's, no lock
constinit CPoolSet s_sharedPools;  // every other thread's, under the lock

// The allocator's per-thread state is read on every request. In the shared
// library build the default model reaches it through a call into the
// dynamic loader (__tls_get_addr, a tenth of a struct's allocation); the
// library is loaded with the program, never opened later, so its variables
// can sit in the static block and be read at a fixed offset.
#define QZ_ALLOCATOR_TLS __attribute__((tls_model("initial-exec")))

// Whether this thread is the process's first one: 0 not asked yet, 1 yes, 2 no.
QZ_ALLOCATOR_TLS thread_local constinit int8_t t_mainThread = 0;
bool OnMainThread() {
  if (t_mainThread == 0) t_mainThread = gettid() == getpid() ? 1 : 2;
  return t_mainThread == 1;
}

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
QZ_ALLOCATOR_TLS thread_local constinit int t_lockDepth = 0;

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

// A pool cell for the size, or null when no pool serves it. Pool sizes
// are 16,384 bytes at most.
void* TakeCell(size_t size, bool zero) {
  if (size > 16384 || !s_poolsOn.load(std::memory_order_relaxed)) return nullptr;
  if (OnMainThread()) return s_mainPools.Take(size, zero);
  AllocatorLock lock;
  return s_sharedPools.Take(size, zero);
}

// A pool cell or a heap block, or null; nothing is reported.
void* AllocBlock(size_t size, bool zero) {
  if (size > UINT32_MAX - MM_HEADER_SIZE) return nullptr;
  if (void* cell = TakeCell(size, zero)) return cell;
  AllocatorLock lock;
  return HeapBlock_Alloc(size, zero);
}

void FreeBlock(void* block) {
  if (CBucketBase* pool = ChunkRegistry_FindPool(block)) {
    auto* cells = static_cast<CBucketCells*>(pool);
    if (s_mainPools.Holds(pool)) {
      if (OnMainThread()) cells->PushFree(block);
      else cells->PushRemote(block);
      return;
    }
    AllocatorLock lock;
    if (pool->Free(block)) return;
  }
  AllocatorLock lock;
  if (HeapBlock_Has(block)) {
    HeapBlock_Free(block);
  } else if (void* base = AlignedBlock_Base(block)) {
    HeapBlock_Free(base);
  } else {
    std::free(block);
  }
}

// Bytes a block can hold, or -1 when it is none of ours.
int64_t Capacity(const void* block) {
  if (CBucketBase* pool = ChunkRegistry_FindPool(block)) return pool->GetSize();
  AllocatorLock lock;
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

// Whether this thread is inside the failure handler.
QZ_ALLOCATOR_TLS thread_local constinit bool t_reporting = false;

// Runs once the lock is free: the handler may throw. A request nested inside
// another one of this thread (a pool's chunk) leaves the report to the outer
// request; so does one the handler itself makes (its report's text) when
// memory has run out: reported again, it would fail again without end.
void ReportFailure(size_t size) {
  if (t_lockDepth > 0 || t_reporting) return;
  MemoryFailureHandler handler = s_failureHandler.load();
  if (!handler) return;
  struct CReporting {
    CReporting() { t_reporting = true; }
    ~CReporting() { t_reporting = false; }
  } reporting;
  MemoryManager_ReportUsage(nullptr, nullptr);
  char text[1024];
  std::snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %llu bytes\n",
                static_cast<unsigned long long>(size));
  handler(text, 1);
}
}  // namespace

void MemoryManager_ReportFailure(size_t size) { ReportFailure(size); }

void* MemoryManager_Alloc(size_t size, const char* /*file*/, int /*line*/, bool zero) {
  if (size == 0) return nullptr;
  void* block = AllocBlock(size, zero);
  if (!block) ReportFailure(size);
  return block;
}

void MemoryManager_Free(void* block) {
  if (block) FreeBlock(block);
}

void MemoryManager_FreeAlias(void* block) { MemoryManager_Free(block); }

// The new block is zero-filled only past the bytes copied into it.
void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line) {
  if (!block) return MemoryManager_Alloc(size, file, line, true);
  int64_t capacity = Capacity(block);
  if (capacity < 0) {
    ConsoleLine("Why are we reallocing a block that we didn't alloc?!\n");
    std::abort();
  }
  if (static_cast<uint64_t>(capacity) == size) return block;
  if (size == 0) {
    FreeBlock(block);
    return nullptr;
  }
  void* grown = AllocBlock(size, false);
  // A failed request keeps the old block: the caller still owns it.
  if (!grown) {
    ReportFailure(size);
    return nullptr;
  }
  const size_t kept = static_cast<uint64_t>(capacity) < size ? static_cast<size_t>(capacity) : size;
  std::memcpy(grown, block, kept);
  std::memset(static_cast<char*>(grown) + kept, 0, size - kept);
  FreeBlock(block);
  return grown;
}

int64_t MemoryManager_BlockSize(const void* block) { return block ? Capacity(block) : 0; }

void* MemoryManager_Resize(void* block, size_t size, const char* file, int line) {
  if (!block) return MemoryManager_Alloc(size, file, line, false);
  if (size == 0) {
    FreeBlock(block);
    return nullptr;
  }
  const int64_t capacity = Capacity(block);
  if (capacity < 0) {
    ConsoleLine("Why are we reallocing a block that we didn't alloc?!\n");
    std::abort();
  }
  if (static_cast<uint64_t>(capacity) == size) return block;
  if (!ChunkRegistry_FindPool(block) && size <= UINT32_MAX - MM_HEADER_SIZE) {
    void* resized = nullptr;
    bool heap = false;
    {
      AllocatorLock lock;
      heap = HeapBlock_Has(block);
      if (heap) resized = HeapBlock_Resize(block, size);
    }
    if (heap) {
      if (!resized) ReportFailure(size);
      return resized;
    }
  }
  // A pool cell or an aligned block: its contents move to a new block.
  void* grown = AllocBlock(size, false);
  if (!grown) {
    ReportFailure(size);
    return nullptr;
  }
  std::memcpy(grown, block, static_cast<uint64_t>(capacity) < size ? static_cast<size_t>(capacity) : size);
  FreeBlock(block);
  return grown;
}

void MemoryManager_ReallocField(void** field, size_t size, const char* file, int line) {
  *field = MemoryManager_Realloc(*field, size, file, line);
}

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* /*file*/, int /*line*/, bool zero) {
  if (size == 0) return nullptr;
  size_t total = size + alignment - 1;
  void* aligned = nullptr;
  if (total >= size) {
    if (void* block = AllocBlock(total, false)) aligned = AlignedBlock_Place(block, alignment);
  }
  if (!aligned) {
    ReportFailure(total >= size ? total : size);
    return nullptr;
  }
  if (zero) std::memset(aligned, 0, size);
  return aligned;
}

bool MemoryManager_IsTracked(const void* block) {
  if (!block || ChunkRegistry_FindPool(block)) return false;
  AllocatorLock lock;
  return HeapBlock_Has(block) || AlignedBlock_Base(block) != nullptr;
}

CBucketBase* MemoryManager_FindPool(const void* block) { return block ? ChunkRegistry_FindPool(block) : nullptr; }

void MemoryManager_Init() {
  AllocatorMutex();
#ifndef QZ_SANITIZER_BUILD
  MemoryManager_EnablePools(true);
#endif
}

void MemoryManager_EnablePools(bool on) {
  AllocatorLock lock;
  if (on && !s_poolsMade) {
    s_mainPools.ForEach([](CBucketBase* pool) { pool->Reset(); });
    s_sharedPools.ForEach([](CBucketBase* pool) { pool->Reset(); });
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

int64_t MemoryManager_HeldBytes() { return HeapBlock_HeldBytes(); }
int64_t MemoryManager_PeakHeldBytes() { return HeapBlock_PeakBytes(); }
void MemoryManager_ResetPeak() { HeapBlock_ResetPeak(); }

int64_t MemoryManager_MeasureUsage() {
  return HeapBytesInUse() - MemoryManager_GetPoolFreeBytes() - RValueCells_GetFreeBytes();
}

int64_t MemoryManager_GetPoolFreeBytes() {
  AllocatorLock lock;
  int64_t bytes = 0;
  auto add = [&bytes](CBucketBase* pool) { bytes += static_cast<int64_t>(pool->FreeCountNow()) * pool->GetSize(); };
  s_mainPools.ForEach(add);
  s_sharedPools.ForEach(add);
  add(&g_VMStackPool);
  return bytes;
}

MemoryFailureHandler MemoryManager_SetFailureHandler(MemoryFailureHandler handler) {
  return s_failureHandler.exchange(handler);
}

MemoryConsoleHook MemoryManager_SetConsoleHook(MemoryConsoleHook hook) {
  return s_consoleHook.exchange(hook ? hook : &WriteToStandardError);
}
