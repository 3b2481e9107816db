/*
 * Routes walks and lookups of game instances through one current access object: the installed one,
 * else the runner's own, else an empty one that knows no instance. The walks differ in how they
 * treat a visitor: Instances_ForEachOfObject gathers its instances before the first visit, while
 * Instances_ForEachOfTarget calls the visitor in the middle of the list walk. A visitor's false
 * ends either walk. The access object is fetched once per walk for state checks, so it should not
 * be exchanged while one runs.
 */
#include "Files/Object/Object_Instances.h"

#include <algorithm>
#include <vector>

#include "Files/Object/QZObjectBase.h"

namespace {
// Until the runner's own are installed: no room, no instances.
class CNoInstances final : public IInstanceAccess {
 public:
  bool HasRoom() override { return false; }
  void Visit(InstanceListKind, int32_t, InstanceVisitor, void*) override {}
  QZObjectBase* Find(int32_t) override { return nullptr; }
  bool IsActive(QZObjectBase*) override { return false; }
  bool IsDestroyed(QZObjectBase*) override { return false; }
  int32_t ObjectIndexOf(QZObjectBase*) override { return -1; }
  int32_t IdOf(QZObjectBase*) override { return -1; }
  bool IsOfObject(QZObjectBase*, int32_t) override { return false; }
  const char* ObjectName(int32_t) override { return nullptr; }
  CInstance* AsInstance(QZObjectBase*) override { return nullptr; }
};

CNoInstances s_none;
// Set at compile time, so no later initialiser can overwrite what InstanceAccess_SetOwn stored
// during start-up.
constinit IInstanceAccess* s_own = &s_none;
IInstanceAccess* s_installed = nullptr;
}  // namespace

IInstanceAccess* InstanceAccess_Get() { return s_installed ? s_installed : s_own; }

IInstanceAccess* InstanceAccess_Set(IInstanceAccess* instances) {
  // The one in effect, so with nothing installed the caller gets the runner's own, not null.
  IInstanceAccess* old = InstanceAccess_Get();
  s_installed = instances;
  return old;
}

void InstanceAccess_SetOwn(IInstanceAccess* instances) { s_own = instances ? instances : &s_none; }

void Instances_ForEachActive(InstanceVisitor visit, void* context) {
  IInstanceAccess* access = InstanceAccess_Get();
  InstanceAccess_Visit(INSTANCE_LIST_ACTIVE, -1, [&](QZObjectBase* i) {
    // An inactive instance answers true, which moves on without asking the visitor.
    return !access->IsActive(i) || visit(i, context);
  });
}

bool Instances_ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* context) {
  IInstanceAccess* access = InstanceAccess_Get();
  if (!access->ObjectName(objectIndex)) return false;
  std::vector<QZObjectBase*> found;
  auto add = [&](QZObjectBase* i) {
    // Gathered A, B and then a pending A gives B, A.
    found.erase(std::remove(found.begin(), found.end(), i), found.end());
    found.push_back(i);
  };
  InstanceAccess_Visit(INSTANCE_LIST_OBJECT, objectIndex, [&](QZObjectBase* i) {
    if (access->IsActive(i)) add(i);
    return true;
  });
  for (InstanceListKind pending : {INSTANCE_LIST_CHANGED, INSTANCE_LIST_ACTIVATION}) {
    InstanceAccess_Visit(pending, -1, [&](QZObjectBase* i) {
      if (access->IsActive(i) && access->ObjectIndexOf(i) == objectIndex) add(i);
      return true;
    });
  }
  // Visits start once the lists have been walked, so a visitor may change them. Activity is not
  // tested again: an instance deactivated by an earlier visit still gets its turn.
  for (QZObjectBase* i : found)
    if (!visit(i, context)) break;
  return true;
}

QZObjectBase* Instances_FindActive(int32_t id) {
  IInstanceAccess* access = InstanceAccess_Get();
  QZObjectBase* instance = access->Find(id);
  return instance && access->IsActive(instance) ? instance : nullptr;
}

void Instances_ForEachOfTarget(int32_t target, QZObjectBase* self, QZObjectBase* other, InstanceVisitor visit,
                               void* context) {
  IInstanceAccess* access = InstanceAccess_Get();
  QZObjectBase* single = nullptr;
  switch (target) {
    case -1:
      single = self;
      break;
    case -2:
      single = other;
      break;
    case -5:
      single = g_GlobalObject;
      break;
    case -3:
      access->Visit(INSTANCE_LIST_ACTIVE, -1, visit, context);
      return;
    default:
      if (target >= 100000) {
        single = access->Find(target);
      } else if (target >= 0) {
        if (!access->ObjectName(target)) return;
        // Visit returns nothing, so this carries the visitor's false out of the lambda and keeps
        // the pending lists from being walked after a stop.
        bool going = true;
        InstanceAccess_Visit(INSTANCE_LIST_OBJECT, target, [&](QZObjectBase* i) { return going = visit(i, context); });
        for (InstanceListKind pending : {INSTANCE_LIST_CHANGED, INSTANCE_LIST_ACTIVATION}) {
          if (!going) return;
          InstanceAccess_Visit(pending, -1, [&](QZObjectBase* i) {
            // True skips this instance. Repeats are not filtered here, so one that is both in the
            // object's list and pending is visited twice.
            if (access->ObjectIndexOf(i) != target) return true;
            return going = visit(i, context);
          });
        }
      }
      break;
  }
  if (single) visit(single, context);
}

QZObjectBase* Instances_FirstOfTarget(int32_t target, QZObjectBase* self, QZObjectBase* other) {
  QZObjectBase* first = nullptr;
  Instances_ForEachOfTarget(
      target, self, other,
      [](QZObjectBase* i, void* found) {
        *static_cast<QZObjectBase**>(found) = i;
        // Stops at the first candidate; without one, `first` stays null.
        return false;
      },
      &first);
  return first;
}
