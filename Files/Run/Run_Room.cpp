// Room switching: ending the room in play (room-end events, persistent
// instances carried out, the record kept or torn down), starting the next
// (a kept record revisited or a fresh copy of the definition, carried
// instances placed, creation events and code, game start, room start), and
// the end-of-phase list update every event batch is followed by.
#include <cstdio>

#include "Files/Debug/Debug_Output.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"

#include <vector>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/GC/GC.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

bool g_RoomStarted = false;

namespace {

// Set on an instance carried into the room, until its creation events
// would have run.
constexpr uint32_t kCarried = 0x100;
// Persistent, neither destroyed nor deactivated.
constexpr uint32_t kCarryMask = INSTANCE_PERSISTENT | INSTANCE_DESTROYED | INSTANCE_DEACTIVATED;

struct CCarried {
  CInstance* instance;
  char* layerName;  // owned; null when its layer had none or was made for its depth
};

std::vector<CCarried> s_carried;
RunRoomStartObserver s_roomStartObserver = nullptr;
std::vector<CRoomDef*> s_roomsInUse;
constinit CRoomDrawingHooks s_drawing{};

void Draw(void (*step)()) {
  if (step) step();
}

void LayerEvent(const char* event, CRoomDef* room) {
  if (s_drawing.layerEvent) s_drawing.layerEvent(event, room);
}

void ClearCarryList() {
  for (CCarried& c : s_carried) QZ_FREE(c.layerName);
  s_carried.clear();
}

void UpdateAndPurge() {
  UpdateActiveLists();
  Room_PurgeCurrent();
}

CRoomDef*& SlotOf(int32_t index) {
  if (s_roomsInUse.size() <= static_cast<size_t>(index)) s_roomsInUse.resize(static_cast<size_t>(index) + 1, nullptr);
  return s_roomsInUse[static_cast<size_t>(index)];
}

// Objects that take part in collisions, themselves or through an ancestor,
// are queried.
void MarkQueriedWhenColliding(CObjectDef* def) {
  constexpr uint32_t kCollides = OBJECTDEF_COLLISION_A | OBJECTDEF_COLLISION_B;
  for (CObjectDef* at = def; at; at = at->parent) {
    if (!(at->flags & kCollides)) continue;
    if (def) def->flags |= OBJECTDEF_COLLISION_B;
    return;
  }
}

void KeepCameras(CRoomDef* room) {
  for (const RoomView& view : room->views) {
    if (view.camera == -1) continue;
    if (CViewCamera* camera = CameraManager_GetCamera(view.camera)) camera->keep = room->persistent != 0;
  }
}

void BuildCarryList(CRoomDef* room) {
  ClearCarryList();
  s_carried.reserve(10);
  for (CInstance* at = room->active.head; at; at = at->roomNext) {
    at->DestroyPhysicsObject();
    if ((at->flags & kCarryMask) != INSTANCE_PERSISTENT) continue;
    const CRoomLayer* layer = Layer_GetById(room, at->layerId);
    s_carried.push_back({at, layer && !layer->dynamic ? String_Duplicate(layer->name) : nullptr});
  }
}

// A kept room's instances leave the object lists, their layers and the id
// table until the room is entered again.
void SetAside(CRoomDef* room) {
  for (CInstance* at = room->active.head; at; at = at->roomNext) {
    if (at->flags & (INSTANCE_PERSISTENT | INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)) continue;
    Object_RemoveInstance(at->objectDef, at);
    const int32_t layerId = at->layerId;
    Layer_RemoveInstance(room, at);
    at->layerId = layerId;
    Room_RemoveFromIdTable(at);
  }
  Layer_ReleaseAllElements(room);
  RTree_RebuildFromRoom(false);
}

void Revisit(CRoomDef* room) {
  for (CInstance* at = room->active.head; at; at = at->roomNext) {
    Object_AddInstance(at->objectDef, at);
    at->RebuildPhysicsObject(room);
    Room_AddToIdTable(at);
    RTree_RemoveInstance(at);
    RTree_InsertInstance(at);
  }
  for (CInstance* at = room->deactivated.head; at; at = at->roomNext) {
    at->RebuildPhysicsObject(room);
    RTree_RemoveInstance(at);
  }
  RTree_RebuildFromRoom(false);
}

// The instance of this room that has the id, or null.
CInstance* InRoom(CRoomDef* room, int32_t id) {
  CInstance* found = Instance_Find(id);
  if (!found) return nullptr;
  return Room_ListHolds(room->active, found) || Room_ListHolds(room->deactivated, found) ? found : nullptr;
}

// A persistent room revisited by its own persistent instance: the copy
// that stayed takes the traveller's state, and the traveller goes.
void MergeInto(CRoomDef* room, CInstance* existing, CInstance* carried, CRoomLayer* layer) {
  if (g_DataVersion2) {
    existing->depth = carried->depth;
    Layer_RemoveInstance(room, existing);
  }
  existing->CopyFrom(carried, true);
  existing->RebuildPhysicsObject(room);
  existing->flags = (existing->flags & ~INSTANCE_ON_LAYER) | kCarried;
  existing->layerId = layer ? layer->id : -1;
  Layer_PlaceInstance(room, existing);
  // The copied flags are the traveller's, which was in no index.
  existing->flags &= ~INSTANCE_IN_TREE;
  RTree_RemoveInstance(existing);
  RTree_InsertInstance(existing);
  carried->UnlinkFromLists();
  GC_RemoveRoot(carried);
}

void Join(CRoomDef* room, CInstance* carried, CRoomLayer* layer) {
  Object_AddInstance(carried->objectDef, carried);
  carried->flags |= INSTANCE_BBOX_DIRTY;
  RTree_MarkInstanceDirty(carried);
  if (auto* entry = room->instanceElementMap.Find(carried->id))
    Layer_DeleteElement(room, entry->value->id, true, false);
  carried->RebuildPhysicsObject(room);
  Room_InsertByDepth(room, carried);
  Room_AddToIdTable(carried);
  carried->flags &= ~INSTANCE_ON_LAYER;
  carried->layerId = layer ? layer->id : -1;
  Layer_PlaceInstance(room, carried);
  carried->flags = (carried->flags & ~INSTANCE_IN_TREE) | kCarried;
  MarkQueriedWhenColliding(carried->objectDef);
}

void PlaceCarried(CRoomDef* room) {
  for (const CCarried& c : s_carried) {
    CInstance* carried = c.instance;
    CRoomLayer* layer = nullptr;
    if (c.layerName) {
      layer = Layer_GetByName(room, c.layerName);
      if (!layer) layer = Layer_Create(room, Room_TruncToInt32(carried->depth), c.layerName);
    }
    if (CInstance* existing = InRoom(room, carried->id))
      MergeInto(room, existing, carried, layer);
    else
      Join(room, carried, layer);
  }
  ClearCarryList();
}

void RunCreationEvents(CRoomDef* room) {
  for (int32_t i = 0; i < room->creationCount; ++i) {
    const CRoomCreation creation = room->creationList[i];
    CInstance* instance = Instance_Find(creation.id);
    if (!instance) continue;
    if (instance->flags & kCarried) {
      instance->flags &= ~kCarried;
      continue;
    }
    if (instance->flags & INSTANCE_DESTROYED) continue;
    ScopedRValue result;
    PerformEvent(instance, instance, instance->object_index, EV_PRE_CREATE, 0);
    if (creation.preCreationCode) Code_ExecuteChecked(instance, instance, creation.preCreationCode, result.value(), 0);
    PerformEvent(instance, instance, instance->object_index, EV_CREATE, 0);
    if (creation.creationCode) Code_ExecuteChecked(instance, instance, creation.creationCode, result.value(), 0);
    instance->flags |= INSTANCE_CREATED;
  }
  Room_FreeCreationList(room);
}

// Outside script-object mode the code runs as an instance of the internal
// object made for it, which is in no room and no list: once the code has
// run nothing holds it, and the collector frees it.
void RunRoomCreationCode(CRoomDef* room) {
  // No event type or number.
  const CCurrentEventScope event(-1, -1, EV_OBJECT_ROOM_CREATION);
  ScopedRValue result;
  if (g_ScriptObjectMode) {
    Code_ExecuteChecked(g_GlobalObject, g_GlobalObject, room->creationCode, result.value(), 0);
    return;
  }
  auto* runner = new CInstance(0, 0, Room_NextInstanceId(), Object_GetInternalIndex(), false);
  GCRootScope hold(runner);
  Code_ExecuteChecked(runner, runner, room->creationCode, result.value(), 0);
}

void InsertByCurrentDepth(CRoomInstanceList* list, CInstance* instance) {
  Room_UnlinkInstance(list, instance);
  Room_InsertByDepth(list, instance, instance->depth);
  instance->sortedDepth = instance->depth;
}

}  // namespace

void SwitchRoom(int32_t room) {
  MemoryTrace_WriteEvent("SwitchRoom to %s", Room_GetName(room));
  if (g_DataVersion2 && Debug_OutputOn()) {
    char line[DEBUG_OUTPUT_LINE_BYTES];
    std::snprintf(line, sizeof line, "Room switch from %s to %s", g_CurrentRoom ? g_CurrentRoom->name : "<null>",
                  Room_GetName(room));
    Debug_KeepLine(2, line);
  }
  Run_EndRoom(false);
  Run_StartRoom(room, false);
}

void Run_EndRoom(bool gameEnding) {
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  KeepCameras(room);
  if (g_DataVersion2) CameraManager_RoomStart();
  UpdateAndPurge();
  const int32_t pending = g_PendingRoom;
  g_PendingRoom = ROOM_PENDING_NONE;
  LayerEvent("room_end", room);
  PerformEvent_All(EV_OTHER, EV_ROOM_END);
  UpdateAndPurge();
  if (gameEnding) {
    Room_CleanUpPersistent(room);
    PerformEvent_All(EV_OTHER, EV_GAME_END);
    UpdateAndPurge();
  }
  g_PendingRoom = pending;
  // The game-end events still see the room's particle systems.
  Draw(s_drawing.particlesLeave);
  IO_ResetVirtualButtons();  // every room end takes the virtual keys away
  Room_ReactivateInstances(room);
  g_ActivationQueue.count = 0;
  BuildCarryList(room);
  if (room->persistent)
    for (const CCarried& c : s_carried) Room_RemoveInstanceKeepObject(room, c.instance);
  UpdateAndPurge();
  g_ActiveListsDirty = g_InactiveListsDirty = true;
  if (room->persistent) {
    SetAside(room);
  } else {
    // Only the records the switch made are deleted here.
    Layer_ReleaseAllElements(room);
    bool owned = false;
    for (CRoomDef*& slot : s_roomsInUse) {
      if (slot != room) continue;
      slot = nullptr;
      owned = true;
    }
    if (owned) delete room;
    Common_SetCurrentRoom(nullptr);
  }
  g_ActivationQueue.count = 0;
}

// A game without rooms starts a default room in slot 0.
void Run_StartRoom(int32_t index, bool firstRoom) {
  // Every room's layer effects, made once per run before the first room.
  Draw(s_drawing.effectsBeforeRoom);
  g_PendingRoom = ROOM_PENDING_NONE;
  if (firstRoom) IO_Clear();
  if (index < 0) index = 0;
  CRoomDef*& slot = SlotOf(index);
  g_RoomIndex = index;
  if (s_roomStartObserver) s_roomStartObserver(index);
  const bool revisited = slot != nullptr;
  Common_SetCurrentRoom(slot);
  if (revisited) {
    Revisit(slot);
  } else {
    slot = new CRoomDef();
    Room_CopyFrom(slot, Room_Get(index), false, true);
    Common_SetCurrentRoom(slot);
  }
  CRoomDef* room = slot;
  if (!RTree_Exists()) RTree_RebuildFromRoom(false);
  if (g_DataVersion2) CameraManager_EnsureScriptInstance();
  Layer_RoomStart(room);
  Draw(s_drawing.particlesJoin);
  Draw(s_drawing.fitDisplay);
  PlaceCarried(room);
  if (!revisited) RunCreationEvents(room);
  UpdateAndPurge();
  if (firstRoom) {
    PerformEvent_All(EV_OTHER, EV_GAME_START);
    UpdateAndPurge();
  }
  if (!revisited && room->creationCode) RunRoomCreationCode(room);
  PerformEvent_All(EV_OTHER, EV_ROOM_START);
  LayerEvent("room_start", room);
  UpdateAndPurge();
  g_RoomStarted = true;
}

void Run_SetRoomStartObserver(RunRoomStartObserver observer) { s_roomStartObserver = observer; }

void Run_SetRoomDrawingHooks(const CRoomDrawingHooks& hooks) { s_drawing = hooks; }
const CRoomDrawingHooks& Run_GetRoomDrawingHooks() { return s_drawing; }

// Instances still travelling from an earlier run go to the collector: a
// restart starts without them.
void Run_StartFirstRoom() {
  Draw(s_drawing.firstRoom);
  ObjectLists_Build();
  // A failed extension start leaves the game without a room.
  if (!Extension_Initialize()) return;
  if (!s_roomsInUse.empty()) Run_DeleteRoomsInUse();
  s_roomsInUse.assign(static_cast<size_t>(Room_Count() > 0 ? Room_Count() : 0), nullptr);
  Run_FreePersistentCarryList();
  int32_t room = g_PendingRoom;
  if (room == ROOM_PENDING_NONE || room == ROOM_PENDING_RESTART) room = Room_GetFirstInOrder();
  Run_StartRoom(room, true);
  if (g_PendingRoom >= 0) SwitchRoom(g_PendingRoom);
  MemoryManager_ReportUsage(nullptr, nullptr);
}

void Run_DeleteRoomsInUse() {
  for (CRoomDef*& room : s_roomsInUse) {
    CRoomDef* record = room;
    room = nullptr;
    delete record;
  }
  s_roomsInUse.clear();
  Common_SetCurrentRoom(nullptr);
}

void Run_ResetRoomState() {
  g_PendingRoom = ROOM_PENDING_NONE;
  g_RoomIndex = -1;
  g_RoomStarted = false;
}

void UpdateActiveLists() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_UpdateActiveLists);
  if (g_ActivationQueue.count > 0) {
    Room_ReactivateInstances(g_CurrentRoom);
    g_ActivationQueue.count = 0;
  }
  // A relink may change the list; each instance is taken off it first.
  while (g_ObjectChangeList.count > 0) {
    CInstance* instance = g_ObjectChangeList.items[0];
    InstanceList_Remove(&g_ObjectChangeList, instance);
    instance->RelinkAfterObjectChange();
  }
  if (g_DepthChangedInstances.count > 0) Run_ApplyDepthChanges();
  Draw(s_drawing.depthChanges);
}

void Run_ApplyDepthChanges() {
  CRoomDef* room = g_CurrentRoom;
  for (int32_t i = 0; room && i < g_DepthChangedInstances.count; ++i) {
    CInstance* instance = g_DepthChangedInstances.items[i];
    if (g_DataVersion2)
      Layer_UpdateInstanceDepth(room, instance);
    else if (!(instance->flags & INSTANCE_DEACTIVATED) && !(instance->flags & INSTANCE_IN_DEACTIVATED_LIST))
      InsertByCurrentDepth(&room->active, instance);
  }
  g_DepthChangedInstances.count = 0;
}

void Run_RemovePendingInstance(CInstance* instance) {
  if (g_ActivationQueue.count > 0 && InstanceList_Remove(&g_ActivationQueue, instance) && g_CurrentRoom &&
      (instance->flags & INSTANCE_IN_DEACTIVATED_LIST))
    Room_UnlinkInstance(&g_CurrentRoom->deactivated, instance);
  if (g_DepthChangedInstances.count > 0) InstanceList_Remove(&g_DepthChangedInstances, instance);
  if (g_ObjectChangeList.count > 0) InstanceList_Remove(&g_ObjectChangeList, instance);
}

// Carried instances never placed belong to no room: they go to the collector.
void Run_FreePersistentCarryList() {
  for (CCarried& c : s_carried) {
    c.instance->UnlinkFromLists();
    GC_RemoveRoot(c.instance);
  }
  ClearCarryList();
  s_carried.shrink_to_fit();
}

int32_t Run_GetCarryCount() { return static_cast<int32_t>(s_carried.size()); }
CInstance* Run_GetCarried(int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < s_carried.size() ? s_carried[static_cast<size_t>(i)].instance : nullptr;
}
bool Run_IsCarriedInstanceId(int32_t id) {
  for (const CCarried& c : s_carried)
    if (c.instance->id == id) return true;
  return false;
}
int32_t Run_GetRoomInUseCount() { return static_cast<int32_t>(s_roomsInUse.size()); }
CRoomDef* Run_GetRoomInUse(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s_roomsInUse.size() ? s_roomsInUse[static_cast<size_t>(index)]
                                                                         : nullptr;
}

void Run_SetRoomsInUse(const std::vector<CRoomDef*>& rooms, bool quietly) {
  for (CRoomDef*& slot : s_roomsInUse) {
    CRoomDef* record = slot;
    slot = nullptr;
    if (!record) continue;
    // The cameras belong to the camera table the load has just read.
    if (g_DataVersion2)
      for (RoomView& view : record->views) view.camera = -1;
    if (quietly) {
      Room_DeleteActiveInstances(record);
      Room_DeleteDeactivatedInstances(record);
    }
    delete record;
  }
  Common_SetCurrentRoom(nullptr);
  s_roomsInUse = rooms;
}
