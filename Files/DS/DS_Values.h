// Value arrays of the data structures: growth (new slots are zero bytes,
// which read as the real 0) and release.
#pragma once

#include <cstdint>
#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/DS/DS_Registry.h"
#include "Platform/MemoryManager/MemoryManager.h"

// The stack, queue and priority queue grow by this many slots at a time.
inline constexpr int32_t DS_GROW_STEP = 16;

// The slots a block must be given so that it holds newCapacity, or 0 when
// it already does. The capacities the structures keep (and the text forms
// write) grow by small steps; their blocks grow by half again at least, so
// that filling one slot at a time moves each value O(1) times.
inline int64_t DS_BlockSlotsFor(const RValue* items, int64_t newCapacity) {
  int64_t room = MemoryManager_BlockSize(items) / int64_t(sizeof(RValue));
  if (newCapacity <= room) return 0;
  int64_t roomy = room + room / 2;
  if (roomy > DS_MAX_ELEMENTS) roomy = DS_MAX_ELEMENTS;
  return roomy > newCapacity ? roomy : newCapacity;
}

// Grows *items to newCapacity slots; false (nothing changes) above the
// data-structure limit or when the slots cannot be had (the allocator has
// reported it). A smaller request changes nothing.
inline bool DS_GrowValues(RValue** items, int32_t* capacity, int64_t newCapacity) {
  if (newCapacity <= *capacity) return true;
  if (newCapacity > DS_MAX_ELEMENTS) return false;
  if (int64_t slots = DS_BlockSlotsFor(*items, newCapacity)) {
    auto* grown = static_cast<RValue*>(QZ_REALLOC(*items, sizeof(RValue) * size_t(slots)));
    if (!grown) return false;
    *items = grown;
  }
  std::memset(*items + *capacity, 0, sizeof(RValue) * size_t(newCapacity - *capacity));
  *capacity = int32_t(newCapacity);
  return true;
}

// Releases values[0..n-1] and leaves each the real 0.
inline void DS_ReleaseValues(RValue* values, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    RValue_Release(&values[i]);
    values[i] = RValue_MakeReal(0.0);
  }
}

// A new array of n slots of the real 0 (null for n = 0).
inline RValue* DS_NewValues(int64_t n) {
  return n > 0 ? static_cast<RValue*>(QZ_ALLOC(sizeof(RValue) * size_t(n))) : nullptr;
}
