// objTessletProbe: the hot-reload client's probe (TessletAssets.cmake
// places it in the first room of a development file, beside the debug
// controller that brings obj_tesslet). It sets the client up as a game
// does (the blank room and object, rmTessletLevel and shTessletProbe
// marked), and reports what a reload changes: every ten frames the frame,
// what the hooked scrTessletProbe answers and the pixel shTessletProbe
// draws into a surface of its own; at the blank room's start the rebuilt
// room's size, layers, tiles and objTessletThing instances. It ends the
// game once scrTessletProbe answers "done".
//
// With it: the hooked script, shader_replace_simple (which puts a reloaded
// shader's sources in place), the blank room's creation code and the
// objects a rebuilt room holds.
#include "Files/Shader/Shader_Replace.h"
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objTessletProbe_Create_0);
QZ_EVENT(vrs_Object_objTessletProbe_Step_0);
QZ_EVENT(vrs_Object_objTessletProbe_Draw_0);
QZ_EVENT(vrs_Object_objTessletProbe_Other_4);
QZ_EVENT(vrs_Object_objTessletThing_Create_0);
QZ_SCRIPT(vrs_Script_scrTessletProbe);
QZ_SCRIPT(vrs_Script_shader_replace_simple);
QZ_ROOM_CODE(vrs_Room_rmTessletBlank_Create);
QZ_FUNCTION(fn_asset_get_index, "asset_get_index");
QZ_FUNCTION(fn_room_set_tess, "vrs_Script_room_set_tess");
QZ_FUNCTION(fn_shader_set_tess, "vrs_Script_shader_set_tess");
QZ_FUNCTION(fn_tess_room_start, "vrs_Script_tess_room_start");
QZ_FUNCTION(fn_scrTessletProbe, "vrs_Script_scrTessletProbe");
QZ_FUNCTION(fn_show_debug_message, "show_debug_message");
QZ_FUNCTION(fn_game_end, "game_end");
QZ_FUNCTION(fn_surface_exists, "surface_exists");
QZ_FUNCTION(fn_surface_create, "surface_create");
QZ_FUNCTION(fn_surface_set_target, "surface_set_target");
QZ_FUNCTION(fn_surface_reset_target, "surface_reset_target");
QZ_FUNCTION(fn_surface_getpixel, "surface_getpixel");
QZ_FUNCTION(fn_shader_set, "shader_set");
QZ_FUNCTION(fn_shader_reset, "shader_reset");
QZ_FUNCTION(fn_draw_rectangle, "draw_rectangle");
QZ_FUNCTION(fn_room_get_name, "room_get_name");
QZ_FUNCTION(fn_layer_get_id, "layer_get_id");
QZ_FUNCTION(fn_layer_get_all_elements, "layer_get_all_elements");
QZ_FUNCTION(fn_tilemap_get, "tilemap_get");
QZ_VARIABLE(var_tess_blank_room, "tess_blank_room");
QZ_VARIABLE(var_tess_blank_object, "tess_blank_object");
QZ_VARIABLE(var_frames, "frames");
QZ_VARIABLE(var_hooked, "hooked");
QZ_VARIABLE(var_pixel, "pixel");
QZ_VARIABLE(var_canvas, "canvas");
QZ_VARIABLE(var_label, "label");
QZ_BUILTIN_VARIABLE(var_room, "room");
QZ_BUILTIN_VARIABLE(var_room_width, "room_width");
QZ_BUILTIN_VARIABLE(var_room_height, "room_height");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_y, "y");

namespace {
CLocal Asset(CGameFrame& g, const char* name) { return g.Call(fn_asset_get_index, name); }

void Report(CGameFrame& g, const std::string& line) { g.Call(fn_show_debug_message, ("tesslet probe: " + line).c_str()); }

// The rebuilt room's two tiles, or "none" without the layer. The loader's
// tilemap is the layer's one element (it has no name to be found by).
std::string Tiles(CGameFrame& g) {
  const CLocal layer = g.Call(fn_layer_get_id, "Ground");
  if (Game_ToReal(layer) == -1) return "none";
  const CLocal elements = g.Call(fn_layer_get_all_elements, layer);
  if (Game_Length(elements) != 1) return "elements " + Game_Text(Game_Real(Game_Length(elements)));
  const CLocal map = Game_Item(elements, 0);
  return Game_Text(g.Call(fn_tilemap_get, map, 0, 0)) + "," + Game_Text(g.Call(fn_tilemap_get, map, 1, 0));
}
}  // namespace

void vrs_Object_objTessletProbe_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTessletProbe_Create_0", self, other);
  Game_SetGlobal(var_tess_blank_room, Asset(g, "rmTessletBlank"));
  Game_SetGlobal(var_tess_blank_object, Asset(g, "objTessletBlank"));
  g.Call(fn_room_set_tess, Asset(g, "rmTessletLevel"), true);
  g.Call(fn_shader_set_tess, Asset(g, "shTessletProbe"), true);
  g.Set(var_frames, 0);
  g.Set(var_hooked, "");
  g.Set(var_pixel, -1);
  g.Set(var_canvas, -1);
}

void vrs_Object_objTessletProbe_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTessletProbe_Step_0", self, other);
  const double frames = Game_ToReal(g.Get(var_frames)) + 1;
  g.Set(var_frames, frames);
  const CLocal hooked = g.Call(fn_scrTessletProbe);
  const bool changed = Game_Text(hooked) != Game_Text(g.Get(var_hooked));
  g.Set(var_hooked, hooked);
  if (changed || static_cast<int64_t>(frames) % 10 == 0)
    Report(g, "frame " + Game_Text(Game_Real(frames)) + " hooked " + Game_Text(hooked) + " pixel " +
                  Game_Text(g.Get(var_pixel)));
  if (Game_Text(hooked) == "done") g.Call(fn_game_end);
}

// The shader's colour in a surface nothing else draws into.
void vrs_Object_objTessletProbe_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTessletProbe_Draw_0", self, other);
  if (!g.Test(fn_surface_exists, g.Get(var_canvas))) g.Set(var_canvas, g.Call(fn_surface_create, 8, 8));
  g.Call(fn_surface_set_target, g.Get(var_canvas));
  g.Call(fn_shader_set, Asset(g, "shTessletProbe"));
  g.Call(fn_draw_rectangle, 0, 0, 8, 8, false);
  g.Call(fn_shader_reset);
  g.Call(fn_surface_reset_target);
  g.Set(var_pixel, g.Call(fn_surface_getpixel, g.Get(var_canvas), 3, 3));
}

// Room start: what the rebuild made of the blank room.
void vrs_Object_objTessletProbe_Other_4(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTessletProbe_Other_4", self, other);
  const std::string room = Game_Text(g.Call(fn_room_get_name, Game_Global(var_room)));
  if (room != "rmTessletBlank") return;
  std::string things;
  const CLocal thing = Asset(g, "objTessletThing");
  for (CWith with(g, Game_ToInt(thing)); with.Pass();)
    things += (things.empty() ? "" : ";") + Game_Text(g.Get(var_x)) + "," + Game_Text(g.Get(var_y)) + "," +
              Game_Text(g.Get(var_label));
  const bool layers = Game_ToReal(g.Call(fn_layer_get_id, "Things")) != -1;
  Report(g, "room " + room + " " + Game_Text(Game_Global(var_room_width)) + "x" +
                Game_Text(Game_Global(var_room_height)) + " layers " + (layers ? "Things" : "none") + " tiles " +
                Tiles(g) + " things " + things);
}

void vrs_Object_objTessletThing_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTessletThing_Create_0", self, other);
  g.Set(var_label, "none");
}

// The hooked script: its compiled body answers "compiled".
RValue* vrs_Script_scrTessletProbe(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_scrTessletProbe", self, other, result, argc, args);
  g.Line(1);
  if (g.Hook()) return g.Return();
  g.Line(2);
  CLocal compiled;
  compiled = "compiled";
  return g.Return(compiled);
}

// (shader, vertex source, fragment source): the reloaded sources in place.
RValue* vrs_Script_shader_replace_simple(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CGameFrame g("vrs_Script_shader_replace_simple", self, other, result, argc, args);
  const std::string vertex = Game_Text(g.Arg(1)), fragment = Game_Text(g.Arg(2));
  Shader_ReplaceSource(Game_ToInt(g.Arg(0)), vertex.c_str(), fragment.c_str());
  return g.Return();
}

// The blank room's whole creation code.
void vrs_Room_rmTessletBlank_Create(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Room_rmTessletBlank_Create", self, other);
  g.Call(fn_tess_room_start);
}
