// The temporary-root stack, the root container's set and the runner's extra roots.
#include "Files/GC/GC_State.h"
#include "Files/GC/GCObjectContainer.h"
#include "Platform/MemoryManager/MemoryManager.h"

GCState g_GC;

void GCObjectList::Push(QZObjectBase* object) {
  if (count == capacity) {
    capacity = capacity ? capacity * 2 : 1;
    items = static_cast<QZObjectBase**>(QZ_REALLOC(items, sizeof(QZObjectBase*) * size_t(capacity)));
  }
  items[count++] = object;
}

QZObjectBase* GC_PushRoot(QZObjectBase* object) {
  g_GC.rootStack.Push(object);
  return object;
}

int GC_PopRoots(int n) {
  GCObjectList& stack = g_GC.rootStack;
  if (n > 0) stack.count = n >= stack.count ? 0 : stack.count - n;
  return stack.count;
}

QZObjectBase* GC_TopRoot() {
  const GCObjectList& stack = g_GC.rootStack;
  return stack.count > 0 ? stack.items[stack.count - 1] : nullptr;
}

void GC_AddRoot(QZObjectBase* object) {
  if (!object) return;
  // A root never goes unkept: one made before the loader's global object
  // (a tool, a benchmark, start-up code) goes into a container of its own,
  // held as an extra root until the global object takes it over.
  if (!g_GCRootContainer) {
    g_GCRootContainer = new GCObjectContainer();
    GC_AddExtraRoot(g_GCRootContainer);
  }
  GCObjectContainer* container = g_GCRootContainer;
  container->m_set->InsertPtr(object, object);
  GC_WriteBarrier(container, object);
}

namespace {
using RootRemovedFn = void (*)(QZObjectBase* object);
constinit RootRemovedFn s_rootRemoved = nullptr;
}  // namespace

void GC_SetRootRemovalHook(void (*removed)(QZObjectBase* object)) { s_rootRemoved = removed; }

void GC_RemoveRoot(QZObjectBase* object) {
  GCObjectContainer* container = g_GCRootContainer;
  if (!container || !object) return;
  // An instance leaving the roots loses its body here, on the main thread.
  if (s_rootRemoved) s_rootRemoved(object);
  if (container->m_set->RemovePtr(object)) container->m_set->ShrinkRootContainer();
}

void GC_AddExtraRoot(QZObjectBase* object) {
  if (object) g_GC.extraRoots.Push(object);
}

void GC_RemoveExtraRoot(QZObjectBase* object) {
  GCObjectList& roots = g_GC.extraRoots;
  for (int32_t i = 0; i < roots.count; ++i) {
    if (roots.items[i] != object) continue;
    roots.items[i] = roots.items[--roots.count];
    return;
  }
}
