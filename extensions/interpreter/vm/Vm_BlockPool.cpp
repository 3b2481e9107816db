#include "extensions/interpreter/vm/Vm_BlockPool.h"

#include <array>
#include <vector>

namespace {
constexpr size_t kGrain = 16;
constexpr size_t kLargest = 2048;
constexpr size_t kMostPerClass = 1024;

size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

// The spare blocks by size class; freed at exit, so that nothing is left
// for a leak check.
struct CBlockLists {
  std::array<std::vector<void*>, kLargest / kGrain + 1> lists;
  ~CBlockLists() {
    for (std::vector<void*>& list : lists)
      for (void* block : list) ::operator delete(block);
  }
};

CBlockLists& Lists() {
  static CBlockLists lists;
  return lists;
}
}  // namespace

void* vm_block_alloc(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  std::vector<void*>& list = Lists().lists[ClassOf(bytes)];
  if (list.empty()) return ::operator new(ClassOf(bytes) * kGrain);
  void* block = list.back();
  list.pop_back();
  return block;
}

void vm_block_free(void* block, size_t bytes) {
  if (!block) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  std::vector<void*>& list = Lists().lists[ClassOf(bytes)];
  if (list.size() >= kMostPerClass) {
    ::operator delete(block);
    return;
  }
  list.push_back(block);
}
