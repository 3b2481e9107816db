// A room's instances in play: the active list ordered by depth, the
// deactivated list, the instance-id table entries, the purge of destroyed
// instances, and the copy of a room definition into the room in play.
#pragma once

#include <cstdint>

class CInstance;
struct CRoomDef;
struct CRoomLayer;

// Instances marked destroyed since the last purge (the instance commands add).
extern int32_t g_RoomPendingPurgeCount;

// Instance ids: a new instance takes the last id + 1 (never reused).
void Room_SetLastInstanceId(int32_t id);
int32_t Room_GetLastInstanceId();
int32_t Room_NextInstanceId();

// A new instance with the next id and the object's defaults at that depth,
// placed on the layer for its depth.
CInstance* Room_AddInstanceAtDepth(CRoomDef* room, float x, float y, int32_t depth, int32_t objectIndex);
// The same on a layer (its depth); null for a null layer.
CInstance* Room_AddInstanceOnLayer(CRoomDef* room, float x, float y, CRoomLayer* layer, int32_t objectIndex);
// Roots, files by depth, enters in the id table, places on a layer and in
// the spatial index.
void Room_AddExistingInstance(CRoomDef* room, CInstance* instance);
// Files the instance in the active list by depth (before equal depths).
void Room_InsertByDepth(CRoomDef* room, CInstance* instance);
// Takes the instance out of play (layer, id table, its list); unrooted when asked.
void Room_RemoveInstance(CRoomDef* room, CInstance* instance, bool unroot);
// The same without unrooting, keeping the object (carried persistent instances).
void Room_RemoveInstanceKeepObject(CRoomDef* room, CInstance* instance);
// The purge: destroyed instances leave the lists and go.
void Room_RemoveDeadInstances(CRoomDef* room);
// Moves instances whose active state changed between the two lists.
void Room_ReactivateInstances(CRoomDef* room);
void Room_DeleteActiveInstances(CRoomDef* room);
void Room_DeleteDeactivatedInstances(CRoomDef* room);
// Clean Up on the room's persistent active instances (game end).
void Room_CleanUpPersistent(CRoomDef* room);
// Copies a definition into a room; with createInstances the room's
// instances are made from the definition's instance records.
void Room_CopyFrom(CRoomDef* destination, const CRoomDef* source, bool clearFirst, bool createInstances);
