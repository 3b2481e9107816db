// First form: rooms have no layers.
#include "Files/Room/Room_Layer.h"

CRoomLayer* Layer_GetById(CRoomDef*, int32_t) { return nullptr; }
CRoomLayer* Layer_GetByName(CRoomDef*, const char*) { return nullptr; }
