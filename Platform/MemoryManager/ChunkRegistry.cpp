#include "Platform/MemoryManager/ChunkRegistry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Flattened pairs: s_addresses[2i] is the first byte of chunk i, [2i + 1] its
// last byte. Kept on the C heap: the registry grows from inside a pool
// request, where the allocator cannot serve itself.
constinit uintptr_t* s_addresses = nullptr;
constinit uint32_t s_count = 0;     // pairs
constinit uint32_t s_capacity = 0;  // pairs

constexpr uint32_t kFirstCapacity = 16;

bool Grow() {
  uint32_t capacity = s_capacity == 0 ? kFirstCapacity : s_capacity * 3 / 2;
  void* grown = std::realloc(s_addresses, capacity * 2 * sizeof(uintptr_t));
  if (!grown) return false;
  s_addresses = static_cast<uintptr_t*>(grown);
  s_capacity = capacity;
  return true;
}
}  // namespace

bool ChunkRegistry_Add(const void* first, const void* last) {
  if (s_count + 1 >= s_capacity && !Grow()) return false;
  auto start = reinterpret_cast<uintptr_t>(first);
  uintptr_t* end = s_addresses + 2 * s_count;
  // Chunks never overlap, so the insertion point always falls between pairs.
  uintptr_t* at = std::upper_bound(s_addresses, end, start);
  std::memmove(at + 2, at, (end - at) * sizeof(uintptr_t));
  at[0] = start;
  at[1] = reinterpret_cast<uintptr_t>(last);
  ++s_count;
  return true;
}

CBucketBase* ChunkRegistry_FindPool(const void* pointer) {
  if (s_count == 0) return nullptr;
  auto p = reinterpret_cast<uintptr_t>(pointer);
  uintptr_t* end = s_addresses + 2 * s_count;
  // The last address at or below p: a first byte means p is inside that
  // chunk; a last byte means inside only when p is that very byte.
  uintptr_t* above = std::upper_bound(s_addresses, end, p);
  if (above == s_addresses) return nullptr;
  std::ptrdiff_t index = (above - s_addresses) - 1;
  if (index % 2 == 1) {
    if (s_addresses[index] != p) return nullptr;
    --index;
  }
  CBucketBase* owner;
  std::memcpy(&owner, reinterpret_cast<const char*>(s_addresses[index]) + sizeof(void*), sizeof owner);
  return owner;
}
