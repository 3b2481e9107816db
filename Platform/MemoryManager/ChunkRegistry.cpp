#include "Platform/MemoryManager/ChunkRegistry.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
constexpr unsigned kPageShift = 17;   // 128 KiB pages
constexpr unsigned kLeafShift = 30;   // a leaf covers 1 GiB
constexpr unsigned kAddressBits = 47;  // the user half of the address space
constexpr uintptr_t kPagesPerLeaf = uintptr_t(1) << (kLeafShift - kPageShift);
constexpr uintptr_t kLeaves = uintptr_t(1) << (kAddressBits - kLeafShift);

// The chunks that touch one page: first bytes (0 for none) and last bytes.
struct PageEntry {
  std::atomic<uintptr_t> first[2];
  std::atomic<uintptr_t> last[2];
};

// Leaves live on the C heap: they are made from inside a pool request,
// where the allocator cannot serve itself. Zero-filled is empty.
constinit std::atomic<PageEntry*> s_leaves[kLeaves] = {};
constinit std::mutex s_adding;

PageEntry* LeafFor(uintptr_t page) {
  std::atomic<PageEntry*>& slot = s_leaves[page >> (kLeafShift - kPageShift)];
  PageEntry* leaf = slot.load(std::memory_order_acquire);
  if (!leaf) {
    leaf = static_cast<PageEntry*>(std::calloc(kPagesPerLeaf, sizeof(PageEntry)));
    if (leaf) slot.store(leaf, std::memory_order_release);
  }
  return leaf;
}
}  // namespace

bool ChunkRegistry_Add(const void* first, const void* last) {
  const auto start = reinterpret_cast<uintptr_t>(first), end = reinterpret_cast<uintptr_t>(last);
  if (end >> kAddressBits || end < start) return false;
  std::lock_guard<std::mutex> lock(s_adding);
  // Every leaf first, so a failure leaves nothing half registered.
  for (uintptr_t page = start >> kPageShift; page <= end >> kPageShift; ++page)
    if (!LeafFor(page)) return false;
  for (uintptr_t page = start >> kPageShift; page <= end >> kPageShift; ++page) {
    PageEntry& e = s_leaves[page >> (kLeafShift - kPageShift)].load(std::memory_order_relaxed)[page % kPagesPerLeaf];
    const int slot = e.first[0].load(std::memory_order_relaxed) == 0 ? 0 : 1;
    if (e.first[slot].load(std::memory_order_relaxed) != 0) return false;  // chunks never overlap
    e.last[slot].store(end, std::memory_order_relaxed);
    e.first[slot].store(start, std::memory_order_release);
  }
  return true;
}

CBucketBase* ChunkRegistry_FindPool(const void* pointer) {
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  if (p >> kAddressBits) return nullptr;
  const uintptr_t page = p >> kPageShift;
  const PageEntry* leaf = s_leaves[page >> (kLeafShift - kPageShift)].load(std::memory_order_acquire);
  if (!leaf) return nullptr;
  const PageEntry& e = leaf[page % kPagesPerLeaf];
  for (int slot = 0; slot < 2; ++slot) {
    const uintptr_t start = e.first[slot].load(std::memory_order_acquire);
    if (start == 0 || p < start || p > e.last[slot].load(std::memory_order_relaxed)) continue;
    CBucketBase* owner;
    std::memcpy(&owner, reinterpret_cast<const char*>(start) + sizeof(void*), sizeof owner);
    return owner;
  }
  return nullptr;
}
