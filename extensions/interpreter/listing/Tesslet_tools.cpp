// The game's listing of the client's script file Tesslet_tools: its
// functions become scripts of the game (asset_get_index finds them, the
// hooks hold their ids) and its top-level code runs at the game's start.
// The bodies are the interpreter library's (hotreload/HotReload_Entries.h,
// client/Client.h).
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_temp_path_init);
QZ_SCRIPT(vrs_Script_tess_script_get_index);
QZ_SCRIPT(vrs_Script_tess_log_impl);
QZ_SCRIPT(vrs_Script_tess_log);
QZ_SCRIPT(vrs_Script_tess_update_script_impl);
QZ_SCRIPT(vrs_Script_sprite_set_tess);
QZ_SCRIPT(vrs_Script_room_set_tess);
QZ_SCRIPT(vrs_Script_room_goto_tess);
QZ_SCRIPT(vrs_Script_tess_room_updated_impl);
QZ_SCRIPT(vrs_Script_tess_constant_add);
QZ_SCRIPT(vrs_Script_tess_constant_delete);
QZ_SCRIPT(vrs_Script_tess_variable_add);
QZ_SCRIPT(vrs_Script_tess_variable_delete);
QZ_SCRIPT(vrs_Script_tess_function_add);
QZ_SCRIPT(vrs_Script_tess_function_delete);
QZ_SCRIPT(vrs_Script_tess_throw_error);
QZ_SCRIPT(vrs_Script_tess_execute_string);
QZ_SCRIPT(vrs_Script_tess_snippet_create);
QZ_SCRIPT(vrs_Script_tess_snippet_destroy);
QZ_SCRIPT(vrs_Script_tess_snippet_call);
QZ_SCRIPT(vrs_Script_tess_update);
QZ_SCRIPT(vrs_Script_tess_init);
QZ_SCRIPT(vrs_Script_tess_preinit_project_fake_call);
QZ_SCRIPT(vrs_Script_tess_preinit_project_lf);
QZ_SCRIPT(vrs_Script_tess_preinit_project);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Tesslet_tools);
