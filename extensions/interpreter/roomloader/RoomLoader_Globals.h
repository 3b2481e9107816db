// The room loader's own globals with their first values: the seven
// switches true, the offsets 0, tess_room_loader_use_physics false, and
// new empty maps for the two name caches and the two instance maps.
#pragma once

#include "extensions/interpreter/client/Client_Globals.h"

void tess_room_loader_globals_init();
