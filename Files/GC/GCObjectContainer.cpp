/*
 * Creates the global object and implements the container that keeps runner-held objects alive. The
 * container hangs off the global object, so marking that object reaches it, and its Mark then
 * queues the members. Both free paths end in the destructor, which releases the set and clears the
 * shared pointer.
 */
#include "Files/GC/GCObjectContainer.h"

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"

GCObjectContainer* g_GCRootContainer = nullptr;

void GlobalObject_Create(uint32_t slots, bool remember) {
  constexpr int kOldest = GC_GENERATION_COUNT - 1;
  for (int i = 0; i < GC_GENERATION_COUNT; ++i) GC_GetGeneration(i)->m_number = i;
  // Set before the allocations below, so they are made under the oldest generation, 4.
  GC_SetCreationGeneration(kOldest);
  g_GlobalObject = QZObjectBase::Alloc(slots, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  // Roots kept before now stay in the container they are in.
  if (g_GCRootContainer) {
    // The global object is about to hold the container, so it no longer needs to be an extra root.
    GC_RemoveExtraRoot(g_GCRootContainer);
  } else {
    g_GCRootContainer = new GCObjectContainer();
  }
  g_GlobalObject->AddObject("ObjectContainer", g_GCRootContainer, 0);
  // A remembered object is queued by force when a cycle of its generation starts.
  if (remember) GC_GetGeneration(kOldest)->Remember(g_GlobalObject);
}

namespace {
constexpr int32_t kInitialBuckets = 8;
}

GCObjectContainer::GCObjectContainer() : QZObjectBase(0, RVK_UNSET), m_set(new CObjectSet(kInitialBuckets)) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_CONTAINER;
  m_className = "ObjectContainer";
}

GCObjectContainer::~GCObjectContainer() {
  delete m_set;
  // Prevents the shared pointer from dangling; another container's destruction leaves it alone.
  if (g_GCRootContainer == this) g_GCRootContainer = nullptr;
}

bool GCObjectContainer::Mark(uint32_t* bitmap, int bits) {
  // False means already marked or beyond the limit, so the members are not queued again.
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  int32_t it = 0;
  while (auto* e = m_set->NextEntry(&it, nullptr)) GC_AddToMarkQueue(e->key, false);
  return true;
}

// The weak references are cleared here too: the immediate-free path does
// not call PreFree for kinds that free themselves.
void GCObjectContainer::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void GCObjectContainer::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}
