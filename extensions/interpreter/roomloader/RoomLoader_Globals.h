// The client's globals the room loader reads and writes: variables of the
// runner's global object, by name, so that game code (which sets
// tess_blank_object and the switches) and the loader share one value.
#pragma once

#include "Files/Code/Code_Guard.h"

// The global's value; undefined when it was never set.
CLocal RoomLoader_Global(const char* name);
void RoomLoader_SetGlobal(const char* name, const RValue& value);
// A switch: the global's truth (numbers above 0.5, true).
bool RoomLoader_Switch(const char* name);

// The room loader's own globals with their first values: the seven
// switches true, the offsets 0, tess_room_loader_use_physics false, and
// new empty maps for the two name caches and the two instance maps.
void tess_room_loader_globals_init();
