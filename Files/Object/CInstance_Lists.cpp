// The runner's instance lists and switches that every layer above the
// values reads (CInstance.h), and the lists' own operations.
#include <cstring>

#include "Files/Object/CInstance.h"
#include "Platform/MemoryManager/MemoryManager.h"

int64_t g_EventPassCounter = 0;
CInstanceList g_ActivationQueue;
CInstanceList g_ObjectChangeList;
CInstanceList g_DepthChangedInstances;
bool g_ActiveListsDirty = false;
bool g_InactiveListsDirty = false;
bool g_AllInstancesInTree = false;
float g_CurrentDrawDepth = 0;

// Anything that is not an instance, null included, gets the depth now being drawn. Either value is
// cut toward zero, so 10.9 gives 10.
int32_t Instance_GetDepth(QZObjectBase* object) {
  if (object && object->m_objectKind == OBJECT_KIND_INSTANCE) return int32_t(static_cast<CInstance*>(object)->depth);
  return int32_t(g_CurrentDrawDepth);
}

bool InstanceList_Contains(const CInstanceList* list, CInstance* instance) {
  for (int32_t i = 0; i < list->count; ++i)
    if (list->items[i] == instance) return true;
  return false;
}

// Duplicates are refused by a linear scan, so an instance is listed at most once; false means it
// was already there.
bool InstanceList_Add(CInstanceList* list, CInstance* instance) {
  if (InstanceList_Contains(list, instance)) return false;
  if (list->count == list->capacity) {
    int32_t capacity = list->capacity > 0 ? list->capacity * 2 : 32;
    list->items = static_cast<CInstance**>(QZ_REALLOC(list->items, sizeof(CInstance*) * size_t(capacity)));
    list->capacity = capacity;
  }
  list->items[list->count++] = instance;
  return true;
}

bool InstanceList_Remove(CInstanceList* list, CInstance* instance) {
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i] != instance) continue;
    // The tail moves down one place, so the remaining instances keep their order: removing index 1
    // of 4 moves two pointers.
    std::memmove(&list->items[i], &list->items[i + 1], sizeof(CInstance*) * size_t(list->count - i - 1));
    --list->count;
    return true;
  }
  return false;
}

// Frees only the pointer array, not the instances; the reset drops the pointer to the freed array.
void InstanceList_Clear(CInstanceList* list) {
  QZ_FREE(list->items);
  *list = CInstanceList{};
}
