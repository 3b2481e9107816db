// The data-structure registry: scripts hold maps, lists, stacks, queues,
// grids and priority queues through integer ids, one id table per kind.
// An id means nothing without its kind (list 0 and map 0 are different
// structures). A table hands out the lowest free id, grows 16 slots at a
// time and never shrinks.
//
// "DsMutex" guards the map table and maps (other threads build the maps of
// asynchronous events) and the list create/clear operations; everything
// else is main-thread only. The mutex is recursive.
#pragma once

#include <cstdint>

#include "Platform/MemoryManager/MemoryManager.h"

class CDS_Map;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid;
class CDS_Priority;

// Kind numbers: the script's ds_type_* constants, and the kind a proxy holds.
enum DSKind : int32_t {
  DS_KIND_DETACHED = -1,
  DS_KIND_MAP = 1,
  DS_KIND_LIST = 2,
  DS_KIND_STACK = 3,
  DS_KIND_QUEUE = 4,
  DS_KIND_GRID = 5,
  DS_KIND_PRIORITY = 6,
};

// The largest number of values one structure may hold (and of cells a grid
// may have). Counts that come from scripts or from text forms are checked
// against it before anything is allocated.
inline constexpr int64_t DS_MAX_ELEMENTS = int64_t(1) << 24;

// The report of a bad id, shared by every data-structure builtin.
inline constexpr const char* DS_BAD_INDEX_MESSAGE = "Data structure with index does not exist.";
void DS_ReportBadIndex();
// Raises "Data structure would hold more than %d values" (the limit).
void DS_ReportTooLarge();

// One kind's id table. A slot is null (free) or owns one structure.
template <typename T>
struct DSTable {
  int32_t capacity = 0;
  T** slots = nullptr;
  int32_t count = 0;  // slots handed out so far; ids >= count were never used

  // The structure of a valid id, else null.
  T* Get(int32_t id) const { return id >= 0 && id < count ? slots[id] : nullptr; }
  bool InRange(int32_t id) const { return id >= 0 && id < count; }

  // The lowest null slot, else a new one at count (the array grows by 16).
  int32_t AllocIndex() {
    for (int32_t i = 0; i < count; ++i)
      if (!slots[i]) return i;
    if (count >= capacity) {
      int32_t grown = count + 16;
      slots = static_cast<T**>(QZ_REALLOC(slots, sizeof(T*) * static_cast<size_t>(grown)));
      for (int32_t i = capacity; i < grown; ++i) slots[i] = nullptr;
      capacity = grown;
    }
    return count++;
  }
  int32_t Add(T* structure) {
    int32_t id = AllocIndex();
    slots[id] = structure;
    return id;
  }
  int32_t CountInUse() const {
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i) used += slots[i] != nullptr;
    return used;
  }
};

extern DSTable<CDS_Map> g_DSMaps;
extern DSTable<CDS_List> g_DSLists;
extern DSTable<CDS_Stack> g_DSStacks;
extern DSTable<CDS_Queue> g_DSQueues;
extern DSTable<CDS_Grid> g_DSGrids;
extern DSTable<CDS_Priority> g_DSPriorities;

// The epsilon of every value comparison inside the structures (1e-08 at
// start; ds_set_precision keeps the absolute value of its argument).
extern double g_DSPrecision;

// Creates "DsMutex" on first use, then enters it.
void DS_Lock();
void DS_Unlock();

// Holds "DsMutex" for one scope.
class DSLockScope {
 public:
  DSLockScope() { DS_Lock(); }
  ~DSLockScope() { DS_Unlock(); }
  DSLockScope(const DSLockScope&) = delete;
  DSLockScope& operator=(const DSLockScope&) = delete;
};

// Free ids for maps and lists (under the lock); the slot is taken by the
// caller's store.
int32_t DSMap_AllocIndex();
int32_t DSList_AllocIndex();

// The map of an id (read under the lock), or null.
CDS_Map* DSMap_Get(int32_t id);
// The list of an id, or null after reporting the bad id.
CDS_List* DSList_Get(int32_t id);

// True when type is 1..6 and id names an existing structure of that kind.
bool DS_Exists(int32_t id, int32_t type);

// The slot arrays for the debugger and shutdown; count receives the kind's count.
CDS_Grid** DSGrid_GetTable(int32_t* count);
CDS_Priority** DSPriority_GetTable(int32_t* count);
CDS_Queue** DSQueue_GetTable(int32_t* count);
CDS_Stack** DSStack_GetTable(int32_t* count);

// Non-null slots of a kind; maxIndex receives the kind's count.
int32_t DS_CountInUse(int32_t kind, int32_t* maxIndex);

// At shutdown: destroys every structure of every kind and forgets the
// current asynchronous-event map (g_AsyncLoadMapId := -1).
void DS_FreeAll();
// After DS_FreeAll at the end of the process: frees the slot arrays, so
// the tables start empty (capacity 0) again.
void DS_ReleaseTables();

// The ds_map id that async_load reads during an asynchronous event; -1 when none.
extern int32_t g_AsyncLoadMapId;
