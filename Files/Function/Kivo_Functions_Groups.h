// The groups of rows of the platform builtin files (Kivo_*.cpp), which
// InitKivoFunctions registers in this order.
#pragma once

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup KivoBuiltins_Input();          // virtual keys, per-device mouse
CBuiltinGroup KivoBuiltins_Display();        // application surface, GUI layer, DPI
CBuiltinGroup KivoBuiltins_Digests();        // MD5, SHA-1, base64
CBuiltinGroup KivoBuiltins_System();         // URLs, system queries, timer, release mode
CBuiltinGroup KivoBuiltins_Services();       // analytics, cloud saving, input playback
CBuiltinGroup KivoBuiltins_Achievements();   // achievements, social, clickables, fixed answers
CBuiltinGroup KivoBuiltins_Phone();          // phone tiles
CBuiltinGroup KivoBuiltins_PlatformStubs();  // other platforms' services
