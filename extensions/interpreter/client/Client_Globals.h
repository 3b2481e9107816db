// The hot-reload client's state that game code sees: variables of the
// runner's global object, read and written by name, so that compiled game
// code (which sets tess_blank_object, tess_blank_room and the room
// loader's switches, and reads tess_result) and the client share one value.
#pragma once

#include "Files/Code/Code_Guard.h"

// The global's value; undefined when it was never set.
CLocal Client_Global(const char* name);
void Client_SetGlobal(const char* name, const RValue& value);
// A switch: the global's truth (numbers above 0.5, true).
bool Client_Switch(const char* name);
