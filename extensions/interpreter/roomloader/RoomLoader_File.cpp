// The top-level code of Tesslet_roomLoader: each of the file's functions
// as a method bound to the global object, in the same-named global.
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"

namespace {
constexpr CTessScriptGlobal kBindings[] = {
    {"tess_room_loader_run_cc", vrs_Script_tess_room_loader_run_cc},
    {"tess_room_loader_init_physics", vrs_Script_tess_room_loader_init_physics},
    {"tess_room_loader_anim_speed", vrs_Script_tess_room_loader_anim_speed},
    {"tess_room_loader_run_qz_inst_cc", vrs_Script_tess_room_loader_run_qz_inst_cc},
    {"tess_room_loader_add_layer", vrs_Script_tess_room_loader_add_layer},
    {"tess_room_loader_run_impl2", vrs_Script_tess_room_loader_run_impl2},
    {"tess_room_start", vrs_Script_tess_room_start},
};
}  // namespace

RValue* vrs_GlobalScript_Tesslet_roomLoader(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                            RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_Tesslet_roomLoader", self, other, result, argc, args);
  tess_global_set_scripts(kBindings);
  return frame.Return();
}
