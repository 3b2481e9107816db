// The game instances as the rest of the runner reaches them: the walks of
// with-statements and the instance lookups of variable access. The instance
// module installs its own source when it starts; until then the source is
// empty, so with-statements over instances run no pass.
#pragma once

class QZObjectBase;

// Receives the instances of a walk, in walking order.
using InstanceVisitor = void (*)(QZObjectBase* instance, void* user);

class IInstanceSource {
 public:
  virtual ~IInstanceSource() = default;
  // Every instance of the current room's active list that is neither
  // destroyed nor deactivated, in list order. Nothing without a room.
  virtual void ForEachActive(InstanceVisitor visit, void* user) = 0;
  // The with-statement candidates of an object index: the active instances
  // of the object's instance list, then those of the pending instances
  // (made or changed this step, not yet in the object's list) whose object
  // index matches, each instance once. False when no object has the index.
  virtual bool ForEachOfObject(int objectIndex, InstanceVisitor visit, void* user) = 0;
  // The instance with this id when it exists and is active, else null.
  virtual QZObjectBase* FindActive(int id) = 0;
  // True when the instance has a variable of this id that reads as set
  // (the instance read of variable access, no array index).
  virtual bool HasVariable(QZObjectBase* instance, int id) = 0;
};

// Replaces the source (null restores the empty one); returns the old one.
IInstanceSource* Instances_SetSource(IInstanceSource* source);

void Instances_ForEachActive(InstanceVisitor visit, void* user);
bool Instances_ForEachOfObject(int objectIndex, InstanceVisitor visit, void* user);
QZObjectBase* Instances_FindActive(int id);
bool Instances_HasVariable(QZObjectBase* instance, int id);
