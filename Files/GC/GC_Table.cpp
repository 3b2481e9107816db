// The collector's object table. While a cycle is in progress no index inside
// its sweep range is handed out, so objects made during the cycle are never
// swept by it.
#include <cstring>

#include "Files/GC/GC_State.h"
#include "Platform/Globals/Globals.h"
#include "Platform/MemoryManager/MemoryManager.h"

GCObjectTable g_GCTable;

namespace {
constexpr int32_t kInitialCapacity = 128;

void PushFreeIndex(int32_t index) {
  GCObjectTable& t = g_GCTable;
  if (t.freeCount == t.freeCapacity) {
    t.freeCapacity = t.freeCapacity ? t.freeCapacity * 2 : kInitialCapacity;
    t.freeIndices = static_cast<int32_t*>(QZ_REALLOC(t.freeIndices, sizeof(int32_t) * size_t(t.freeCapacity)));
  }
  t.freeIndices[t.freeCount++] = index;
}

// Grows the table, pushing the new indices so that the lowest is on top.
void Grow(int32_t newCapacity) {
  GCObjectTable& t = g_GCTable;
  int32_t old = t.capacity;
  t.objects = static_cast<QZObjectBase**>(QZ_REALLOC(t.objects, sizeof(QZObjectBase*) * size_t(newCapacity)));
  std::memset(static_cast<void*>(t.objects + old), 0, sizeof(QZObjectBase*) * size_t(newCapacity - old));
  t.generations = static_cast<int8_t*>(QZ_REALLOC(t.generations, size_t(newCapacity)));
  t.capacity = newCapacity;
  for (int32_t i = newCapacity - 1; i >= old; --i) PushFreeIndex(i);
}

bool Usable(int32_t index) { return !GC_InSweepRange(index) && g_GCTable.objects[index] == nullptr; }

int32_t PopFreeIndex() {
  GCObjectTable& t = g_GCTable;
  while (t.freeCount > 0) {
    int32_t index = t.freeIndices[--t.freeCount];
    if (Usable(index)) return index;
  }
  return -1;
}

// From the cursor upward, wrapping at the capacity, passing over the sweep range.
int32_t ScanForEmpty() {
  GCObjectTable& t = g_GCTable;
  for (int32_t n = 0, i = t.scanCursor; n < t.capacity; ++n, i = (i + 1) % t.capacity) {
    if (GC_InSweepRange(i)) {
      n += g_GC.sweepHigh - 1 - i;
      i = g_GC.sweepHigh - 1;
      continue;
    }
    if (t.objects[i] == nullptr) return i;
  }
  return -1;
}

void InitTable() {
  Grow(kInitialCapacity);
}

// At the process's end. While objects are still registered (a run the
// process left up, as a tool or test that exits with the interpreter's
// state in place does), the table is their only list: it stays with them
// for the process to drop, since freeing it alone would strand them.
void ReleaseTable() {
  if (g_GCTable.count > 0) return;
  QZ_FREE(g_GCTable.objects);
  QZ_FREE(g_GCTable.generations);
  QZ_FREE(g_GCTable.freeIndices);
  g_GCTable = GCObjectTable{};
}
}  // namespace

QZ_GLOBAL(CollectorObjectTable, InitTable, ReleaseTable);

void GCObjectTable_Add(QZObjectBase* object) {
  GCObjectTable& t = g_GCTable;
  int32_t reserved = g_GC.sweepHigh - g_GC.sweepLow;
  if (t.count >= t.capacity - reserved) Grow((t.capacity + reserved) * 3 / 2);
  int32_t index = PopFreeIndex();
  if (index < 0) index = ScanForEmpty();
  t.objects[index] = object;
  ++t.count;
  t.scanCursor = index;
  object->m_tableIndex = index;
  object->m_generation = g_GC.creationGeneration;
  t.generations[index] = static_cast<int8_t>(g_GC.creationGeneration);
  object->m_creationStamp = g_GC.markStamp;
  GC_GetGeneration(object->m_generation)->ExtendIndexRange(index);
}

void GCObjectTable_Remove(QZObjectBase* object) {
  GCObjectTable& t = g_GCTable;
  int32_t index = object->m_tableIndex;
  if (index >= 0 && index < t.capacity && t.objects[index] == object) {
    t.objects[index] = nullptr;
    PushFreeIndex(index);
    --t.count;
    if (index < t.scanCursor) t.scanCursor = index;
  }
  object->m_tableIndex = -1;
  object->m_generation = 0;
}

int32_t GC_GetRegisteredCount() { return g_GCTable.count; }
int32_t GC_GetTableCapacity() { return g_GCTable.capacity; }
QZObjectBase* GC_GetTableEntry(int32_t index) {
  return index >= 0 && index < g_GCTable.capacity ? g_GCTable.objects[index] : nullptr;
}
