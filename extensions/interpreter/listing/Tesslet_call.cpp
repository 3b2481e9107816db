// The game's listing of the client's hook (Tesslet_call): the four members
// reloadable scripts open with, the runner behind them, and the file's
// top-level code. The bodies are the interpreter library's
// (client/Client.h).
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_proc_call_origin);
QZ_SCRIPT(vrs_Script_tess_proc_call_impl);
QZ_SCRIPT(vrs_Script_tess_call);
QZ_SCRIPT(vrs_Script_tess_defcall);
QZ_SCRIPT(vrs_Script_tess_call_ext);
QZ_SCRIPT(vrs_Script_tess_defcall_ext);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Tesslet_call);
