// The game's listing of the extension's script file TessletAPI: the engine
// API's start-up steps as scripts of the game, and the top-level code that
// binds them to same-named globals. The bodies are the interpreter
// library's (api/Api_Entries.h).
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_preinit_init_funcs);
QZ_SCRIPT(vrs_Script_tess_preinit_init_consts);
QZ_SCRIPT(vrs_Script_tess_preinit_init_arrays);
QZ_SCRIPT(vrs_Script_tess_preinit_api);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_TessletAPI);
