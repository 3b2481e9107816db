// The client's globals (hotreload/HotReload_Globals.h) as the client's
// compiled-style code holds values, and the first values of those the
// client's start-up, polling and room loader keep.
#pragma once

#include "Files/Code/Code_Guard.h"

// The global's value; undefined when it was never set.
CLocal Client_Global(const char* name);
void Client_SetGlobal(const char* name, const RValue& value);
// A switch: the global's truth (numbers above 0.5, true).
bool Client_Switch(const char* name);

// The rest of the client's globals with their first values (the start-up's
// part after tess_client_globals_init): the request settings (password "",
// rate 1, time 0, configuration undefined, runtime version "", build
// moment 0) and the room loader's (tess_room_loader_globals_init).
void Client_GlobalsInit();
