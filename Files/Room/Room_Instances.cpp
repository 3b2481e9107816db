// First form: instance ids only.
#include "Files/Room/Room_Instances.h"

int32_t g_RoomPendingPurgeCount = 0;

namespace {
int32_t s_lastInstanceId = 100000;
}

void Room_SetLastInstanceId(int32_t id) { s_lastInstanceId = id; }
int32_t Room_GetLastInstanceId() { return s_lastInstanceId; }
int32_t Room_NextInstanceId() { return ++s_lastInstanceId; }

CInstance* Room_AddInstanceAtDepth(CRoomDef*, float, float, int32_t, int32_t) { return nullptr; }
CInstance* Room_AddInstanceOnLayer(CRoomDef*, float, float, CRoomLayer*, int32_t) { return nullptr; }
void Room_AddExistingInstance(CRoomDef*, CInstance*) {}
void Room_InsertByDepth(CRoomDef*, CInstance*) {}
void Room_RemoveInstance(CRoomDef*, CInstance*, bool) {}
void Room_RemoveInstanceKeepObject(CRoomDef*, CInstance*) {}
void Room_RemoveDeadInstances(CRoomDef*) {}
void Room_ReactivateInstances(CRoomDef*) {}
void Room_DeleteActiveInstances(CRoomDef*) {}
void Room_DeleteDeactivatedInstances(CRoomDef*) {}
void Room_CleanUpPersistent(CRoomDef*) {}
void Room_CopyFrom(CRoomDef*, const CRoomDef*, bool, bool) {}
