#include "Platform/MemoryManager/HeapBlock.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/MemoryManager/Sanitizers.h"

#if defined(QZ_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {
uint32_t WordAt(const void* block, ptrdiff_t offset) {
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(block) + offset, sizeof word);
  return word;
}
void SetWordAt(void* block, ptrdiff_t offset, uint32_t word) {
  std::memcpy(static_cast<char*>(block) + offset, &word, sizeof word);
}

// Whether the bytes before a pointer may be read at all. Foreign pointers
// from the C heap have the sanitizer's red zone there, and such a pointer is
// never ours.
bool CanReadBefore(const void* block, size_t bytes) {
#if defined(QZ_ASAN)
  return __asan_region_is_poisoned(const_cast<char*>(static_cast<const char*>(block) - bytes), bytes) == nullptr;
#else
  (void)block;
  (void)bytes;
  return true;
#endif
}

constexpr uint32_t kDistanceBit = 0x80000000u;

// Relaxed: the figures are read by whoever measures, never to order memory.
constinit std::atomic<int64_t> s_held{0};
constinit std::atomic<int64_t> s_peak{0};

void Account(int64_t delta) {
  const int64_t now = s_held.fetch_add(delta, std::memory_order_relaxed) + delta;
  int64_t peak = s_peak.load(std::memory_order_relaxed);
  while (now > peak && !s_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
}  // namespace

// A zero-filled block comes from calloc, which knows when the heap's fresh
// pages are zero already and then writes nothing.
void* HeapBlock_Alloc(size_t size, bool zero) {
  auto* raw = static_cast<char*>(zero ? std::calloc(1, size + MM_HEADER_SIZE) : std::malloc(size + MM_HEADER_SIZE));
  if (!raw) return nullptr;
  SetWordAt(raw, 0, 0);
  SetWordAt(raw, 4, static_cast<uint32_t>(size));
  SetWordAt(raw, 8, MM_GUARD_0);
  SetWordAt(raw, 12, MM_GUARD_1);
  Account(static_cast<int64_t>(size));
  return raw + MM_HEADER_SIZE;
}

bool HeapBlock_Has(const void* block) {
  return CanReadBefore(block, 24) && WordAt(block, -24) == MM_GUARD_0 && WordAt(block, -20) == MM_GUARD_1;
}

uint32_t HeapBlock_Size(const void* block) { return WordAt(block, -28); }

void* HeapBlock_Resize(void* block, size_t size) {
  const int64_t old = HeapBlock_Size(block);
  auto* raw = static_cast<char*>(std::realloc(static_cast<char*>(block) - MM_HEADER_SIZE, size + MM_HEADER_SIZE));
  if (!raw) return nullptr;
  SetWordAt(raw, 4, static_cast<uint32_t>(size));
  Account(static_cast<int64_t>(size) - old);
  return raw + MM_HEADER_SIZE;
}

void HeapBlock_Free(void* block) {
  Account(-static_cast<int64_t>(HeapBlock_Size(block)));
  std::free(static_cast<char*>(block) - MM_HEADER_SIZE);
}

int64_t HeapBlock_HeldBytes() { return s_held.load(std::memory_order_relaxed); }
int64_t HeapBlock_PeakBytes() { return s_peak.load(std::memory_order_relaxed); }
void HeapBlock_ResetPeak() { s_peak.store(s_held.load(std::memory_order_relaxed), std::memory_order_relaxed); }

void* AlignedBlock_Place(void* block, size_t alignment) {
  auto at = reinterpret_cast<uintptr_t>(block);
  uintptr_t aligned = (at + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
  if (aligned == at) return block;
  auto* result = reinterpret_cast<char*>(aligned);
  // The bytes where a header would sit are left over from earlier users of
  // the memory; clear them so this address is never taken for a heap block.
  std::memset(result - 24, 0, 8);
  SetWordAt(result, -8, MM_ALIGN_MARKER);
  SetWordAt(result, -4, static_cast<uint32_t>(aligned - at) | kDistanceBit);
  return result;
}

void* AlignedBlock_Base(const void* aligned) {
  if (!CanReadBefore(aligned, 8)) return nullptr;
  if (WordAt(aligned, -8) != MM_ALIGN_MARKER) return nullptr;
  uint32_t distance = WordAt(aligned, -4);
  if (!(distance & kDistanceBit)) return nullptr;
  const char* base = static_cast<const char*>(aligned) - (distance & ~kDistanceBit);
  if (!CanReadBefore(base, 24) || !HeapBlock_Has(base)) return nullptr;
  return const_cast<char*>(base);
}
