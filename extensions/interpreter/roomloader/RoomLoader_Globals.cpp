#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"

#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/core/Core_State.h"

namespace {
// A new map the interpreter's state destroys at its shutdown.
void NewMap(const char* name) {
  const int32_t map = DSMap_Create();
  // The record keeps the map itself, so that an id the game destroyed
  // and reused is not destroyed a second time.
  Tess().tess_client_structures.push_back({false, map, g_DSMaps.Get(map)});
  Client_SetGlobal(name, Guard_LocalReal(map));
}

void Set(const char* name, double number) {
  CLocal value;
  value = number;
  Client_SetGlobal(name, value);
}

void SetBool(const char* name, bool flag) {
  CLocal value;
  RValue_SetBool(value.get(), flag);
  Client_SetGlobal(name, value);
}
}  // namespace

void tess_room_loader_globals_init() {
  NewMap("tess_room_loader_object_cache");
  NewMap("tess_room_loader_sprite_cache");
  SetBool("tess_room_loader_use_physics", false);
  Set("tess_room_loader_room_x", 0);
  Set("tess_room_loader_room_y", 0);
  for (const char* name : {"tess_room_loader_apply_backgrounds", "tess_room_loader_apply_instances",
                           "tess_room_loader_apply_tiles", "tess_room_loader_apply_views",
                           "tess_room_loader_apply_settings", "tess_room_loader_apply_sprites",
                           "tess_room_loader_apply_filters"})
    SetBool(name, true);
  NewMap("tess_room_loader_inst_map_vrs");
  NewMap("tess_room_loader_inst_map_qz");
}
