// Background, tile and sprite layers: one background element, one tilemap
// filled cell by cell, and a sprite element for each asset entry.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "Files/DS/DS_Registry.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Content.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_asset_get_index("asset_get_index");
CBuiltinRef s_layer_background_create("layer_background_create");
CBuiltinRef s_layer_background_blend("layer_background_blend");
CBuiltinRef s_layer_background_alpha("layer_background_alpha");
CBuiltinRef s_layer_background_htiled("layer_background_htiled");
CBuiltinRef s_layer_background_vtiled("layer_background_vtiled");
CBuiltinRef s_layer_background_stretch("layer_background_stretch");
CBuiltinRef s_layer_background_speed("layer_background_speed");
CBuiltinRef s_layer_x("layer_x");
CBuiltinRef s_layer_y("layer_y");
CBuiltinRef s_layer_tilemap_create("layer_tilemap_create");
CBuiltinRef s_tilemap_set("tilemap_set");
CBuiltinRef s_layer_sprite_create("layer_sprite_create");
CBuiltinRef s_layer_sprite_blend("layer_sprite_blend");
CBuiltinRef s_layer_sprite_alpha("layer_sprite_alpha");
CBuiltinRef s_layer_sprite_speed("layer_sprite_speed");
CBuiltinRef s_layer_sprite_index("layer_sprite_index");
CBuiltinRef s_layer_sprite_xscale("layer_sprite_xscale");
CBuiltinRef s_layer_sprite_yscale("layer_sprite_yscale");
CBuiltinRef s_layer_sprite_angle("layer_sprite_angle");

// The value, or the default when the data lacks it.
CLocal Or(const RValue& value, const CLocal& fallback) {
  if (RoomData_Present(value)) {
    CLocal copy;
    copy = value;
    return copy;
  }
  return fallback;
}

CLocal AnimSpeed(CCompiledFrame& frame, const RValue& entry) {
  CLocal fps = RoomData_Find(entry, "animationFPS");
  CLocal type = RoomData_Find(entry, "animationSpeedType");
  return RoomLoader_Run(frame, vrs_Script_tess_room_loader_anim_speed, {fps, type});
}

// A tile word stored as it comes, but an empty one (no index bits) as 0.
CLocal TileWord(const RValue& word) {
  if (!RValue_IsNumberKind(RValue_Kind(&word))) {
    CLocal copy;
    copy = word;
    return copy;
  }
  const double d = RoomData_Number(word);
  const int64_t bits = std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<int64_t>(d) : 0;
  if ((bits & 0x7FFFF) == 0) return Guard_LocalReal(0);
  CLocal copy;
  copy = word;
  return copy;
}

// A grid too large for a tilemap, or one its data cannot fill, is left
// out: false, with the warning.
bool TilesFit(const RValue& layer, double width, double height, const RValue& data) {
  const double cells = width * height;
  std::string problem;
  if (cells > double(DS_MAX_ELEMENTS)) {
    problem = "more than 16777216 cells";
  } else if (cells > RoomData_Size(data)) {
    problem = "fewer data words than cells";
  }
  if (problem.empty()) return true;
  RoomLoader_Log("Tile layer " + RoomData_Text(RoomData_Find(layer, "name")) + " is skipped: " + problem + ".", 1);
  return false;
}
}  // namespace

void RoomLoader_BuildBackground(CCompiledFrame& frame, const RValue& layer, const RValue& id) {
  CLocal spriteName = RoomData_Find(layer, "sprite");
  CLocal sprite = RoomData_Present(spriteName) ? Client_Call(frame, s_asset_get_index, spriteName)
                                                : Guard_LocalReal(-1);
  CLocal element = Client_Call(frame, s_layer_background_create, id, sprite);
  CLocal blend, alpha;
  if (RoomLoader_Colour(RoomData_Find(layer, "color"), &blend, &alpha)) {
    Client_Call(frame, s_layer_background_blend, element, blend);
    Client_Call(frame, s_layer_background_alpha, element, alpha);
  }
  Client_Call(frame, s_layer_background_htiled, element, Or(RoomData_Find(layer, "htiled"), Guard_LocalBool(true)));
  Client_Call(frame, s_layer_background_vtiled, element, Or(RoomData_Find(layer, "vtiled"), Guard_LocalBool(true)));
  Client_Call(frame, s_layer_background_stretch, element,
                  Or(RoomData_Find(layer, "stretch"), Guard_LocalBool(false)));
  if (RoomData_Present(RoomData_Find(layer, "animationFPS")))
    Client_Call(frame, s_layer_background_speed, element, AnimSpeed(frame, layer));
  // The offset moves the whole layer, not the element.
  Client_Call(frame, s_layer_x, id,
                  RoomLoader_Offset("tess_room_loader_room_x", Or(RoomData_Find(layer, "x"), Guard_LocalReal(0))));
  Client_Call(frame, s_layer_y, id,
                  RoomLoader_Offset("tess_room_loader_room_y", Or(RoomData_Find(layer, "y"), Guard_LocalReal(0))));
}

void RoomLoader_BuildTiles(CCompiledFrame& frame, const RValue& layer, const RValue& id) {
  CLocal tiles = RoomData_Find(layer, "tiles");
  CLocal width = RoomData_Find(tiles, "SerialiseWidth");
  CLocal height = RoomData_Find(tiles, "SerialiseHeight");
  CLocal data = RoomData_Find(tiles, "TileSerialiseData");
  const bool sized = RValue_IsNumberKind(RValue_Kind(width.get())) && RValue_IsNumberKind(RValue_Kind(height.get()));
  const double w = sized ? std::trunc(RoomData_Number(width)) : 0;
  const double h = sized ? std::trunc(RoomData_Number(height)) : 0;
  if (sized && w > 0 && h > 0 && !TilesFit(layer, w, h, data)) return;
  CLocal tileset = Client_Call(frame, s_asset_get_index, RoomData_Find(layer, "tileset"));
  CLocal tilemap = Client_Call(frame, s_layer_tilemap_create, id,
                                   RoomLoader_Offset("tess_room_loader_room_x", RoomData_Find(layer, "x")),
                                   RoomLoader_Offset("tess_room_loader_room_y", RoomData_Find(layer, "y")), tileset,
                                   width, height);
  int32_t position = 0;
  for (int32_t row = 0; row < h; ++row) {
    for (int32_t column = 0; column < w; ++column) {
      CLocal word = TileWord(RoomData_Item(data, position++));
      Client_Call(frame, s_tilemap_set, tilemap, word, Guard_LocalReal(column), Guard_LocalReal(row));
    }
  }
}

void RoomLoader_BuildSprites(CCompiledFrame& frame, const RValue& layer, const RValue& id) {
  CLocal list = RoomData_Find(layer, "assets");
  const int32_t count = RoomData_Size(list);
  static const std::pair<const char*, CBuiltinRef*> kTransforms[] = {{"frameIndex", &s_layer_sprite_index},
                                                                     {"scaleX", &s_layer_sprite_xscale},
                                                                     {"scaleY", &s_layer_sprite_yscale},
                                                                     {"rotation", &s_layer_sprite_angle}};
  for (int32_t i = 0; i < count; ++i) {
    CLocal entry = RoomData_Item(list, i);
    CLocal x = RoomLoader_Offset("tess_room_loader_room_x", RoomData_Find(entry, "x"));
    CLocal y = RoomLoader_Offset("tess_room_loader_room_y", RoomData_Find(entry, "y"));
    CLocal sprite = RoomLoader_Cached(frame, "tess_room_loader_sprite_cache", RoomData_Find(entry, "sprite"));
    CLocal element = Client_Call(frame, s_layer_sprite_create, id, x, y, sprite);
    for (const auto& [key, builtin] : kTransforms) {
      CLocal value = RoomData_Find(entry, key);
      if (RoomData_Present(value)) Client_Call(frame, *builtin, element, value);
    }
    CLocal blend, alpha;
    if (RoomLoader_Colour(RoomData_Find(entry, "color"), &blend, &alpha)) {
      Client_Call(frame, s_layer_sprite_blend, element, blend);
      Client_Call(frame, s_layer_sprite_alpha, element, alpha);
    }
    if (Tess_Truth(RoomData_Find(entry, "userdefined_animFPS")))
      Client_Call(frame, s_layer_sprite_speed, element, AnimSpeed(frame, entry));
  }
}

bool RoomLoader_Colour(const RValue& colour, CLocal* blend, CLocal* alpha) {
  if (!RoomData_Present(colour)) return false;
  double word = RoomData_Number(colour);
  if (word < 0) word += 4294967296.0;
  const int64_t bits = std::isfinite(word) && std::fabs(word) < 9.2e18 ? static_cast<int64_t>(word) : 0;
  RValue_SetInt64(blend->get(), bits & 0xFFFFFF);
  *alpha = static_cast<double>(bits >> 24) / 255.0;
  return true;
}

CLocal RoomLoader_Offset(const char* offsetGlobal, const RValue& value) {
  return Guard_LocalReal(RoomData_Number(Client_Global(offsetGlobal)) + RoomData_Number(value));
}

CLocal RoomLoader_Cached(CCompiledFrame& frame, const char* cacheGlobal, const RValue& name) {
  CLocal cache = Client_Global(cacheGlobal);
  CLocal index = RoomData_FindValue(cache, name);
  if (RoomData_Present(index)) return index;
  index = Client_Call(frame, s_asset_get_index, name);
  RoomData_Set(cache, name, index);
  return index;
}
