// What variable access needs of game instances: their lists, their state
// and their objects. The instance module installs its implementation; until
// then there are no instances and no room.
#pragma once

#include <cstdint>
#include <type_traits>

class QZObjectBase;
class CInstance;

enum InstanceListKind {
  INSTANCE_LIST_ROOM,        // the current room's instances in walking order (last to first)
  INSTANCE_LIST_OBJECT,      // the object's own instance list
  INSTANCE_LIST_CHANGED,     // instances whose object changed this step
  INSTANCE_LIST_ACTIVATION,  // instances waiting to be activated
};

// Answers false to stop the visit.
using InstanceVisitor = bool (*)(QZObjectBase* instance, void* context);

class IVariableInstances {
 public:
  virtual ~IVariableInstances() = default;
  // Whether a room is current.
  virtual bool HasRoom() = 0;
  // Visits a list in its order, every instance in any state; objectIndex
  // selects the object for INSTANCE_LIST_OBJECT.
  virtual void Visit(InstanceListKind list, int32_t objectIndex, InstanceVisitor visit, void* context) = 0;
  // The instance with that id in any state, or null.
  virtual QZObjectBase* Find(int32_t id) = 0;
  // Neither destroyed nor deactivated.
  virtual bool IsActive(QZObjectBase* instance) = 0;
  virtual bool IsDestroyed(QZObjectBase* instance) = 0;
  virtual int32_t ObjectIndexOf(QZObjectBase* instance) = 0;
  // Whether the instance's object or one of its ancestors has the index.
  virtual bool IsOfObject(QZObjectBase* instance, int32_t objectIndex) = 0;
  // The object's name, or null when no object has the index.
  virtual const char* ObjectName(int32_t objectIndex) = 0;
  // The instance as built-in variable getters and setters take it.
  virtual CInstance* AsInstance(QZObjectBase* instance) = 0;
};

// Never null.
IVariableInstances* VariableInstances_Get();
// Installs an implementation (null: none again); returns the previous one.
IVariableInstances* VariableInstances_Set(IVariableInstances* instances);

// Visits with a lambda: f(instance) -> false stops.
template <typename F>
void VariableInstances_Visit(InstanceListKind list, int32_t objectIndex, F&& f) {
  using Fn = std::remove_reference_t<F>;
  VariableInstances_Get()->Visit(
      list, objectIndex, [](QZObjectBase* instance, void* context) { return (*static_cast<Fn*>(context))(instance); },
      &f);
}
