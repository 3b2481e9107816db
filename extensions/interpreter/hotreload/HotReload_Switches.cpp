#include "extensions/interpreter/hotreload/HotReload_Switches.h"

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
struct CWatch {
  const char* map;
  const char* start;
  const char* stop;
  const char* data;  // what unmarking forgets too, or null
};
constexpr CWatch kSprites = {"tess_tess_sprites", "tess_tess_sprites_start", "tess_tess_sprites_stop", nullptr};
constexpr CWatch kRooms = {"tess_tess_rooms", "tess_tess_rooms_start", "tess_tess_rooms_stop", "tess_tess_room_data"};
constexpr CWatch kShaders = {"tess_shader_tess_shaders", "tess_shader_tess_shaders_start",
                             "tess_shader_tess_shaders_stop", nullptr};

constexpr const char* kNoBlankRoom =
    "Please add a completely empty room, add tess_room_start(); to it's Creation Code, and assign it to "
    "tess_blank_room in obj_tesslet's create event.";
constexpr const char* kNoShaderHook =
    "Can't update shader! You have not assigned a script to tess_shader_updated. Please check documentation";

bool MapHas(const char* map, const RValue& key) {
  return Tess_Truth(Tess_CallBuiltin("ds_map_exists", {tess_global(map).Get(), key}).Get());
}

// Removes the first item equal to the index from the list, if any.
void Unqueue(const char* list, const RValue& index) {
  CTessValue id = tess_global(list);
  CTessValue at = Tess_CallBuiltin("ds_list_find_index", {id.Get(), index});
  if (at.Kind() == RVK_REAL && at.Get().real >= 0) Tess_CallBuiltin("ds_list_delete", {id.Get(), at.Get()});
}

CTessValue Switch(const CWatch& watch, const RValue& index, const RValue& status) {
  const bool on = RValue_ToBool(&status);
  if (MapHas(watch.map, index) == on) return CTessValue::Real(0);
  if (on) {
    Tess_CallBuiltin("ds_map_set", {tess_global(watch.map).Get(), index, CTessValue::Bool(true).Get()});
    Unqueue(watch.stop, index);
    Tess_CallBuiltin("ds_list_add", {tess_global(watch.start).Get(), index});
  } else {
    Tess_CallBuiltin("ds_map_delete", {tess_global(watch.map).Get(), index});
    if (watch.data) Tess_CallBuiltin("ds_map_delete", {tess_global(watch.data).Get(), index});
    Unqueue(watch.start, index);
    Tess_CallBuiltin("ds_list_add", {tess_global(watch.stop).Get(), index});
  }
  return CTessValue();
}
}  // namespace

CTessValue sprite_set_tess(const RValue& sprite, const RValue& status) { return Switch(kSprites, sprite, status); }
CTessValue room_set_tess(const RValue& room, const RValue& status) { return Switch(kRooms, room, status); }
CTessValue shader_set_tess(const RValue& shader, const RValue& status) { return Switch(kShaders, shader, status); }

CTessValue room_goto_tess(const RValue& room) {
  if (MapHas(kRooms.map, room) && MapHas(kRooms.data, room)) {
    tess_global_set("tess_tess_room", room);
    CTessValue blank = tess_global("tess_blank_room");
    if (!Tess_Truth(Tess_CallBuiltin("room_exists", {blank.Get()}).Get())) Tess_Throw(kNoBlankRoom);
    Tess_CallBuiltin("room_goto", {blank.Get()});
    return CTessValue::Real(0);
  }
  Tess_CallBuiltin("room_goto", {room});
  return CTessValue();
}

CTessValue tess_room_updated_impl(const RValue& room) {
  room_goto_tess(room);
  return CTessValue();
}

void tess_shader_updated_default() { Tess_Throw(kNoShaderHook); }
