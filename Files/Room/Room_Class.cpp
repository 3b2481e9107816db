// The room record's defaults, its teardown and its small per-step upkeep.
#include "Files/Room/Room_Class.h"

#include <vector>

#include "Files/Event/Event_Perform.h"
#include "Files/Object/CInstance.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Gives a room record its defaults, takes it down, and keeps its tile, effect-layer and
// sequence-element arrays. Construction clears the record to defaults. Destruction runs the
// clean-up, which lets go of travelling instances, clears the record again and then frees the
// storage that clearing left in place. The room is made current during clean-up, so that Clean Up
// events and the instance index see it, and the previous room is put back at the end.
void DefaultBackground(RoomBackground* b) {
  *b = RoomBackground{};
  b->index = -1;
  b->htiled = b->vtiled = 1;
  b->xscale = b->yscale = 1;
  b->blend = 0xFFFFFF;
  b->alpha = 1;
}

void DefaultView(RoomView* v) {
  *v = RoomView{};
  v->viewWidth = 640;
  v->viewHeight = 480;
  v->portWidth = 640;
  v->portHeight = 480;
  v->hborder = v->vborder = 32;
  v->hspeed = v->vspeed = -1;
  v->object = -1;
  v->surfaceId = -1;
  v->camera = -1;
}

void FreeText(char** text) {
  QZ_FREE(*text);
  *text = nullptr;
}

void FreeIds(CRoomIdList* list) {
  QZ_FREE(list->items);
  *list = CRoomIdList{};
}

void AddId(CRoomIdList* list, int32_t id) {
  // Capacity doubles from 1: 1, 2, 4, 8.
  if (list->count == list->capacity) {
    const int32_t capacity = list->capacity > 0 ? list->capacity * 2 : 1;
    list->items = static_cast<int32_t*>(QZ_REALLOC(list->items, sizeof(int32_t) * size_t(capacity)));
    list->capacity = capacity;
  }
  list->items[list->count++] = id;
}

// Replaces the entry by the last one.
void RemoveId(CRoomIdList* list, int32_t id) {
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i] != id) continue;
    // Order is not kept: removing 5 from 5, 7, 9 leaves 9, 7. Only the first match goes.
    list->items[i] = list->items[--list->count];
    return;
  }
}

// Clean Up for the instances that end with the room.
void CleanUpEndingInstances(CRoomDef* room) {
  // The events can change the list, so it is walked from a copy, and each instance is looked up in
  // the live list again before its flags are read.
  std::vector<CInstance*> ending;
  for (CInstance* at = room->active.head; at; at = at->roomNext) ending.push_back(at);
  for (CInstance* instance : ending) {
    if (!Room_ListHolds(room->active, instance)) continue;
    if (instance->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_PERSISTENT)) continue;
    PerformEvent_Catch(instance, instance, EV_CLEAN_UP, 0);
  }
}

// The persistent instances travelling to the next room must survive the
// teardown, whatever the data version; only those of this room are taken.
void ReleaseCarriedInstances(CRoomDef* room) {
  for (int32_t i = 0; i < Run_GetCarryCount(); ++i) {
    CInstance* carried = Run_GetCarried(i);
    if (carried && (Room_ListHolds(room->active, carried) || Room_ListHolds(room->deactivated, carried)))
      Room_RemoveInstanceKeepObject(room, carried);
  }
}

}  // namespace

CRoomDef::CRoomDef() { Room_Clear(this); }

CRoomDef::~CRoomDef() { Room_CleanUp(this); }

void Room_Clear(CRoomDef* room) {
  room->width = 640;
  room->height = 480;
  room->speed = 30;
  room->persistent = 0;
  room->backgroundColour = 0xC0C0C0;
  room->showBackgroundColour = 1;
  // The constructor comes through here too, so the text pointers must already be null by then.
  FreeText(&room->caption);
  FreeText(&room->creationCodeName);
  room->creationCode = nullptr;
  room->physicsEnabled = 0;
  room->gravityX = room->gravityY = 0;
  room->viewsEnabled = room->clearViewBackground = room->clearDisplayBuffer = 0;
  for (RoomBackground& b : room->backgrounds) DefaultBackground(&b);
  for (RoomView& v : room->views) DefaultView(&v);
  Room_DeleteActiveInstances(room);
  Room_DeleteDeactivatedInstances(room);
  Room_FreeCreationList(room);
  // The tile array keeps its storage and capacity for reuse; Room_CleanUp frees it.
  room->tileCount = 0;
  Layer_FreeRoomLayers(room);
  room->sequenceElementIds.count = 0;
  // Neither call takes the room: the index is shared, so clearing a room, even a newly constructed
  // one, drops and rebuilds it.
  RTree_Destroy();
  RTree_RebuildFromRoom(false);
  g_AllInstancesInTree = false;
}

void Room_CleanUp(CRoomDef* room) {
  CRoomDef* previous = g_CurrentRoom;
  g_CurrentRoom = room;
  if (g_DataVersion2) CleanUpEndingInstances(room);
  // Has to come before Room_Clear, which deletes the instances still in the room's lists.
  ReleaseCarriedInstances(room);
  Room_FreeRecordTable(&room->instanceRecords);
  Room_FreeRecordTable(&room->tileRecords);
  Room_Clear(room);
  // Pointers are nulled once freed because the destructor runs this again after an explicit
  // clean-up.
  QZ_FREE(room->privateRecord);
  room->privateRecord = nullptr;
  room->sourceRecord = room->sourceBase = nullptr;
  PhysicsWorld_Destroy(room->physicsWorld);
  room->physicsWorld = nullptr;
  FreeText(&room->name);
  QZ_FREE(room->tiles);
  room->tiles = nullptr;
  room->tileCapacity = 0;
  FreeIds(&room->sequenceElementIds);
  FreeIds(&room->effectLayerIds);
  Room_DeleteActiveInstances(room);
  // The room being torn down must not stay current; the index, rebuilt
  // for it while it was, goes back to the room in play.
  g_CurrentRoom = previous == room ? nullptr : previous;
  if (g_CurrentRoom) RTree_RebuildFromRoom(false);
}

void Room_ScrollBackgrounds(CRoomDef* room) {
  for (RoomBackground& b : room->backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}

void Room_SortTiles(CRoomDef* room) {
  RoomTile* tiles = room->tiles;
  // Insertion sort, greatest depth first: depths 10, 30, 20 become 30, 10, 20 and then 30, 20, 10.
  // The strict comparisons keep tiles of equal depth in their order, and a sorted array costs one
  // pass.
  for (int32_t i = 1; i < room->tileCount; ++i) {
    if (tiles[i].depth <= tiles[i - 1].depth) continue;
    RoomTile moving = tiles[i];
    int32_t at = i;
    while (at > 0 && tiles[at - 1].depth < moving.depth) {
      tiles[at] = tiles[at - 1];
      --at;
    }
    tiles[at] = moving;
  }
}

RoomTile* Room_AddTile(CRoomDef* room) {
  if (room->tileCount == room->tileCapacity) {
    const int32_t capacity = room->tileCapacity + 10;
    // The array may move when it grows, so a tile pointer returned earlier holds only until the
    // next growth or sort.
    room->tiles = static_cast<RoomTile*>(QZ_REALLOC(room->tiles, sizeof(RoomTile) * size_t(capacity)));
    room->tileCapacity = capacity;
  }
  RoomTile* tile = &room->tiles[room->tileCount++];
  *tile = RoomTile{};
  return tile;
}

void Room_AddEffectLayerId(CRoomDef* room, int32_t layerId) {
  // An id is listed once, so one removal is enough. Sequence element ids are added without this
  // check, and a repeated one needs as many removals.
  for (int32_t i = 0; i < room->effectLayerIds.count; ++i)
    if (room->effectLayerIds.items[i] == layerId) return;
  AddId(&room->effectLayerIds, layerId);
}

void Room_RemoveEffectLayerId(CRoomDef* room, int32_t layerId) { RemoveId(&room->effectLayerIds, layerId); }

void Room_ClearEffectLayerIds(CRoomDef* room) { room->effectLayerIds.count = 0; }

void Room_AddSequenceElementId(CRoomDef* room, int32_t elementId) { AddId(&room->sequenceElementIds, elementId); }

void Room_RemoveSequenceElementId(CRoomDef* room, int32_t elementId) {
  RemoveId(&room->sequenceElementIds, elementId);
}
