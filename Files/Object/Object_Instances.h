// The game instances as the rest of the runner reaches them: their lists,
// their state and their objects, for variable access by target and for
// with-statements. The runner's own implementation walks the current room,
// the object lists, the pending lists and the id table; tests may install
// another.
#pragma once

#include <cstdint>
#include <type_traits>

class QZObjectBase;
class CInstance;

enum InstanceListKind {
  INSTANCE_LIST_ROOM,        // the current room's instances in walking order (last to first)
  INSTANCE_LIST_ACTIVE,      // the runner's active-instance list, in list order
  INSTANCE_LIST_OBJECT,      // the object's family list: it and its descendants, creation order
  INSTANCE_LIST_CHANGED,     // instances whose object changed this step
  INSTANCE_LIST_ACTIVATION,  // instances waiting to be activated
};

// Answers false to stop the visit.
using InstanceVisitor = bool (*)(QZObjectBase* instance, void* context);

class IInstanceAccess {
 public:
  virtual ~IInstanceAccess() = default;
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
  // The instance's id, -1 for an object that is no instance.
  virtual int32_t IdOf(QZObjectBase* instance) = 0;
  // Whether the instance's object or one of its ancestors has the index.
  virtual bool IsOfObject(QZObjectBase* instance, int32_t objectIndex) = 0;
  // The object's name, or null when no object has the index.
  virtual const char* ObjectName(int32_t objectIndex) = 0;
  // The instance as built-in variable getters and setters take it.
  virtual CInstance* AsInstance(QZObjectBase* instance) = 0;
};

// Never null.
IInstanceAccess* InstanceAccess_Get();
// Installs an implementation (null: the runner's own again); returns the previous one.
IInstanceAccess* InstanceAccess_Set(IInstanceAccess* instances);
// The runner's own (Object/World/Object_RunnerInstances.cpp), which lies
// above and is installed at start-up (Runner_InstallHooks); until
// then there is no room and no instance.
void InstanceAccess_SetOwn(IInstanceAccess* instances);

// Visits with a lambda: f(instance) -> false stops.
template <typename F>
void InstanceAccess_Visit(InstanceListKind list, int32_t objectIndex, F&& f) {
  using Fn = std::remove_reference_t<F>;
  InstanceAccess_Get()->Visit(
      list, objectIndex, [](QZObjectBase* instance, void* context) { return (*static_cast<Fn*>(context))(instance); },
      &f);
}

// What with-statements walk.
// Every active instance of the active-instance list, in list order.
void Instances_ForEachActive(InstanceVisitor visit, void* context);
// The active instances of the object's list, then the pending ones (object
// changed or waiting for activation) whose object index is exactly this one,
// each once (a repeat moves to the end). False when no object has the index.
bool Instances_ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* context);
// The instance with this id when it exists and is active, else null.
QZObjectBase* Instances_FindActive(int32_t id);

// The candidates a target names, in any state (callers skip destroyed and
// deactivated ones themselves): -1 self, -2 other, -5 the global object
// (each when not null), -3 the active-instance list, an object index its
// object's list and then the pending instances of exactly that object, an
// id of 100000 and up the instance with that id; nothing for -4 and any
// other target.
void Instances_ForEachOfTarget(int32_t target, QZObjectBase* self, QZObjectBase* other, InstanceVisitor visit,
                               void* context);
// The first candidate of a target, or null.
QZObjectBase* Instances_FirstOfTarget(int32_t target, QZObjectBase* self, QZObjectBase* other);
