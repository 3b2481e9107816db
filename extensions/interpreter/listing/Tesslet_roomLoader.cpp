// The game's listing of the client's room loader (Tesslet_roomLoader): the
// blank room's creation code calls tess_room_start, and the file's
// top-level code binds its functions to same-named globals. The bodies are
// the interpreter library's (roomloader/RoomLoader.h).
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_room_loader_run_cc);
QZ_SCRIPT(vrs_Script_tess_room_loader_init_physics);
QZ_SCRIPT(vrs_Script_tess_room_loader_anim_speed);
QZ_SCRIPT(vrs_Script_tess_room_loader_run_qz_inst_cc);
QZ_SCRIPT(vrs_Script_tess_room_loader_add_layer);
QZ_SCRIPT(vrs_Script_tess_room_loader_run_impl2);
QZ_SCRIPT(vrs_Script_tess_room_start);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Tesslet_roomLoader);
