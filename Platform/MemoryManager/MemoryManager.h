// The runner's allocator. Every runner allocation goes through here, tagged
// with the caller's source file and line (accepted, not kept). Small requests
// come from size-class pools; the rest come from the C heap behind a 32-byte
// header whose guard words let Free and Realloc recognise our blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the header in front of every heap block.
inline constexpr uint32_t MM_HEADER_SIZE = 32;
inline constexpr uint32_t MM_GUARD_0 = 0xDEADC0DE;
inline constexpr uint32_t MM_GUARD_1 = 0xBAADB00B;
inline constexpr uint32_t MM_ALIGN_MARKER = 0x1234ABCD;

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool zero);
void MemoryManager_Free(void* block);
void MemoryManager_FreeAlias(void* block);
void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line);
// Bytes the block can hold (at least what was asked for it), 0 for null,
// -1 for a block that is none of ours.
int64_t MemoryManager_BlockSize(const void* block);
// As MemoryManager_Realloc, but the bytes past the old contents are left
// unset, and a heap block is resized by the C library in place where it can
// be (a large one has its pages remapped rather than copied).
void* MemoryManager_Resize(void* block, size_t size, const char* file, int line);
// Reallocates the block held in *field and stores the result back.
void MemoryManager_ReallocField(void** field, size_t size, const char* file, int line);
// Alignment: a power of two, at least 8. Freed with MemoryManager_Free;
// MemoryManager_Realloc moves the contents into an ordinary, unaligned block.
void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* file, int line, bool zero);
// True when the pointer is one of our heap blocks (directly or through an
// aligned marker); pool cells answer false.
bool MemoryManager_IsTracked(const void* block);

class CBucketBase;
// The allocator's pool whose chunk holds the pointer, or null.
CBucketBase* MemoryManager_FindPool(const void* block);

// Switches the pools on (except in sanitizer builds, where general
// allocations stay on the heap) and creates the lock.
void MemoryManager_Init();
// Pools on or off regardless of the build; for the pool tests. Blocks made
// while they are off stay valid. The first switch-on starts the pools empty.
void MemoryManager_EnablePools(bool on);
bool MemoryManager_PoolsEnabled();

using MemoryReportCallback = void (*)(void* user, const char* key, int64_t value);
void MemoryManager_ReportUsage(MemoryReportCallback callback, void* user);
// Bytes in use on the process heap minus the bytes lying free in the pools.
int64_t MemoryManager_MeasureUsage();
int64_t MemoryManager_GetPoolFreeBytes();
// The bytes in heap blocks (pool chunks included) now, and the most held
// at once since the last reset, over every thread: what a measurement of
// a single task's peak reads. The reset makes the peak what is held now.
int64_t MemoryManager_HeldBytes();
int64_t MemoryManager_PeakHeldBytes();
void MemoryManager_ResetPeak();

// Called with the failure text and 1 when an allocation cannot be served.
// Never called while the allocator's lock is held, so it may throw.
using MemoryFailureHandler = void (*)(const char* text, int flag);
MemoryFailureHandler MemoryManager_SetFailureHandler(MemoryFailureHandler handler);

// Reports a request of that size that another allocator could not serve
// (a block a C library frees itself) as this allocator reports its own:
// the usage line, then the failure handler with its text.
void MemoryManager_ReportFailure(size_t size);

// Where the allocator's own lines go (the usage report, a block it did not
// make): standard error until the runner's debug console installs itself.
// Null restores standard error; returns the previous hook.
using MemoryConsoleHook = void (*)(const char* text);
MemoryConsoleHook MemoryManager_SetConsoleHook(MemoryConsoleHook hook);

// Hooks that have no effect here; their callers still call them.
inline void MemoryManager_PushTag(const char*) {}
inline void MemoryManager_PopTag() {}
inline void MemoryManager_RunStartHook() {}
inline void MemoryManager_NextFrame() {}
inline void CBucket_OnNewChunk() {}
// Nothing opens a memory-trace sink, so trace events are dropped.
inline void MemoryTrace_WriteEvent(const char* /*format*/, ...) {}

// The 16-byte variable cells of script objects. Taken and given back only on
// the main thread; the collector's worker hands them back through a deferral
// record that the main thread splices onto the recycle list.
struct RValueCellDeferral {
  void* head = nullptr;
  void* tail = nullptr;
  int64_t count = 0;
};
void* RValueCell_Alloc();
void RValueCell_Recycle(void* cell, RValueCellDeferral* deferral);
void RValueCell_SpliceDeferred(RValueCellDeferral* deferral);
int64_t RValueCells_GetFreeBytes();

// Frees a block of this allocator; for std::unique_ptr over one, so that a
// block is given back however the code that holds it ends.
struct CMemoryFree {
  void operator()(void* block) const { MemoryManager_Free(block); }
};

// Tagged allocation at the call site.
#define QZ_ALLOC(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define QZ_ALLOC_NOZERO(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define QZ_REALLOC(block, size) MemoryManager_Realloc((block), (size), __FILE__, __LINE__)
#define QZ_FREE(block) MemoryManager_Free(block)
