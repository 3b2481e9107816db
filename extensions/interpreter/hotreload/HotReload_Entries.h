// The client's public functions as compiled scripts, with the runner's
// compiled-code signature: the game's listing (extensions/interpreter/
// listing/) names them, so that they are scripts of the game (asset_get_index
// finds them, hooks hold their ids) and the top-level code of each script
// file binds them to same-named globals. Each unpacks its arguments
// (missing ones are undefined) and calls the native function of its module.
#pragma once

#include "Files/Code/Compiled/Code_Compiled.h"

#define QZ_TESS_ENTRY(fn) RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

// --- Tesslet_tools: log, temporary path, script replacement, switches,
// registration, source execution, snippets, the project API ---
QZ_TESS_ENTRY(vrs_Script_tess_temp_path_init);
QZ_TESS_ENTRY(vrs_Script_tess_script_get_index);
QZ_TESS_ENTRY(vrs_Script_tess_log_impl);
QZ_TESS_ENTRY(vrs_Script_tess_log);
QZ_TESS_ENTRY(vrs_Script_tess_update_script_impl);
QZ_TESS_ENTRY(vrs_Script_sprite_set_tess);
QZ_TESS_ENTRY(vrs_Script_room_set_tess);
QZ_TESS_ENTRY(vrs_Script_room_goto_tess);
QZ_TESS_ENTRY(vrs_Script_tess_room_updated_impl);
QZ_TESS_ENTRY(vrs_Script_tess_constant_add);
QZ_TESS_ENTRY(vrs_Script_tess_constant_delete);
QZ_TESS_ENTRY(vrs_Script_tess_variable_add);
QZ_TESS_ENTRY(vrs_Script_tess_variable_delete);
QZ_TESS_ENTRY(vrs_Script_tess_function_add);
QZ_TESS_ENTRY(vrs_Script_tess_function_delete);
QZ_TESS_ENTRY(vrs_Script_tess_throw_error);
QZ_TESS_ENTRY(vrs_Script_tess_execute_string);
QZ_TESS_ENTRY(vrs_Script_tess_snippet_create);
QZ_TESS_ENTRY(vrs_Script_tess_snippet_destroy);
QZ_TESS_ENTRY(vrs_Script_tess_snippet_call);
QZ_TESS_ENTRY(vrs_Script_tess_preinit_project_fake_call);
QZ_TESS_ENTRY(vrs_Script_tess_preinit_project_lf);
QZ_TESS_ENTRY(vrs_Script_tess_preinit_project);
QZ_TESS_ENTRY(vrs_GlobalScript_Tesslet_tools);

// --- Tesslet_http: the reply side of the sync protocol ---
QZ_TESS_ENTRY(vrs_Script_tess_async_http_0);
QZ_TESS_ENTRY(vrs_Script_tess_async_http_1);
QZ_TESS_ENTRY(vrs_Script_tess_async_http_check);
QZ_TESS_ENTRY(vrs_Script_tess_async_http);
QZ_TESS_ENTRY(vrs_GlobalScript_Tesslet_http);

// --- Tesslet: shader switches, cache data (the patcher works on native
// records and stays native: HotReload_Patcher.h) ---
QZ_TESS_ENTRY(vrs_Script_shader_set_tess);
QZ_TESS_ENTRY(vrs_Script_tess_shader_updated_default);
QZ_TESS_ENTRY(vrs_Script_tess_cache_data_create);

// --- Tesslet_vm_call: rebinding the interpreter's function values ---
QZ_TESS_ENTRY(vrs_Script_tess_method);
QZ_TESS_ENTRY(vrs_Script_tess_method_get_self);

#undef QZ_TESS_ENTRY
