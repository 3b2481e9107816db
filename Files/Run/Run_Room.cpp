// First form: no room is ever entered.
#include "Files/Run/Run_Room.h"

bool g_RoomStarted = false;

void SwitchRoom(int32_t) {}
void Run_EndRoom(bool) {}
void Run_StartRoom(int32_t, bool) {}
void Run_StartFirstRoom() {}
void Run_DeleteRoomsInUse() {}
void UpdateActiveLists() {}
void Run_ApplyDepthChanges() {}
void Run_RemovePendingInstance(CInstance*) {}
void Run_FreePersistentCarryList() {}
