// The start-up check of the extension's script files: for each of its 21
// files, in a fixed order, the game must have a script of the name the
// file defines (the interpreter's own files, which the game carries
// natively, are each listed under a marker script of that name). The first
// one missing is raised through show_error, naming the file; the start-up
// ends there. A host that runs no game has no scripts and nothing to check.
#pragma once

#include "Files/Code/Compiled/Code_Compiled.h"

void tess_validate_scripts();

// The marker scripts: each answers undefined; they exist to be found.
#define QZ_CLIENT_MARKER(fn) \
  RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)
QZ_CLIENT_MARKER(vrs_Script_mc_vrs_token);
QZ_CLIENT_MARKER(vrs_Script_vrs_parser_run);
QZ_CLIENT_MARKER(vrs_Script_mc_vrs_node);
QZ_CLIENT_MARKER(vrs_Script_vrs_node_tools_seek);
QZ_CLIENT_MARKER(vrs_Script_vrs_builder);
QZ_CLIENT_MARKER(vrs_Script_vrs_compile_program);
QZ_CLIENT_MARKER(vrs_Script_vrs_seek_eval_eval);
QZ_CLIENT_MARKER(vrs_Script_vrs_seek_set_op_proc);
QZ_CLIENT_MARKER(vrs_Script_mc_vrs_action);
QZ_CLIENT_MARKER(vrs_Script_vm_impl_vrs_thread_construct_init);
QZ_CLIENT_MARKER(vrs_Script_vm_vrs_thread_exec_slice_init);
QZ_CLIENT_MARKER(vrs_Script_vrs_program);
QZ_CLIENT_MARKER(vrs_Script_vrs_thread);
QZ_CLIENT_MARKER(vrs_Script_vm_group_op_impl);
QZ_CLIENT_MARKER(vrs_Script_vm_v2_vrs_thread_v2_handlers_init);
// The main script file's top-level code as the game runs it: the
// interpreter's start-up (core/Core_Startup.h).
QZ_CLIENT_MARKER(vrs_GlobalScript_Tesslet);
#undef QZ_CLIENT_MARKER
