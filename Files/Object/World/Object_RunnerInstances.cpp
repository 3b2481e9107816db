// The runner's own instances (IInstanceAccess, Object_Instances.h): the
// current room's lists, the objects' lists, the pending lists and the id
// table, installed at start-up (Runner_InstallHooks) as the instances
// the values layer reaches.
#include <algorithm>
#include <vector>

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/Object_Main.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Object/World/Object_WorldHooks.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Main.h"
#include "Platform/Globals/Globals.h"

namespace {
CInstance* Cast(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

// The runner's own instances: the current room's lists, the objects' lists,
// the pending lists and the id table. With no room there is nothing to walk.
class CRunnerInstances final : public IInstanceAccess {
 public:
  bool HasRoom() override { return g_CurrentRoom != nullptr; }

  void Visit(InstanceListKind list, int32_t objectIndex, InstanceVisitor visit, void* context) override {
    switch (list) {
      case INSTANCE_LIST_ROOM: return VisitRoom(visit, context, /*backwards=*/true);
      case INSTANCE_LIST_ACTIVE: return VisitRoom(visit, context, /*backwards=*/false);
      case INSTANCE_LIST_OBJECT:
        if (CObjectDef* def = Object_Get(objectIndex)) VisitFamily(def, visit, context);
        return;
      case INSTANCE_LIST_CHANGED:
        return VisitCopy(g_ObjectChangeList.items, size_t(g_ObjectChangeList.count), visit, context);
      case INSTANCE_LIST_ACTIVATION:
        return VisitCopy(g_ActivationQueue.items, size_t(g_ActivationQueue.count), visit, context);
    }
  }
  QZObjectBase* Find(int32_t id) override { return Instance_Find(id); }
  bool IsActive(QZObjectBase* instance) override { return Cast(instance) && Cast(instance)->IsActive(); }
  bool IsDestroyed(QZObjectBase* instance) override {
    CInstance* i = Cast(instance);
    return !i || (i->flags & INSTANCE_DESTROYED);
  }
  int32_t ObjectIndexOf(QZObjectBase* instance) override {
    CInstance* i = Cast(instance);
    return i ? i->object_index : -1;
  }
  int32_t IdOf(QZObjectBase* instance) override {
    CInstance* i = Cast(instance);
    return i ? i->id : -1;
  }
  bool IsOfObject(QZObjectBase* instance, int32_t objectIndex) override {
    CInstance* i = Cast(instance);
    for (CObjectDef* def = i ? i->objectDef : nullptr; def; def = def->parent)
      if (def->objectIndex == objectIndex) return true;
    return false;
  }
  const char* ObjectName(int32_t objectIndex) override {
    CObjectDef* def = Object_Get(objectIndex);
    return def ? (def->name ? def->name : "") : nullptr;
  }
  CInstance* AsInstance(QZObjectBase* instance) override { return Cast(instance); }

 private:
  // The next link is taken before the visit, which may move the instance.
  static void VisitRoom(InstanceVisitor visit, void* context, bool backwards) {
    if (!g_CurrentRoom) return;
    CInstance* at = backwards ? g_CurrentRoom->active.tail : g_CurrentRoom->active.head;
    while (at) {
      CInstance* next = backwards ? at->roomPrev : at->roomNext;
      if (!visit(at, context)) return;
      at = next;
    }
  }
  // The object's family list (it and its descendants, creation order), over
  // a copy: a visit may create or destroy instances.
  static void VisitFamily(const CObjectDef* def, InstanceVisitor visit, void* context) {
    std::vector<CInstance*> copy;
    copy.reserve(size_t(def->familyInstances.count));
    for (const CObjectDefNode* n = def->familyInstances.head; n; n = n->next) copy.push_back(n->instance);
    VisitCopy(copy.data(), copy.size(), visit, context);
  }
  // Pointer arrays are walked over a copy: a visit may add or remove entries.
  static void VisitCopy(CInstance* const* items, size_t count, InstanceVisitor visit, void* context) {
    std::vector<CInstance*> copy(items, items + count);
    for (CInstance* instance : copy)
      if (!visit(instance, context)) return;
  }
};

CRunnerInstances s_runner;
}  // namespace

// The runner's own instances are the ones variable access and
// with-statements reach unless a test installs others.
void RunnerInstances_InstallHooks() {
  InstanceAccess_SetOwn(&s_runner);
}

