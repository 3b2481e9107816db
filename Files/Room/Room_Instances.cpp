// A room's instances in play: adding, removing, the purge and the moves
// between the active and the deactivated list.
#include "Files/Room/Room_Instances.h"

#include <cmath>
#include <vector>

#include "Files/Event/Event_Perform.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_Walk.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Must be raised when an instance is flagged INSTANCE_DESTROYED: at zero the purge walks neither
// list.
int32_t g_RoomPendingPurgeCount = 0;

namespace {
// Holds the last id given out, not the next: the first new instance gets 100001.
int32_t s_lastInstanceId = 100000;
int32_t s_lastTileId = 10000000;

CRoomInstanceList* ListOf(CRoomDef* room, const CInstance* instance) {
  return (instance->flags & INSTANCE_IN_DEACTIVATED_LIST) ? &room->deactivated : &room->active;
}

// The instance leaves play: off its layer, out of the id table and the
// runner's lists, and no longer a root.
void LeavePlay(CRoomDef* room, CRoomInstanceList* list, CInstance* instance) {
  Layer_RemoveInstance(room, instance);
  Room_RemoveFromIdTable(instance);
  Room_UnlinkInstance(list, instance);
  instance->UnlinkFromLists();
  GC_RemoveRoot(instance);
}

// Objects whose ancestors take part in collisions are queried too.
void InheritCollisionInterest(CObjectDef* def) {
  constexpr uint32_t kCollides = OBJECTDEF_COLLISION_A | OBJECTDEF_COLLISION_B;
  // A definition with either flag returns at once, so calling this for every new instance costs
  // little after the first.
  if (!def || (def->flags & kCollides)) return;
  for (CObjectDef* at = def->parent; at; at = at->parent) {
    if (!(at->flags & kCollides)) continue;
    // The nearest flagged ancestor settles it, and only the B flag is set, even if that ancestor
    // has A.
    def->flags |= OBJECTDEF_COLLISION_B;
    return;
  }
}
}  // namespace

void Room_SetLastInstanceId(int32_t id) { s_lastInstanceId = id; }
int32_t Room_GetLastInstanceId() { return s_lastInstanceId; }
int32_t Room_NextInstanceId() { return ++s_lastInstanceId; }
void Room_SetLastTileId(int32_t id) { s_lastTileId = id; }
int32_t Room_GetLastTileId() { return s_lastTileId; }

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined in C++. -2.7 gives -2, 3e9 gives INT32_MAX and NaN gives 0.
int32_t Room_TruncToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

bool Room_ListHolds(const CRoomInstanceList& list, const CInstance* instance) {
  for (const CInstance* at = list.head; at; at = at->roomNext)
    if (at == instance) return true;
  return false;
}

CInstance* Room_AddInstanceAtDepth(CRoomDef* room, float x, float y, int32_t depth, int32_t objectIndex) {
  auto* instance = new CInstance(x, y, Room_NextInstanceId(), objectIndex, true);
  // Set before the instance is added, since its place in the active list is taken from depth.
  instance->depth = static_cast<float>(depth);
  instance->CreatePhysicsObject(room);
  Room_AddExistingInstance(room, instance);
  return instance;
}

CInstance* Room_AddInstanceOnLayer(CRoomDef* room, float x, float y, CRoomLayer* layer, int32_t objectIndex) {
  // Checked first, so a null layer uses up no id.
  if (!layer) return nullptr;
  auto* instance = new CInstance(x, y, Room_NextInstanceId(), objectIndex, true);
  instance->depth = static_cast<float>(layer->depth);
  instance->CreatePhysicsObject(room);
  GC_AddRoot(instance);
  Room_InsertByDepth(room, instance);
  Room_AddToIdTable(instance);
  Layer_AddInstanceElement(room, layer, instance);
  InheritCollisionInterest(instance->objectDef);
  RTree_InsertInstance(instance);
  return instance;
}

void Room_AddExistingInstance(CRoomDef* room, CInstance* instance) {
  GC_AddRoot(instance);
  Room_InsertByDepth(room, instance);
  Room_AddToIdTable(instance);
  Layer_PlaceInstance(room, instance);
  InheritCollisionInterest(instance->objectDef);
  RTree_InsertInstance(instance);
}

void Room_InsertByDepth(CRoomDef* room, CInstance* instance) {
  Room_InsertByDepth(&room->active, instance, instance->depth);
  // Later insertions compare against sortedDepth, so a change to depth alone doesn't upset the
  // list's order until the instance is inserted again.
  instance->sortedDepth = instance->depth;
}

// The list is chosen by where the instance is, not by its deactivated flag,
// which changes before the end of the step moves it.
void Room_RemoveInstance(CRoomDef* room, CInstance* instance, bool unroot) {
  Layer_RemoveInstance(room, instance);
  Room_RemoveFromIdTable(instance);
  Room_UnlinkInstance(ListOf(room, instance), instance);
  instance->UnlinkFromLists();
  if (unroot) GC_RemoveRoot(instance);
}

// The instance stays a GC root, so it outlives its removal; whoever keeps it must unroot it in the
// end.
void Room_RemoveInstanceKeepObject(CRoomDef* room, CInstance* instance) { Room_RemoveInstance(room, instance, false); }

// Touches only the room list and the root; the id entry, the layer element and the runner's lists
// are left as they are.
void Room_RemoveDeactivatedInstance(CRoomDef* room, CInstance* instance) {
  Room_UnlinkInstance(ListOf(room, instance), instance);
  GC_RemoveRoot(instance);
}

void Room_RemoveDeadInstances(CRoomDef* room) {
  // For a large purge the spatial index is dropped up front and built again from the survivors at
  // the end.
  const bool rebuild = g_RoomPendingPurgeCount > ROOM_PURGE_REBUILD_COUNT;
  if (rebuild) RTree_Destroy();
  if (room && g_RoomPendingPurgeCount > 0) {
    Room_ForEachFromTail(room->active, [&](CInstance* at) {
      if (at->flags & INSTANCE_DESTROYED) {
        // This unlinks the instance being visited, so the walk has to cope with its current node
        // leaving the list.
        LeavePlay(room, &room->active, at);
        --g_RoomPendingPurgeCount;
      }
    });
    Room_ForEachFromHead(room->deactivated, [&](CInstance* at) {
      if (at->flags & INSTANCE_DESTROYED) {
        LeavePlay(room, &room->deactivated, at);
        --g_RoomPendingPurgeCount;
      }
    });
  }
  // Reset even if fewer were found or there is no room, so a stale count can't carry over to the
  // next purge.
  g_RoomPendingPurgeCount = 0;
  if (rebuild) RTree_RebuildFromRoom(false);
}

void Room_PurgeCurrent() { Room_RemoveDeadInstances(g_CurrentRoom); }

// INSTANCE_DEACTIVATED is the state asked for and INSTANCE_IN_DEACTIVATED_LIST the list the
// instance is really in; this moves those where the two differ. An instance activated by the first
// walk has the first flag clear, so the second walk leaves it alone.
void Room_ReactivateInstances(CRoomDef* room) {
  if (!room) return;
  Room_ForEachFromHead(room->deactivated, [&](CInstance* at) {
    if (at->flags & INSTANCE_DEACTIVATED) return;
    Room_UnlinkInstance(&room->deactivated, at);
    at->flags &= ~INSTANCE_IN_DEACTIVATED_LIST;
    Room_InsertByDepth(room, at);
    Object_AddInstance(at->objectDef, at);
    Layer_RepositionInstanceElement(room, at);
  });
  Room_ForEachFromTail(room->active, [&](CInstance* at) {
    if (!(at->flags & INSTANCE_DEACTIVATED)) return;
    Room_UnlinkInstance(&room->active, at);
    Room_AppendInstance(&room->deactivated, at);
    Object_RemoveInstance(at->objectDef, at);
    // Has to change together with the list, because ListOf picks the list to unlink from by this
    // flag.
    at->flags |= INSTANCE_IN_DEACTIVATED_LIST;
    Layer_RepositionInstanceElement(room, at);
  });
}

// Persistent instances go too, and no events are performed here. Memory isn't freed directly:
// unrooted instances are left to the collector.
void Room_DeleteActiveInstances(CRoomDef* room) {
  Room_ForEachFromTail(room->active, [&](CInstance* at) { LeavePlay(room, &room->active, at); });
  room->active = CRoomInstanceList{};
}

void Room_DeleteDeactivatedInstances(CRoomDef* room) {
  Room_ForEachFromHead(room->deactivated, [&](CInstance* at) { LeavePlay(room, &room->deactivated, at); });
  room->deactivated = CRoomInstanceList{};
}

void Room_CleanUpPersistent(CRoomDef* room) {
  std::vector<CInstance*> persistent;
  for (CInstance* at = room->active.head; at; at = at->roomNext)
    if (at->flags & INSTANCE_PERSISTENT) persistent.push_back(at);
  // The instances are gathered beforehand because event code may change the active list, which
  // would upset a walk in progress.
  for (CInstance* instance : persistent) PerformEvent_Catch(instance, instance, EV_CLEAN_UP, 0);
}

// Frees the array alone, not the code entries it points at. Pointer and count are reset together,
// so AppendCreation starts again at index 0.
void Room_FreeCreationList(CRoomDef* room) {
  QZ_FREE(room->creationList);
  room->creationList = nullptr;
  room->creationCount = 0;
}
