// A room's instances in play: the active list ordered by depth, the
// deactivated list, the instance-id table entries, the purge of destroyed
// instances, and the copy of a room definition into the room in play.
//
// Instances are collected script objects: while in play they are roots of
// the collector; leaving play unroots them, and the collector frees them
// once nothing refers to them.
#pragma once

#include <cstdint>

class CInstance;
struct CRoomDef;
struct CRoomLayer;
struct CRoomRecordTable;

// Instances marked destroyed since the last purge (the instance commands add).
extern int32_t g_RoomPendingPurgeCount;
// A purge of more destroyed instances than this rebuilds the spatial index.
inline constexpr int32_t ROOM_PURGE_REBUILD_COUNT = 250;

// Instance ids: a new instance takes the last id + 1 (never reused).
void Room_SetLastInstanceId(int32_t id);
int32_t Room_GetLastInstanceId();
int32_t Room_NextInstanceId();
// Tile ids continue after the last tile id of the game data.
void Room_SetLastTileId(int32_t id);
int32_t Room_GetLastTileId();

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
// Takes the instance out of whichever list holds it and unroots it.
void Room_RemoveDeactivatedInstance(CRoomDef* room, CInstance* instance);
// The purge: destroyed instances leave the lists and go.
void Room_RemoveDeadInstances(CRoomDef* room);
// The purge of the current room, as the step and room switches run it.
void Room_PurgeCurrent();
// Moves instances whose active state changed between the two lists.
void Room_ReactivateInstances(CRoomDef* room);
void Room_DeleteActiveInstances(CRoomDef* room);
void Room_DeleteDeactivatedInstances(CRoomDef* room);
// Clean Up on the room's persistent active instances (game end).
void Room_CleanUpPersistent(CRoomDef* room);
// Copies a definition into a room; with createInstances the room's
// instances are made from the definition's instance records.
void Room_CopyFrom(CRoomDef* destination, const CRoomDef* source, bool clearFirst, bool createInstances);

// room_instance_add: a new instance record (the next instance id, x and y
// truncated, unit scales, image speed 1, white, opaque, code positions 0);
// answers its id.
int32_t Room_AddInstanceEntry(CRoomDef* room, double x, double y, int32_t objectIndex);
// An empty private source record for a room made by room_add.
void Room_InitEmpty(CRoomDef* room);
// A table of count records: the pointers, and with withRecords the records
// after them in the same block (zeroed).
CRoomRecordTable Room_NewRecordTable(int32_t count, bool withRecords);
// Frees the table's own storage (records in the game data stay) and empties it.
void Room_FreeRecordTable(CRoomRecordTable* table);
// Empties the room's creation list.
void Room_FreeCreationList(CRoomDef* room);
// Whether the list holds the instance.
bool Room_ListHolds(const struct CRoomInstanceList& list, const CInstance* instance);
// x truncated toward zero into 32 bits; NaN gives 0, values beyond the
// range the nearest end (game data and scripts may hold any float).
int32_t Room_TruncToInt32(double x);
