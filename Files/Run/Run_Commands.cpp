#include "Files/Run/Run_Commands.h"

#include <cstring>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

CInstance* AsInstance(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

bool IsLive(const CInstance* instance) { return !(instance->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)); }

// Pre-create, then create, for a new instance (a sequence's owns it first).
CInstance* FinishCreate(CInstance* instance, QZObjectBase* owner) {
  if (!instance) return nullptr;
  if (owner) {
    instance->flags |= INSTANCE_CREATED_BY_SEQUENCE | INSTANCE_IN_SEQUENCE;
    instance->sequenceInstance = owner;
    GC_WriteBarrier(instance, owner);
  }
  PerformEvent_Catch(instance, instance, EV_PRE_CREATE, 0);
  PerformEvent_Catch(instance, instance, EV_CREATE, 0);
  instance->flags |= INSTANCE_CREATED;
  return instance;
}

bool ObjectToCreateExists(int32_t object) {
  if (Object_Exists(object)) return true;
  RuntimeError_Show("Creating instance for non-existing object: %d", object);
  return false;
}

void ReportNotAnInstance() { RuntimeError_Show("not an instance"); }

// Destroyed without the destroy event: only clean up runs.
void DestroyQuietly(CInstance* instance) {
  PerformEvent_Catch(instance, instance, EV_CLEAN_UP, 0);
  instance->flags |= INSTANCE_DESTROYED;
  ++g_RoomPendingPurgeCount;
}

// Every instance of the current room's active list.
template <typename F>
void ForEachInRoom(F&& f) {
  if (g_CurrentRoom) Room_ForEachFromHead(g_CurrentRoom->active, f);
}

// Each candidate of a target, taken before it is used.
template <typename F>
void ForEachOfTarget(int32_t target, QZObjectBase* self, QZObjectBase* other, F&& f) {
  InstanceIterator it;
  it.Init(target, self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    it.Advance();
    f(candidate);
  }
}

void ListAppend(CInstanceList* list, CInstance* instance) {
  if (list->count == list->capacity) {
    const int32_t capacity = list->capacity > 0 ? list->capacity * 2 : 32;
    list->items = static_cast<CInstance**>(QZ_REALLOC(list->items, sizeof(CInstance*) * size_t(capacity)));
    list->capacity = capacity;
  }
  list->items[list->count++] = instance;
}

// A copy of a collection, so that a walk may change what it came from.
struct CInstanceSnapshot {
  explicit CInstanceSnapshot(const CInstanceList& list) : count(list.count) {
    items = count ? static_cast<CInstance**>(QZ_ALLOC(sizeof(CInstance*) * size_t(count))) : nullptr;
    if (count) std::memcpy(items, list.items, sizeof(CInstance*) * size_t(count));
  }
  ~CInstanceSnapshot() { QZ_FREE(items); }
  CInstanceSnapshot(const CInstanceSnapshot&) = delete;
  CInstanceSnapshot& operator=(const CInstanceSnapshot&) = delete;
  CInstance** begin() const { return items; }
  CInstance** end() const { return items + count; }
  CInstance** items;
  int32_t count;
};

CInstanceList s_active;
CInstanceList s_deactivated;

void CollectInto(CInstanceList* list, bool (*keep)(const CInstance*), bool includeActiveList, bool includeDeactivated,
                 InstanceCallback callback, void* context, bool fill) {
  if (fill) list->count = 0;
  auto visit = [&](CInstance* i) {
    if (!keep(i)) return;
    if (callback) callback(i, context);
    if (fill) ListAppend(list, i);
  };
  if (!g_CurrentRoom) return;
  if (includeActiveList)
    for (CInstance* i = g_CurrentRoom->active.head; i; i = i->roomNext) visit(i);
  if (includeDeactivated)
    for (CInstance* i = g_CurrentRoom->deactivated.head; i; i = i->roomNext) visit(i);
}

bool IsDeactivatedNotDestroyed(const CInstance* i) {
  return (i->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)) == INSTANCE_DEACTIVATED;
}

// Whether the box (or without a shape, the position) lies entirely outside
// the region left..left + width by top..top + height.
bool OutsideRegion(CInstance* instance, float left, float top, float width, float height, bool useShape) {
  const float right = left + width, bottom = top + height;
  if (!useShape) return instance->x < left || instance->x > right || instance->y < top || instance->y > bottom;
  if (instance->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, true);
  return float(instance->bbox_right) < left || float(instance->bbox_left) > right ||
         float(instance->bbox_bottom) < top || float(instance->bbox_top) > bottom;
}

// The game-end scripts are running.
bool s_gameEndRunning = false;

void RunGameEndScripts() {
  const int32_t count = GameEnd_GetCount();
  for (int32_t i = 0; i < count; ++i) {
    CCode code(GameEnd_GetCode(i), 0);
    RValue scratch = RValue_MakeUnset();
    Code_ExecuteChecked(g_GlobalObject, g_GlobalObject, &code, &scratch, 0);
    RValue_Release(&scratch);
  }
  GameEnd_MarkRun();
}

// Sets the pending room to the end at once, then reports the error (which
// does not return unless errors are being collected).
void EndWithError(const char* message) {
  g_PendingRoom = ROOM_PENDING_ABORT;
  RuntimeError_Show("%s", message);
}

}  // namespace

// --- creation ---

CInstance* Command_InstanceCreateDepth(int32_t object, float x, float y, int32_t depth, QZObjectBase* owner) {
  if (!g_CurrentRoom || !ObjectToCreateExists(object)) return nullptr;
  return FinishCreate(Room_AddInstanceAtDepth(g_CurrentRoom, x, y, depth, object), owner);
}

CInstance* Command_InstanceCreateLayer(int32_t object, float x, float y, int32_t layerId, QZObjectBase* owner) {
  if (!g_CurrentRoom || !ObjectToCreateExists(object)) return nullptr;
  CRoomLayer* layer = Layer_GetById(g_CurrentRoom, layerId);
  if (!layer) {
    g_DebugConsole->Output("Specified layer does not exist\n");
    return nullptr;
  }
  return FinishCreate(Room_AddInstanceOnLayer(g_CurrentRoom, x, y, layer, object), owner);
}

CInstance* Command_InstanceCreateLayerName(int32_t object, float x, float y, const char* layerName,
                                           QZObjectBase* owner) {
  if (!g_CurrentRoom || !ObjectToCreateExists(object)) return nullptr;
  CRoomLayer* layer = Layer_GetByName(g_CurrentRoom, layerName);
  if (!layer) {
    RuntimeError_Show("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
    return nullptr;
  }
  return FinishCreate(Room_AddInstanceOnLayer(g_CurrentRoom, x, y, layer, object), owner);
}

int32_t Command_InstanceCopy(QZObjectBase* self, bool performEvents) {
  CInstance* source = AsInstance(self);
  if (!g_CurrentRoom || !source) return -1;
  const int32_t id = Room_NextInstanceId();
  auto* copy = new CInstance(source->x, source->y, id, source->object_index, false);
  copy->CopyFrom(source, true);
  copy->id = id;
  copy->flags &= ~INSTANCE_ON_LAYER;
  Room_AddExistingInstance(g_CurrentRoom, copy);
  if (performEvents) {
    PerformEvent_Catch(copy, copy, EV_PRE_CREATE, 0);
    PerformEvent_Catch(copy, copy, EV_CREATE, 0);
    copy->flags |= INSTANCE_CREATED;
  }
  return id;
}

// --- change ---

void Command_InstanceChange(QZObjectBase* target, int32_t object, bool performEvents) {
  if (!Object_Exists(object)) {
    RuntimeError_Show("Asking to change into non-existing object: %d", object);
    return;
  }
  CInstance* instance = AsInstance(target);
  if (!instance) return ReportNotAnInstance();
  if (instance->object_index == object) return;
  if (!performEvents) return instance->ChangeObject(object);
  if (!(instance->flags & INSTANCE_DESTROYING)) {
    PerformEvent_Catch(instance, instance, EV_DESTROY, 0);
    PerformEvent_Catch(instance, instance, EV_CLEAN_UP, 0);
  }
  instance->ChangeObject(object);
  PerformEvent_Catch(instance, instance, EV_PRE_CREATE, 0);
  PerformEvent_Catch(instance, instance, EV_CREATE, 0);
}

void Command_PositionChange(float x, float y, int32_t object, bool performEvents) {
  ForEachInRoom([&](CInstance* i) {
    if (!(i->flags & INSTANCE_DESTROYED) && i->CollisionPoint(x, y, 1)) Command_InstanceChange(i, object, performEvents);
  });
}

// --- destruction ---

void Command_InstanceDestroy(QZObjectBase* target) {
  CInstance* instance = AsInstance(target);
  if (!instance) return ReportNotAnInstance();
  if (instance->flags & INSTANCE_DESTROYING) return;
  instance->flags |= INSTANCE_DESTROYING;
  PerformEvent_Catch(instance, instance, EV_DESTROY, 0);
  PerformEvent_Catch(instance, instance, EV_CLEAN_UP, 0);
  instance->flags |= INSTANCE_DESTROYED;
  ++g_RoomPendingPurgeCount;
  if (instance->flags & INSTANCE_DEACTIVATED)
    g_InactiveListsDirty = true;
  else
    g_ActiveListsDirty = true;
}

void Instance_Destroy(QZObjectBase* self, QZObjectBase* other, int32_t target, bool performDestroyEvent) {
  ForEachOfTarget(target, self, other, [&](QZObjectBase* candidate) {
    CInstance* instance = AsInstance(candidate);
    if (instance && !IsLive(instance)) return;
    if (performDestroyEvent || !instance)
      Command_InstanceDestroy(candidate);
    else
      DestroyQuietly(instance);
  });
}

void Command_PositionDestroy(float x, float y) {
  ForEachInRoom([&](CInstance* i) {
    if (!(i->flags & INSTANCE_DESTROYED) && i->CollisionPoint(x, y, 1)) Command_InstanceDestroy(i);
  });
}

// --- activation ---

const CInstanceList& Instance_CollectActive(InstanceCallback callback, void* context) {
  if (!g_ActiveListsDirty && !callback) return s_active;
  const bool fill = callback == nullptr;
  CollectInto(&s_active, [](const CInstance* i) { return IsLive(i); }, true, g_ActivationQueue.count > 0, callback,
              context, fill);
  if (fill) g_ActiveListsDirty = false;
  return s_active;
}

const CInstanceList& Instance_CollectDeactivated(InstanceCallback callback, void* context) {
  if (!g_InactiveListsDirty && !callback) return s_deactivated;
  CollectInto(&s_deactivated, IsDeactivatedNotDestroyed, g_ActivationQueue.count > 0, true, callback, context, true);
  g_InactiveListsDirty = false;
  return s_deactivated;
}

void Instance_FreeCollections() {
  InstanceList_Clear(&s_active);
  InstanceList_Clear(&s_deactivated);
}

namespace {
// not-me: self comes back (only when it ended up deactivated, if asked so).
void KeepSelfActive(QZObjectBase* self, bool onlyWhenDeactivated) {
  CInstance* me = AsInstance(self);
  if (!me || (me->flags & INSTANCE_DESTROYED)) return;
  if (onlyWhenDeactivated && !(me->flags & INSTANCE_DEACTIVATED)) return;
  me->Activate();
}
}  // namespace

void Instance_DeactivateAll(QZObjectBase* self, bool notMe) {
  CInstanceSnapshot all(Instance_CollectActive());
  for (CInstance* i : all) i->Deactivate();
  if (notMe) KeepSelfActive(self, false);
}

void Instance_DeactivateObject(QZObjectBase* self, QZObjectBase* other, int32_t target) {
  ForEachOfTarget(target, self, other, [](QZObjectBase* candidate) {
    CInstance* instance = AsInstance(candidate);
    if (instance && IsLive(instance)) instance->Deactivate();
  });
}

void Instance_DeactivateRegion(QZObjectBase* self, float left, float top, float width, float height, bool inside,
                               bool notMe) {
  CInstanceSnapshot all(Instance_CollectActive());
  for (CInstance* i : all)
    if (OutsideRegion(i, left, top, width, height, true) != inside) i->Deactivate();
  if (notMe) KeepSelfActive(self, true);
}

void Instance_ActivateAll() {
  CInstanceSnapshot all(Instance_CollectDeactivated());
  for (CInstance* i : all) {
    InstanceList_Add(&g_ActivationQueue, i);
    i->SetDeactivated(false);
  }
}

void Instance_ActivateObject(QZObjectBase* self, QZObjectBase* other, int32_t target) {
  auto activate = [](CInstance* i) {
    if (i && IsDeactivatedNotDestroyed(i)) i->Activate();
  };
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    CInstance* i = AsInstance(target == TARGET_SELF ? self : other);
    if (i && !(i->flags & INSTANCE_DESTROYED)) i->Activate();
    return;
  }
  if (target >= TARGET_INSTANCE_ID_BASE) return activate(AsInstance(Instance_Find(target)));
  if (target != TARGET_ALL && target < 0) return;
  CInstanceSnapshot all(Instance_CollectDeactivated());
  for (CInstance* i : all)
    if (target == TARGET_ALL || i->object_index == target || Object_IsDescendant(i->object_index, target)) activate(i);
}

void Instance_ActivateRegion(float left, float top, float width, float height, bool inside) {
  CInstanceSnapshot all(Instance_CollectDeactivated());
  for (CInstance* i : all)
    if (OutsideRegion(i, left, top, width, height, Instance_HasShape(i)) != inside && IsDeactivatedNotDestroyed(i))
      i->Activate();
}

// --- rooms and the game ---

void Command_RoomGoto(int32_t room) {
  if (g_PendingRoom == ROOM_PENDING_END_GAME || g_PendingRoom == ROOM_PENDING_ABORT) {
    g_DebugConsole->Output("Unable to change room when exiting the game\n");
    return;
  }
  g_PendingRoom = room;
  g_TransitionKind = 0;
  if (Room_Exists(room)) return;
  g_PendingRoom = ROOM_PENDING_ABORT;
  RuntimeError_Show("Unexisting room number: %d", room);
}

void Command_RoomGotoNext() {
  if (g_RoomIndex == Room_GetLastInOrder()) return EndWithError("Moving to next room after the last room.");
  Command_RoomGoto(Room_GetNext(g_RoomIndex));
}

void Command_RoomGotoPrevious() {
  if (g_RoomIndex == Room_GetFirstInOrder()) return EndWithError("Moving to previous room before the first room.");
  Command_RoomGoto(Room_GetPrevious(g_RoomIndex));
}

void Command_RoomRestart() { Command_RoomGoto(g_RoomIndex); }

// The line is kept for the debugger and printed only outside quiet mode.
void Command_GameRestart() {
  g_PendingRoom = ROOM_PENDING_RESTART;
  if (g_DataVersion2 && Debug_OutputOn()) Debug_Output(2, "Game restarted");
}

// Between the debugger's restart command and the restart itself the game
// does not end: the restart is already on its way.
void Command_GameEnd() {
  if (g_DebuggerLink.breakpointsSuspended) return;
  s_gameEndRunning = true;
  RunGameEndScripts();
  s_gameEndRunning = false;
  g_PendingRoom = ROOM_PENDING_END_GAME;
}

void Game_EndWithCode(int argc, RValue* args) {
  if (argc > 0) g_ExitCode = Arg_GetInt32(args, 0);
  if (s_gameEndRunning) return;
  g_OutputConsole->Output("###game_end###%d\n", g_ExitCode);
  Command_GameEnd();
}

namespace {
std::vector<int32_t> s_gameEnd;
bool s_gameEndRun = false;
}  // namespace

void GameEnd_SetCodes(const std::vector<int32_t>& codes) { s_gameEnd = codes; }

void GameEnd_Reset() {
  s_gameEnd.clear();
  s_gameEndRun = false;
}

int32_t GameEnd_GetCount() { return s_gameEndRun ? -1 : static_cast<int32_t>(s_gameEnd.size()); }

void GameEnd_MarkRun() { s_gameEndRun = true; }

int32_t GameEnd_GetCode(int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < s_gameEnd.size() ? s_gameEnd[static_cast<size_t>(i)] : -1;
}
