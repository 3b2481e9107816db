// The game's listing of the client's script file Tesslet_http (the reply
// side of the sync protocol) and its top-level code.
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_async_http_0);
QZ_SCRIPT(vrs_Script_tess_async_http_1);
QZ_SCRIPT(vrs_Script_tess_async_http_check);
QZ_SCRIPT(vrs_Script_tess_async_http);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Tesslet_http);
