// The platform and service builtins: virtual keys, per-device mouse
// queries, the application surface and GUI layer settings, digests and
// base64 of strings and files, URL opening, operating-system queries,
// analytics, cloud saving, input playback, and the many names other
// platforms implement, which answer fixed results here. The bodies and
// their rows stay in Kivo_*.cpp.
#pragma once

#include "Files/Function/Table/Function_Table.h"

// Every entry InitKivoFunctions registers itself, in order (for tests);
// the language builtins it registers last are JS_Builtins' table.
extern const CBuiltinDef* const g_KivoFunctions;
extern const int g_KivoFunctionCount;

// The platform services' start (the named locks, the post queue from its
// cache file, achievements unavailable), then the rows, then the language
// builtins.
void InitKivoFunctions();
// The store-app tile names (Windows 8 and UWP).
void InitWin8Functions();
// The push notification names.
void InitPushFunctions();
