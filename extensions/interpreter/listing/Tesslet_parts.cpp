// The game's listing of the interpreter's own script files, which the game
// carries natively: each is a marker script named as the function the
// start-up check looks for (client/Client_Validate.h), and the main file's
// top-level code, which starts the interpreter before any other file's.
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_mc_vrs_token);
QZ_SCRIPT(vrs_Script_vrs_parser_run);
QZ_SCRIPT(vrs_Script_mc_vrs_node);
QZ_SCRIPT(vrs_Script_vrs_node_tools_seek);
QZ_SCRIPT(vrs_Script_vrs_builder);
QZ_SCRIPT(vrs_Script_vrs_compile_program);
QZ_SCRIPT(vrs_Script_vrs_seek_eval_eval);
QZ_SCRIPT(vrs_Script_vrs_seek_set_op_proc);
QZ_SCRIPT(vrs_Script_mc_vrs_action);
QZ_SCRIPT(vrs_Script_vm_impl_vrs_thread_construct_init);
QZ_SCRIPT(vrs_Script_vm_vrs_thread_exec_slice_init);
QZ_SCRIPT(vrs_Script_vrs_program);
QZ_SCRIPT(vrs_Script_vrs_thread);
QZ_SCRIPT(vrs_Script_vm_group_op_impl);
QZ_SCRIPT(vrs_Script_vm_v2_vrs_thread_v2_handlers_init);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Tesslet);
