// The Steam builtins' registration routine (the "Shaders.." family, after
// the vertex formats): it starts Steam, then registers the builtins.
#pragma once

#include "Files/Function/Table/Function_Table.h"

// What a Steam builtin answers while Steam is not initialised.
enum SteamIdleResult {
  STEAM_IDLE_MINUS_ONE,        // the real -1
  STEAM_IDLE_ZERO,             // the real 0
  STEAM_IDLE_EMPTY_STRING,     // ""
  STEAM_IDLE_INT64_MINUS_ONE,  // the 64-bit integer -1
  STEAM_IDLE_UNDEFINED,        // no result set
};

void InitSteamFunctions();
// The rows in registration order (tests).
CBuiltinGroup Steam_BuiltinRows();
