// Room switching and the end-of-phase list update. Events only request a
// room change (the pending room code); the frame performs it after its step.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
struct CRoomDef;

// Set at the end of every room start.
extern bool g_RoomStarted;

// Ends the current room and starts the given one.
void SwitchRoom(int32_t room);
void Run_EndRoom(bool gameEnding);
void Run_StartRoom(int32_t room, bool firstRoom);
// What switching rooms does on the drawing side, which lies above the room
// switch: the frame installs it at start-up (Runner_InstallHooks)
// (Files/Run/Frame/Run_RoomDrawing.cpp). The layers' effect events of a room
// ("room_end" before its room-end events, "room_start" after its room-start
// events); the particle systems leaving a room after its game-end events and
// joining the next; the layer effects made for a run before each room and
// reset for its first, with every render state back to the defaults; the
// display fitted to the room entered (a loaded game's too); the particle
// systems' pending depth changes with the instances'. A null one does nothing.
struct CRoomDrawingHooks {
  void (*layerEvent)(const char* event, CRoomDef* room);
  void (*particlesLeave)();
  void (*particlesJoin)();
  void (*effectsBeforeRoom)();
  void (*firstRoom)();
  void (*fitDisplay)();
  void (*depthChanges)();
};
void Run_SetRoomDrawingHooks(const CRoomDrawingHooks& hooks);
const CRoomDrawingHooks& Run_GetRoomDrawingHooks();

// Told the index of every room that starts, before its instances are made
// (the test switches' room trace); null for none.
using RunRoomStartObserver = void (*)(int32_t room);
void Run_SetRoomStartObserver(RunRoomStartObserver observer);
// The run's first room (start and restart).
void Run_StartFirstRoom();
// Game end and restart: tears down every room record in use; no room is current.
void Run_DeleteRoomsInUse();
// No room change pending, no room index, no room started.
void Run_ResetRoomState();

// Applies activation changes, object changes and depth changes, in that order.
void UpdateActiveLists();
void Run_ApplyDepthChanges();
// Takes a freed or deactivated instance out of the pending lists.
void Run_RemovePendingInstance(CInstance* instance);
// Deletes the carried instances not yet placed and empties the carry list.
void Run_FreePersistentCarryList();

// The persistent instances travelling from the ending room to the next.
int32_t Run_GetCarryCount();
CInstance* Run_GetCarried(int32_t i);
bool Run_IsCarriedInstanceId(int32_t id);
// The room records in play, by room index (null: not entered yet, or not kept).
int32_t Run_GetRoomInUseCount();
CRoomDef* Run_GetRoomInUse(int32_t index);
// A game load: every record in use is deleted (in the version-2 behaviour
// its views lose their cameras first; quietly, its instances go before it,
// so no Clean Up event runs) and the given records take their place, slot
// by slot; no room is current afterwards.
void Run_SetRoomsInUse(const std::vector<CRoomDef*>& rooms, bool quietly);
