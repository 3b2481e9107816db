// Fixed-size cell pools. A pool grows by chunks that it never gives back;
// each chunk is a memory-manager heap block:
//
//   word 0   next chunk of the pool
//   word 1   owning pool (pools of the allocator only; zero otherwise)
//   then     cells aligned to their own size (0x78 fill in pools of flag 0,
//            but for a chunk whose cells its user hands out itself: as the
//            heap gave it)
//
// Flag 1 marks the allocator's own pools: their chunks are registered so that
// MemoryManager_Free can find the owner of any cell. Pools with flag 0 are
// driven directly by their users (variable cells, the bytecode machine's
// stack blocks); their cells must only go back to their own pool, which
// checks them. A new chunk of flag 0 has every cell on the free list; one
// of flag 1 hands its cells out from the top as they are asked for.
//
// A pool is taken from by one thread at a time: the main thread's pools
// without a lock, the pools of the other threads under the allocator's.
// Cells that another thread gives back wait on the pool's remote list,
// which the taking thread empties into its free list when that runs dry.
// The counts are written by the taking thread only and may be read by any.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/MemoryManager/ChunkRegistry.h"
#include "Platform/MemoryManager/HeapBlock.h"
#include "Platform/MemoryManager/MemoryManager.h"

class CBucketBase {
 public:
  constexpr CBucketBase() = default;

  // Forgets every chunk and cell: chunk list, free list and counts to empty.
  virtual void Reset() = 0;
  // Stops the process when a free-list cell lies outside the pool's chunks.
  virtual void CheckFreeList() = 0;
  virtual uint32_t GetSize() = 0;
  // Gives one cell back; false (nothing changed) when the pool refuses it.
  virtual bool Free(void* cell) = 0;

  void* m_chunks = nullptr;    // most recent chunk; chunks linked through word 0
  void* m_freeList = nullptr;  // first free cell; cells linked through word 0
  int32_t m_usedCount = 0;     // cells handed out and not given back
  int32_t m_freeCount = 0;     // cells on the free list
  // Cells given back by other threads, linked through word 0; reached
  // through Remote() only.
  void* m_remoteFrees = nullptr;

  // The counts as another thread may read them.
  int32_t FreeCountNow() const {
    return std::atomic_ref<const int32_t>(m_freeCount).load(std::memory_order_relaxed);
  }

 protected:
  std::atomic_ref<void*> Remote() { return std::atomic_ref<void*>(m_remoteFrees); }
  void AddToCounts(int32_t used, int32_t free) {
    std::atomic_ref<int32_t> u(m_usedCount), f(m_freeCount);
    u.store(u.load(std::memory_order_relaxed) + used, std::memory_order_relaxed);
    f.store(f.load(std::memory_order_relaxed) + free, std::memory_order_relaxed);
  }

  // Pools live for the whole process; nothing deletes them.
  ~CBucketBase() = default;
};

// Set to 1 when a pool finds its free list corrupted, just before the
// process stops.
extern volatile int g_BucketCorrupted;
[[noreturn]] void CBucket_ReportCorruption();

inline void* Bucket_NextOf(const void* cell) {
  void* next;
  std::memcpy(&next, cell, sizeof next);
  return next;
}
inline void Bucket_SetNext(void* cell, void* next) { std::memcpy(cell, &next, sizeof next); }

// The part of CBucket that does not depend on the cell size.
class CBucketCells : public CBucketBase {
 public:
  // Gives one cell back on the thread that takes from the pool.
  void PushFree(void* cell) {
    Bucket_SetNext(cell, m_freeList);
    m_freeList = cell;
    AddToCounts(-1, 1);
  }
  // Gives one cell back from any other thread.
  void PushRemote(void* cell) {
    std::atomic_ref<void*> remote = Remote();
    void* head = remote.load(std::memory_order_relaxed);
    do {
      Bucket_SetNext(cell, head);
    } while (!remote.compare_exchange_weak(head, cell, std::memory_order_release, std::memory_order_relaxed));
  }
  // Moves the remote list in front of the free list; false when it was empty.
  bool TakeRemote() {
    std::atomic_ref<void*> remote = Remote();
    if (!remote.load(std::memory_order_relaxed)) return false;
    void* head = remote.exchange(nullptr, std::memory_order_acquire);
    if (!head) return false;
    int32_t n = 1;
    void* tail = head;
    for (void* next; (next = Bucket_NextOf(tail)) != nullptr; tail = next) ++n;
    Bucket_SetNext(tail, m_freeList);
    m_freeList = head;
    AddToCounts(-n, n);
    return true;
  }

 protected:
  constexpr CBucketCells() = default;
  ~CBucketCells() = default;
};

template <uint32_t ElementSize, uint32_t ChunkBytes, int Flag>
class CBucket final : public CBucketCells {
  static_assert((ElementSize & (ElementSize - 1)) == 0 && ElementSize >= sizeof(void*),
                "cells hold a link and are aligned to their size");

 public:
  static constexpr uint32_t kHeaderBytes = 2 * sizeof(void*);
  static constexpr uint32_t kChunkSize = ChunkBytes + ElementSize + kHeaderBytes;
  static constexpr uint32_t kCellsPerChunk = ChunkBytes / ElementSize - 1;
  static constexpr uint32_t kFill = 0x78;

  constexpr CBucket() = default;

  void Reset() override {
    m_chunks = nullptr;
    m_freeList = nullptr;
    m_untouchedLow = m_untouchedEnd = nullptr;
    m_usedCount = 0;
    m_freeCount = 0;
    Remote().store(nullptr, std::memory_order_relaxed);
  }

  void CheckFreeList() override {
    for (void* cell = m_freeList; cell; cell = Bucket_NextOf(cell))
      if (!Owns(cell)) CBucket_ReportCorruption();
  }

  uint32_t GetSize() override { return ElementSize; }

  bool Free(void* cell) override {
    if constexpr (Flag == 0) {
      if (!Owns(cell)) return false;
    }
    PushFree(cell);
    return true;
  }

  // Adds one chunk and pushes its cells, in address order, onto the free
  // list, so the highest cell is handed out first. False when the heap
  // yields no chunk. Every byte of the chunk is written here, so it is
  // taken without a zero fill; the allocator's own chunks come straight
  // from the heap, their failure being the request's to report. Those are
  // neither filled nor linked: their cells are handed out from the top down
  // as they are first asked for, so a chunk's pages are touched only as
  // far as its cells are used (a process's first chunks of every size
  // would otherwise be written whole at once).
  bool AddChunk() {
    auto* chunk = static_cast<unsigned char*>(
        Flag != 0 ? HeapBlock_Alloc(kChunkSize, false)
                  : MemoryManager_Alloc(kChunkSize, "Platform/MemoryManager", 1667, false));
    if (!chunk) return false;
    if constexpr (Flag == 0) std::memset(chunk + kHeaderBytes, kFill, kChunkSize - kHeaderBytes);
    void* owner = Flag != 0 ? static_cast<CBucketBase*>(this) : nullptr;
    std::memcpy(chunk + sizeof(void*), &owner, sizeof owner);
    if constexpr (Flag != 0) {
      if (!ChunkRegistry_Add(chunk, chunk + kChunkSize - 1)) {
        HeapBlock_Free(chunk);
        return false;
      }
    }
    Bucket_SetNext(chunk, m_chunks);
    m_chunks = chunk;

    unsigned char* cell = FirstCell(chunk);
    AddToCounts(0, static_cast<int32_t>(kCellsPerChunk));
    if constexpr (Flag != 0) {
      m_untouchedLow = cell;
      m_untouchedEnd = cell + size_t(kCellsPerChunk) * ElementSize;
      return true;
    }
    for (uint32_t i = 0; i < kCellsPerChunk; ++i, cell += ElementSize) {
      Bucket_SetNext(cell, m_freeList);
      m_freeList = cell;
    }
    return true;
  }

  // Adds one chunk whose cells the caller hands out itself, in address
  // order from the answer (kCellsPerChunk of them), writing nothing first:
  // a page of the chunk is touched when its first cell is used. Its cells
  // are neither on the free list nor in the counts. Null when the heap
  // yields no chunk.
  unsigned char* AddUnlistedChunk() {
    static_assert(Flag == 0, "the allocator's own pools hand out cells from their free lists");
    auto* chunk = static_cast<unsigned char*>(MemoryManager_Alloc(kChunkSize, "Platform/MemoryManager", 1667, false));
    if (!chunk) return nullptr;
    Bucket_SetNext(chunk, m_chunks);
    void* owner = nullptr;
    std::memcpy(chunk + sizeof(void*), &owner, sizeof owner);
    m_chunks = chunk;
    return FirstCell(chunk);
  }

  // Takes the head of the free list (the cells other threads gave back,
  // else the newest chunk's highest untouched cell, else a new chunk's,
  // when it is empty); with zero set its first size bytes are cleared.
  // Null when no chunk could be made.
  void* Alloc(uint32_t size, bool zero) {
    void* cell = m_freeList;
    if (cell || TakeRemote()) {
      cell = m_freeList;
      m_freeList = Bucket_NextOf(cell);
    } else if (m_untouchedEnd != m_untouchedLow || AddChunk()) {
      if (m_untouchedEnd == m_untouchedLow) {
        // A pool driven directly: the new chunk's cells are on the free list.
        cell = m_freeList;
        m_freeList = Bucket_NextOf(cell);
      } else {
        m_untouchedEnd -= ElementSize;
        cell = m_untouchedEnd;
      }
    } else {
      return nullptr;
    }
    AddToCounts(1, -1);
    if (zero) std::memset(cell, 0, size);
    return cell;
  }

  // True when the cell lies in one of this pool's chunks.
  bool Owns(const void* cell) const {
    auto p = reinterpret_cast<uintptr_t>(cell);
    for (void* chunk = m_chunks; chunk; chunk = Bucket_NextOf(chunk)) {
      auto start = reinterpret_cast<uintptr_t>(chunk) + kHeaderBytes;
      if (p >= start && p < start + ChunkBytes) return true;
    }
    return false;
  }

  // The cells of the newest chunk not yet handed out, [low, end): the
  // allocator's pools only (empty for the others).
  unsigned char* m_untouchedLow = nullptr;
  unsigned char* m_untouchedEnd = nullptr;

  static unsigned char* FirstCell(unsigned char* chunk) {
    auto at = reinterpret_cast<uintptr_t>(chunk) + kHeaderBytes + ElementSize;
    at = (at + ElementSize - 1) & ~static_cast<uintptr_t>(ElementSize - 1);
    return reinterpret_cast<unsigned char*>(at);
  }
};

// The two pools that their users drive directly, on the main thread only.
// Variable cells of script objects (see RValueCell_Alloc).
extern CBucket<16, 1048576, 0> g_RValueCellPool;
// Stack blocks of the bytecode machine: it calls AddChunk when the free list
// is empty, takes cells off the free list itself and gives them back with Free.
extern CBucket<32768, 1048576, 0> g_VMStackPool;
