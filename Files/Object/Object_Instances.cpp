#include "Files/Object/Object_Instances.h"

namespace {
// No room, no objects, no instances.
class CNoInstances final : public IInstanceSource {
 public:
  void ForEachActive(InstanceVisitor, void*) override {}
  bool ForEachOfObject(int, InstanceVisitor, void*) override { return false; }
  QZObjectBase* FindActive(int) override { return nullptr; }
  bool HasVariable(QZObjectBase*, int) override { return false; }
};

CNoInstances s_noInstances;
IInstanceSource* s_source = &s_noInstances;
}  // namespace

IInstanceSource* Instances_SetSource(IInstanceSource* source) {
  IInstanceSource* old = s_source;
  s_source = source ? source : &s_noInstances;
  return old;
}

void Instances_ForEachActive(InstanceVisitor visit, void* user) { s_source->ForEachActive(visit, user); }

bool Instances_ForEachOfObject(int objectIndex, InstanceVisitor visit, void* user) {
  return s_source->ForEachOfObject(objectIndex, visit, user);
}

QZObjectBase* Instances_FindActive(int id) { return s_source->FindActive(id); }

bool Instances_HasVariable(QZObjectBase* instance, int id) { return s_source->HasVariable(instance, id); }
