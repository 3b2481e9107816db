// The hot-reload client's functions that run in the game: its start-up
// (tess_init), the polling of the development server (tess_update), the
// hook reloadable scripts open with (tess_call and its three siblings) with
// the runner behind it, and the start-up check of the extension's scripts.
//
// Each is a compiled script with the runner's signature (the game's
// listing names them, so asset_get_index, method and the hooks reach
// them); missing arguments read as undefined.
#pragma once

#include "Files/Code/Compiled/Code_Compiled.h"

#define QZ_CLIENT_ENTRY(fn) \
  RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

// (rate, address, password) records the settings and indexes the assets.
QZ_CLIENT_ENTRY(vrs_Script_tess_init);
// () sends the next request when one is due.
QZ_CLIENT_ENTRY(vrs_Script_tess_update);

// --- Tesslet_call ---
// (the caller's arguments...) true when a reloaded version of the caller
// ran (its result in tess_result): the caller returns at once.
QZ_CLIENT_ENTRY(vrs_Script_tess_call);
// (arguments..., default) the same; the default is the result when the
// version fails.
QZ_CLIENT_ENTRY(vrs_Script_tess_defcall);
// (argument array) and (argument array, default): the arguments as one array.
QZ_CLIENT_ENTRY(vrs_Script_tess_call_ext);
QZ_CLIENT_ENTRY(vrs_Script_tess_defcall_ext);
// (caller key) the cache data a shortened form of the key reaches, kept
// under the full key too; undefined when none.
QZ_CLIENT_ENTRY(vrs_Script_tess_proc_call_origin);
// (cache data, argument array, default) runs the version; true when it
// finished or failed.
QZ_CLIENT_ENTRY(vrs_Script_tess_proc_call_impl);
// The file's top-level code: the six functions as global function values.
QZ_CLIENT_ENTRY(vrs_GlobalScript_Tesslet_call);

#undef QZ_CLIENT_ENTRY
