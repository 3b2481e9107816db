// Binding an instance to its object definition, changing object during a
// step, and activation.
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Runner/Core/Runner_State.h"

// Solid, visible and persistent from the definition; a non-solid instance
// leaves the spatial index unless something still collides with it.
void CInstance::TakeObjectSettings(CObjectDef* def) {
  // Marking the box dirty along with the solid flag has the instance's box and index entry renewed
  // at the next refresh.
  if (def->flags & OBJECTDEF_SOLID) {
    flags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
    RTree_MarkInstanceDirty(this);
  } else {
    flags &= ~INSTANCE_SOLID;
    if (!g_AllInstancesInTree && !(def->flags & (OBJECTDEF_COLLISION_A | OBJECTDEF_COLLISION_B)))
      RTree_RemoveInstance(this);
  }
  if (def->flags & OBJECTDEF_VISIBLE)
    flags |= INSTANCE_VISIBLE;
  else
    flags &= ~INSTANCE_VISIBLE;
  if (def->flags & OBJECTDEF_PERSISTENT)
    flags |= INSTANCE_PERSISTENT;
  else
    flags &= ~INSTANCE_PERSISTENT;
  SetSpriteIndex(def->spriteIndex);
}

void CInstance::BindObject(int32_t objectIndex, bool joinLists) {
  object_index = objectIndex == -1 ? 0 : objectIndex;
  // The instance leaves the old definition's list before the pointer is cleared, as that pointer
  // is what finds the list.
  if (objectDef) {
    Object_RemoveInstance(objectDef, this);
    objectDef = nullptr;
  }
  CObjectDef* def = Object_Get(objectIndex);
  // An unknown object leaves objectDef null and the mask, depth and sprite as they were.
  if (!def) return;
  objectDef = def;
  if (joinLists) Object_AddInstance(def, this);
  mask_index = def->maskIndex;
  depth = float(def->depth);
  TakeObjectSettings(def);
  MarkDirty();
}

// Applies the new settings at once but leaves the list changes to RelinkAfterObjectChange, with
// the instance queued for it.
void CInstance::ChangeObject(int32_t objectIndex) {
  InstanceList_Add(&g_ObjectChangeList, this);
  flags |= INSTANCE_OBJECT_CHANGED;
  object_index = objectIndex;
  // Keeps the first definition when the object changes more than once before relinking: after A to
  // B to C it still holds A, whose list the instance is in.
  if (!prevObjectDef) prevObjectDef = objectDef;
  CObjectDef* def = Object_Get(objectIndex);
  objectDef = def;
  if (!def) return;
  mask_index = def->maskIndex;
  if (!g_DataVersion2) depth = float(def->depth);
  TakeObjectSettings(def);
  if (!g_DataVersion2) InstanceList_Add(&g_DepthChangedInstances, this);
  // The body follows the new object's physics settings.
  if (physicsObject || def->usesPhysics) RebuildPhysicsObject(g_CurrentRoom);
  MarkDirty();
}

// Finishes what ChangeObject began: out of the remembered definition's list, into the current one.
void CInstance::RelinkAfterObjectChange() {
  if (prevObjectDef) {
    Object_RemoveInstance(prevObjectDef, this);
    prevObjectDef = nullptr;
  }
  Object_AddInstance(objectDef, this);
  flags &= ~INSTANCE_OBJECT_CHANGED;
  // A deactivated instance isn't put into the room's active list here, so its sortedDepth stays
  // too.
  if ((flags & INSTANCE_DEACTIVATED) || !g_CurrentRoom) return;
  // Taken out and inserted again because the list is ordered by depth; sortedDepth records the
  // depth used for that place.
  Room_UnlinkInstance(&g_CurrentRoom->active, this);
  Room_InsertByDepth(&g_CurrentRoom->active, this, depth);
  sortedDepth = depth;
}

// The queue holds instances whose list no longer matches their state. One still in the deactivated
// list is queued to move; otherwise a deactivation should be pending, and removing it cancels the
// move. Deactivate mirrors this.
void CInstance::Activate() {
  if (flags & INSTANCE_IN_DEACTIVATED_LIST)
    InstanceList_Add(&g_ActivationQueue, this);
  else if (!InstanceList_Remove(&g_ActivationQueue, this))
    g_DebugConsole->Output("Error re-activating instance %d\n", id);
  SetDeactivated(false);
}

void CInstance::Deactivate() {
  if (flags & INSTANCE_IN_DEACTIVATED_LIST) {
    if (!InstanceList_Remove(&g_ActivationQueue, this))
      g_DebugConsole->Output("Error re-deactivating instance %d\n", id);
  } else {
    InstanceList_Add(&g_ActivationQueue, this);
  }
  SetDeactivated(true);
}

// The flag changes at once, and the two dirty marks tell the runner that its lists are behind. A
// call that changes nothing returns before touching them.
void CInstance::SetDeactivated(bool deactivated) {
  bool was = (flags & INSTANCE_DEACTIVATED) != 0;
  if (was == deactivated) return;
  if (deactivated) {
    flags |= INSTANCE_DEACTIVATED;
  } else {
    flags &= ~INSTANCE_DEACTIVATED;
    RTree_MarkInstanceDirty(this);
  }
  g_ActiveListsDirty = true;
  g_InactiveListsDirty = true;
}
