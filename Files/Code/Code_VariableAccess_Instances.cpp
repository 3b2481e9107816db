/*
 * Holds the pointer through which variable access reaches instances. It starts at a fallback that
 * answers as if nothing existed, and null is swapped for that fallback, so callers need no null
 * check.
 */
#include "Files/Code/Code_VariableAccess_Instances.h"

namespace {
// No room, no instances, no objects.
class NoInstances : public IVariableInstances {
 public:
  bool HasRoom() override { return false; }
  void Visit(InstanceListKind, int32_t, InstanceVisitor, void*) override {}
  QZObjectBase* Find(int32_t) override { return nullptr; }
  bool IsActive(QZObjectBase*) override { return false; }
  // True, so a test for destroyed instances rejects whatever pointer it gets.
  bool IsDestroyed(QZObjectBase*) override { return true; }
  int32_t ObjectIndexOf(QZObjectBase*) override { return -1; }
  bool IsOfObject(QZObjectBase*, int32_t) override { return false; }
  const char* ObjectName(int32_t) override { return nullptr; }
  CInstance* AsInstance(QZObjectBase*) override { return nullptr; }
};

NoInstances s_none;
IVariableInstances* s_instances = &s_none;
}  // namespace

IVariableInstances* VariableInstances_Get() { return s_instances; }

IVariableInstances* VariableInstances_Set(IVariableInstances* instances) {
  IVariableInstances* old = s_instances;
  s_instances = instances ? instances : &s_none;
  return old;
}
