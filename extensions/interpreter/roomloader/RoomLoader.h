// The room loader (the script file Tesslet_roomLoader): a room the
// development server sent is rebuilt inside the game's blank room from its
// JSON data. The blank room's creation code calls tess_room_start, which
// decodes the stored data of tess_tess_room and rebuilds size, settings,
// layers (last to first, children first), instances (made as the blank
// object, finished in the data's creation order), views and the room's
// creation code, which runs last.
//
// Each function is a compiled script with the runner's signature (the
// game's listing names them, so asset_get_index and method reach them);
// missing arguments read as undefined.
#pragma once

#include "Files/Code/Compiled/Code_Compiled.h"

#define QZ_ROOM_LOADER_ENTRY(fn) \
  RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

// () builds the blank room as tess_tess_room's data describes it.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_start);
// (room data map) the rebuild itself.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_loader_run_impl2);
// (layer map) one layer, its children and its content.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_loader_add_layer);
// (code, name) compiles and runs code once as the caller's self.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_loader_run_cc);
// (instance, instance data map) Pre-Create, properties, Create, creation code.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_loader_run_qz_inst_cc);
// (physics settings map or undefined) the room's physics world.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_loader_init_physics);
// (rate, speed type) frames per step: rate / room_speed for type 0.
QZ_ROOM_LOADER_ENTRY(vrs_Script_tess_room_loader_anim_speed);
// The file's top-level code: binds the seven functions to same-named
// globals, as method values bound to the global object.
QZ_ROOM_LOADER_ENTRY(vrs_GlobalScript_Tesslet_roomLoader);

#undef QZ_ROOM_LOADER_ENTRY
