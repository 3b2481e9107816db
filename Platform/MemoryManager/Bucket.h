// Fixed-size cell pools. A pool grows by chunks that it never gives back;
// each chunk is a memory-manager heap block:
//
//   word 0   next chunk of the pool
//   word 1   owning pool (pools of the allocator only; zero otherwise)
//   then     0x78 fill, cells aligned to their own size
//
// Flag 1 marks the allocator's own pools: their chunks are registered so that
// MemoryManager_Free can find the owner of any cell. Pools with flag 0 are
// driven directly by their users (variable cells, the bytecode machine's
// stack blocks); their cells must only go back to their own pool, which
// checks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/MemoryManager/ChunkRegistry.h"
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

 protected:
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

template <uint32_t ElementSize, uint32_t ChunkBytes, int Flag>
class CBucket final : public CBucketBase {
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
    m_usedCount = 0;
    m_freeCount = 0;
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
    Bucket_SetNext(cell, m_freeList);
    m_freeList = cell;
    ++m_freeCount;
    --m_usedCount;
    return true;
  }

  // Adds one chunk and pushes its cells, in address order, onto the free
  // list, so the highest cell is handed out first. False when the heap
  // yields no chunk.
  bool AddChunk() {
    auto* chunk = static_cast<unsigned char*>(
        MemoryManager_Alloc(kChunkSize, "Platform/MemoryManager", 1667, true));
    if (!chunk) return false;
    if constexpr (Flag != 0) {
      if (!ChunkRegistry_Add(chunk, chunk + kChunkSize - 1)) {
        MemoryManager_Free(chunk);
        return false;
      }
    }
    std::memset(chunk + kHeaderBytes, kFill, kChunkSize - kHeaderBytes);
    void* owner = Flag != 0 ? static_cast<CBucketBase*>(this) : nullptr;
    std::memcpy(chunk + sizeof(void*), &owner, sizeof owner);
    Bucket_SetNext(chunk, m_chunks);
    m_chunks = chunk;

    unsigned char* cell = FirstCell(chunk);
    for (uint32_t i = 0; i < kCellsPerChunk; ++i, cell += ElementSize) {
      Bucket_SetNext(cell, m_freeList);
      m_freeList = cell;
    }
    m_freeCount += static_cast<int32_t>(kCellsPerChunk);
    return true;
  }

  // Takes the head of the free list (adding a chunk when it is empty); with
  // zero set its first size bytes are cleared. Null when no chunk could be made.
  void* Alloc(uint32_t size, bool zero) {
    if (!m_freeList && !AddChunk()) return nullptr;
    void* cell = m_freeList;
    m_freeList = Bucket_NextOf(cell);
    ++m_usedCount;
    --m_freeCount;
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
