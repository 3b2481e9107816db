// First form: no room is ever entered; the carry list and the rooms in use
// are kept.
#include "Files/Run/Run_Room.h"

#include <vector>

#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"

bool g_RoomStarted = false;

namespace {
std::vector<CInstance*> s_carried;
std::vector<CRoomDef*> s_roomsInUse;
}  // namespace

void SwitchRoom(int32_t) {}
void Run_EndRoom(bool) {}
void Run_StartRoom(int32_t, bool) {}
void Run_StartFirstRoom() {}

void Run_DeleteRoomsInUse() {
  for (CRoomDef*& room : s_roomsInUse) {
    if (g_CurrentRoom == room) g_CurrentRoom = nullptr;
    delete room;
    room = nullptr;
  }
  s_roomsInUse.clear();
}

void UpdateActiveLists() {}
void Run_ApplyDepthChanges() {}
void Run_RemovePendingInstance(CInstance*) {}
void Run_FreePersistentCarryList() { s_carried.clear(); }

int32_t Run_GetCarryCount() { return static_cast<int32_t>(s_carried.size()); }
CInstance* Run_GetCarried(int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < s_carried.size() ? s_carried[static_cast<size_t>(i)] : nullptr;
}
bool Run_IsCarriedInstanceId(int32_t id) {
  for (CInstance* instance : s_carried)
    if (instance && instance->id == id) return true;
  return false;
}
int32_t Run_GetRoomInUseCount() { return static_cast<int32_t>(s_roomsInUse.size()); }
CRoomDef* Run_GetRoomInUse(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s_roomsInUse.size() ? s_roomsInUse[static_cast<size_t>(index)]
                                                                         : nullptr;
}
