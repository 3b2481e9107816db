// The game's listing of the engine API's script file (TessletAPI): its
// start-up steps as scripts of the game (the start-up check finds
// tess_preinit_api among them) and the file's top-level code. The bodies
// are the interpreter library's (api/Api_Entries.h).
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_preinit_init_funcs);
QZ_SCRIPT(vrs_Script_tess_preinit_init_consts);
QZ_SCRIPT(vrs_Script_tess_preinit_init_arrays);
QZ_SCRIPT(vrs_Script_tess_preinit_api);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_TessletAPI);
