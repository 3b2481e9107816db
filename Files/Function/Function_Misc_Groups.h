// The groups of rows of the miscellaneous files (Function_Misc_*.cpp),
// which Function_Misc joins in registration order with its own stand-ins.
#pragma once

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup MiscBuiltins_Events();     // the event builtins
CBuiltinGroup MiscBuiltins_Debug();      // debug messages, the overlay, debug events, the call stack
CBuiltinGroup MiscBuiltins_Gifs();      // animated GIFs
CBuiltinGroup MiscBuiltins_Alarms();     // alarms
CBuiltinGroup MiscBuiltins_Variables();  // variables by name
CBuiltinGroup MiscBuiltins_Collector();  // the collector
CBuiltinGroup MiscBuiltins_Dates();      // dates
CBuiltinGroup MiscBuiltins_GameSpeed();  // the game speed
CBuiltinGroup MiscBuiltins_Clipboard();  // the clipboard
CBuiltinGroup MiscBuiltins_ExternalLibraries();  // native libraries; the window's handles
CBuiltinGroup MiscBuiltins_Extensions();         // extension options

// The native handles of the main window and the graphics device.
QZ_BUILTIN(F_window_handle);
QZ_BUILTIN(F_window_device);

// Drops every open animation with its buffer (shutdown, tests).
void Gif_FreeAll();
