// The hot-reload client's functions that run in the game: its start-up
// (tess_init), the polling of the development server (tess_update), the
// hook reloadable scripts open with (tess_call and its three siblings) with
// the runner behind it, and the start-up check of the extension's scripts.
//
// Each is a compiled script with the runner's signature (the game's
// listing names them, so asset_get_index, method and the hooks reach
// them); missing arguments read as undefined.
#pragma once

#include "Files/Code/Code_Compiled.h"

#define QZ_CLIENT_ENTRY(fn) \
  RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

// (rate, address, password) records the settings and indexes the assets.
QZ_CLIENT_ENTRY(vrs_Script_tess_init);
// () sends the next request when one is due.
QZ_CLIENT_ENTRY(vrs_Script_tess_update);

#undef QZ_CLIENT_ENTRY
