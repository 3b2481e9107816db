// The script file scrTileGenerator: a fresh random floor under every level,
// written into the tile map of the room's "FloorTiles" layer.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

// Gives every cell of the floor tile map a random picture and orientation. The global script
// publishes GenerateFloorTiles, which finds the map through its layer, takes each cell's tile
// data, changes it step by step and writes it back. It takes no arguments and returns no value;
// the map itself is the result.
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrTileGenerator);
QZ_SCRIPT(vrs_Script_GenerateFloorTiles);
QZ_FUNCTION(fn_layer_get_id, "layer_get_id");
QZ_FUNCTION(fn_layer_tilemap_get_id, "layer_tilemap_get_id");
QZ_FUNCTION(fn_tilemap_get_width, "tilemap_get_width");
QZ_FUNCTION(fn_tilemap_get_height, "tilemap_get_height");
QZ_FUNCTION(fn_tilemap_get, "tilemap_get");
QZ_FUNCTION(fn_tilemap_set, "tilemap_set");
QZ_FUNCTION(fn_tile_set_index, "tile_set_index");
QZ_FUNCTION(fn_tile_set_flip, "tile_set_flip");
QZ_FUNCTION(fn_tile_set_mirror, "tile_set_mirror");
QZ_FUNCTION(fn_tile_set_rotate, "tile_set_rotate");
QZ_VARIABLE(var_GenerateFloorTiles, "GenerateFloorTiles");

RValue* vrs_GlobalScript_scrTileGenerator(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                          RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrTileGenerator", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_GenerateFloorTiles, g.Method(vrs_Script_GenerateFloorTiles, g_GlobalObject));
  return g.Return();
}

// Column by column, each cell a common tile (1-7) or now and then a rare
// one (8-12), flipped, mirrored and rotated at random.
RValue* vrs_Script_GenerateFloorTiles(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                      RValue** args) {
  CGameFrame g("vrs_Script_GenerateFloorTiles", self, other, result, argc, args);
  g.Line(3);
  const CLocal layer = g.Call(fn_layer_get_id, "FloorTiles");
  const CLocal map = g.Call(fn_layer_tilemap_get_id, layer);
  // The size is read once, in cells; a map with no columns or rows is left untouched.
  const double w = g.Real(fn_tilemap_get_width, map), h = g.Real(fn_tilemap_get_height, map);
  for (int32_t x = 0; x < w; ++x)
    for (int32_t y = 0; y < h; ++y) {
      g.Line(9);
      CLocal tile = g.Call(fn_tilemap_get, map, x, y);
      CLocal index = g.Call(fn_irandom_range, 1, 7);
      // irandom(10) answers 0 to 10, so one cell in 11 is rare on average. The common index is
      // drawn first in either case and then overwritten.
      if (g.Real(fn_irandom, 10) == 1) index = g.Call(fn_irandom_range, 8, 12);
      // Each tile_set call returns changed tile data and leaves the map alone, so the result must
      // be carried on to the next call.
      tile = g.Call(fn_tile_set_index, tile, index);
      // Three independent even choices give 2 x 2 x 2 = 8 equally likely orientations.
      tile = g.Call(fn_tile_set_flip, tile, g.Call(fn_choose, true, false));
      tile = g.Call(fn_tile_set_mirror, tile, g.Call(fn_choose, true, false));
      tile = g.Call(fn_tile_set_rotate, tile, g.Call(fn_choose, true, false));
      // Without this write the changes above would stay in the local value.
      g.Call(fn_tilemap_set, map, tile, x, y);
    }
  return g.Return();
}
