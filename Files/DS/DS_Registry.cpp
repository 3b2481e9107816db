/*
 * Owns the global tables that turn script ids into structures, an id being an index into its
 * table's slots. The map functions here work under the "DsMutex" lock, while DSList_Get, the table
 * getters and the counts of other kinds take no lock. Teardown has two steps: DS_FreeAll deletes
 * the structures and empties their slots, then DS_ReleaseTables frees the slot arrays.
 */
#include "Files/DS/DS_Registry.h"

#include <mutex>

#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Stack.h"
#include "Files/Support/Mutex.h"

DSTable<CDS_Map> g_DSMaps;
DSTable<CDS_List> g_DSLists;
DSTable<CDS_Stack> g_DSStacks;
DSTable<CDS_Queue> g_DSQueues;
DSTable<CDS_Grid> g_DSGrids;
DSTable<CDS_Priority> g_DSPriorities;

// The tolerance the priority queue hands to RValue_Compare when matching values and ranking
// priorities.
double g_DSPrecision = 1e-08;

namespace {
Mutex* s_dsMutex = nullptr;
std::once_flag s_dsMutexOnce;

Mutex* DsMutex() {
  // Created on first use, and once even if several threads arrive together, so locking doesn't
  // depend on the order in which globals are initialised.
  std::call_once(s_dsMutexOnce, [] { s_dsMutex = new Mutex("DsMutex"); });
  return s_dsMutex;
}

template <typename T>
void DestroyAll(DSTable<T>& table) {
  for (int32_t i = 0; i < table.count; ++i) {
    T* structure = table.slots[i];
    // Emptied before the delete, so a lookup made while the destructor runs finds null, not a
    // half-destroyed structure.
    table.slots[i] = nullptr;
    delete structure;
  }
}
}  // namespace

void DS_Lock() { DsMutex()->Lock(); }
void DS_Unlock() { DsMutex()->Unlock(); }

void DS_ReportBadIndex() { RuntimeError_Show("%s", DS_BAD_INDEX_MESSAGE); }
void DS_ReportTooLarge() {
  RuntimeError_Show("Data structure would hold more than %d values", static_cast<int>(DS_MAX_ELEMENTS));
}

int32_t DSMap_AllocIndex() {
  DSLockScope lock;
  return g_DSMaps.AllocIndex();
}

int32_t DSList_AllocIndex() {
  DSLockScope lock;
  return g_DSLists.AllocIndex();
}

// An unknown id gives null without a report, unlike DSList_Get. The lock covers the lookup only,
// not later use of the pointer.
CDS_Map* DSMap_Get(int32_t id) {
  DSLockScope lock;
  return g_DSMaps.Get(id);
}

CDS_List* DSList_Get(int32_t id) {
  CDS_List* list = g_DSLists.Get(id);
  if (!list) DS_ReportBadIndex();
  return list;
}

bool DS_Exists(int32_t id, int32_t type) {
  DSLockScope lock;
  switch (type) {
    case DS_KIND_MAP: return g_DSMaps.Get(id) != nullptr;
    case DS_KIND_LIST: return g_DSLists.Get(id) != nullptr;
    case DS_KIND_STACK: return g_DSStacks.Get(id) != nullptr;
    case DS_KIND_QUEUE: return g_DSQueues.Get(id) != nullptr;
    case DS_KIND_GRID: return g_DSGrids.Get(id) != nullptr;
    case DS_KIND_PRIORITY: return g_DSPriorities.Get(id) != nullptr;
    default: return false;
  }
}

// The array comes with its count and may hold null entries, which the caller must skip.
CDS_Grid** DSGrid_GetTable(int32_t* count) {
  *count = g_DSGrids.count;
  return g_DSGrids.slots;
}
CDS_Priority** DSPriority_GetTable(int32_t* count) {
  *count = g_DSPriorities.count;
  return g_DSPriorities.slots;
}
CDS_Queue** DSQueue_GetTable(int32_t* count) {
  *count = g_DSQueues.count;
  return g_DSQueues.slots;
}
CDS_Stack** DSStack_GetTable(int32_t* count) {
  *count = g_DSStacks.count;
  return g_DSStacks.slots;
}

int32_t DS_CountInUse(int32_t kind, int32_t* maxIndex) {
  auto report = [&](const auto& table) {
    // This is the slot count, one more than the highest index: 8 means ids 0 to 7. Empty slots are
    // included, unlike in the returned number.
    if (maxIndex) *maxIndex = table.count;
    return table.CountInUse();
  };
  switch (kind) {
    case DS_KIND_MAP: {
      DSLockScope lock;
      return report(g_DSMaps);
    }
    case DS_KIND_LIST: return report(g_DSLists);
    case DS_KIND_STACK: return report(g_DSStacks);
    case DS_KIND_QUEUE: return report(g_DSQueues);
    case DS_KIND_GRID: return report(g_DSGrids);
    case DS_KIND_PRIORITY: return report(g_DSPriorities);
    default:
      if (maxIndex) *maxIndex = 0;
      return 0;
  }
}

void DS_FreeAll() {
  DSLockScope lock;
  DestroyAll(g_DSMaps);
  DestroyAll(g_DSLists);
  DestroyAll(g_DSStacks);
  DestroyAll(g_DSQueues);
  DestroyAll(g_DSPriorities);
  DestroyAll(g_DSGrids);
  // The map this id may have named is gone, so it goes back to -1, which is no slot index.
  g_AsyncLoadMapId = -1;
}

namespace {
template <typename T>
void ReleaseTable(DSTable<T>& table) {
  // Frees only the array of pointers. Structures still in it would be lost, so DS_FreeAll has to
  // run first. The fresh table then drops the dangling pointer and the old count.
  QZ_FREE(table.slots);
  table = DSTable<T>();
}
}  // namespace

void DS_ReleaseTables() {
  DSLockScope lock;
  ReleaseTable(g_DSMaps);
  ReleaseTable(g_DSLists);
  ReleaseTable(g_DSStacks);
  ReleaseTable(g_DSQueues);
  ReleaseTable(g_DSPriorities);
  ReleaseTable(g_DSGrids);
}

int32_t g_AsyncLoadMapId = -1;
