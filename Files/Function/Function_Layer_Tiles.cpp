// The tile element builtins (single tiles cut from a sprite or background):
// creating, finding and destroying them, and their fields. Most of them
// quote their name in the wrong-count error.
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Room/Room_Class.h"

using namespace layer_builtins;

namespace {

// Null for a missing element or one of another kind; the kind constant has to stay the one that
// belongs to CLayerTileElement, as callers write through the pointer.
CLayerTileElement* TileArg(const RValue* args) { return ElementArg<CLayerTileElement>(args, 0, LAYER_ELEMENT_TILE); }

// The wrong-count error with the name in double quotes.
bool QuotedCountIs(int argc, int count, const char* name) {
  if (argc == count) return true;
  // For layer_tile_x the text is "layer_tile_x"() - wrong number of arguments. The caller must
  // return on false, as the error alone does not end the handler.
  RuntimeError_Show("\"%s\"() - wrong number of arguments", name);
  return false;
}

// Any element of the room with one argument; a tile of the layer with two.
QZ_BUILTIN(F_layer_tile_exists) {
  SetReal(result, 0);
  if (argc == 1) {
    // This form does not look at the kind, so the id of a sprite or tilemap element also answers
    // 1. The two-argument form below answers 1 for tiles alone.
    if (Layer_GetElementById(Layer_GetTargetRoom(), Arg_GetInt32(args, 0))) SetReal(result, 1);
    return;
  }
  // Any count but one and two is an error, and the answer stays at the preset 0.
  if (argc != 2) {
    RuntimeError_Show("layer_tile_exists() - takes one or two parameters");
    return;
  }
  const CRoomLayerElement* e = FirstWithId(LayerArg(args, 0), Arg_GetInt32(args, 1));
  if (e && e->kind == LAYER_ELEMENT_TILE) SetReal(result, 1);
}

QZ_BUILTIN(F_layer_tile_create) {
  SetReal(result, -1);
  if (!CountIs(argc, 8, "layer_tile_create")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  // A missing layer is a console line here, while layer_sprite_create and layer_tilemap_create
  // raise a run-time error for it. The return comes before an element is made.
  if (!layer) {
    g_DebugConsole->Output("layer_tile_create() - could not find specified layer in current room\n");
    return;
  }
  const float x = ArgFloat(args, 1), y = ArgFloat(args, 2);
  // Arguments 3 to 7 in order: sprite, left, top, width, height. The last two are sizes, not the
  // right and bottom edges.
  const auto region = Arg_GetRun<5>(args, 3, Arg_GetInt32);
  auto* e = static_cast<CLayerTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
  e->x = x;
  e->y = y;
  e->spriteIndex = region[0];
  e->regionLeft = region[1];
  e->regionTop = region[2];
  e->width = region[3];
  e->height = region[4];
  // Set by hand, so a new tile is visible whatever the element starts with.
  e->visible = true;
  // The fields are all set before the element joins the layer. The answer is what Layer_AddElement
  // returns.
  SetReal(result, Layer_AddElement(room, layer, e, room == g_CurrentRoom));
}

QZ_BUILTIN(F_layer_tile_destroy) {
  // The answer stays -1 whether or not a tile was deleted.
  SetReal(result, -1);
  if (CountIs(argc, 1, "layer_tile_destroy"))
    Layer_DeleteElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), true, false);
}

QZ_BUILTIN(F_layer_tile_region) {
  SetReal(result, -1);
  if (!CountIs(argc, 5, "layer_tile_region")) return;
  CLayerTileElement* e = TileArg(args);
  if (!e) return;
  // Arguments 1 to 4 are left, top, width and height, the order layer_tile_create uses after its
  // sprite. All four are replaced together, so a script that wants to change one has to pass the
  // others again, for instance from layer_tile_get_region.
  const auto region = Arg_GetRun<4>(args, 1, Arg_GetInt32);
  e->regionLeft = region[0];
  e->regionTop = region[1];
  e->width = region[2];
  e->height = region[3];
}

// Anything but zero is visible: -1 and 0.25 both count as true. The test is on the single
// precision value, so a number too small for a float becomes 0 and hides the tile.
bool ArgVisible(const RValue* args, int i) { return ArgFloat(args, i) != 0.0f; }
// Truncated toward zero in 64 bits (the runner's rules for NaN and range),
// the low 32 bits kept.
uint32_t ArgBlend(const RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt64(args, i)); }

// The same pattern as the sprite setters, but with the quoted error: -1 on success as well, and no
// report for a missing tile.
#define QZ_TILE_SET(name, field, read)                                  \
  QZ_BUILTIN(F_##name) {                                                \
    SetReal(result, -1);                                                \
    if (!QuotedCountIs(argc, 2, #name)) return;                         \
    if (CLayerTileElement* e = TileArg(args)) e->field = read(args, 1); \
  }
// The field is pasted right after the arrow without brackets, which is what lets
// layer_tile_get_visible pass a whole expression: it becomes e->visible ? 1 : 0. Brackets around
// the field would not compile.
#define QZ_TILE_GET(name, field, missing)                                     \
  QZ_BUILTIN(F_##name) {                                                      \
    SetReal(result, -1);                                                      \
    if (!QuotedCountIs(argc, 1, #name)) return;                               \
    SetReal(result, missing);                                                 \
    if (const CLayerTileElement* e = TileArg(args)) SetReal(result, e->field); \
  }

// Changing the sprite leaves the region as it was, so the same rectangle is then taken from the
// new image.
QZ_TILE_SET(layer_tile_change, spriteIndex, Arg_GetInt32)
QZ_TILE_SET(layer_tile_xscale, xscale, ArgFloat)
QZ_TILE_SET(layer_tile_yscale, yscale, ArgFloat)
QZ_TILE_SET(layer_tile_blend, blend, ArgBlend)
QZ_TILE_SET(layer_tile_alpha, alpha, ArgFloat)
QZ_TILE_SET(layer_tile_x, x, ArgFloat)
QZ_TILE_SET(layer_tile_y, y, ArgFloat)
QZ_TILE_SET(layer_tile_visible, visible, ArgVisible)

QZ_TILE_GET(layer_tile_get_sprite, spriteIndex, -1)
QZ_TILE_GET(layer_tile_get_xscale, xscale, 1)
QZ_TILE_GET(layer_tile_get_yscale, yscale, 1)
QZ_TILE_GET(layer_tile_get_blend, blend, 0)
QZ_TILE_GET(layer_tile_get_alpha, alpha, 0)
QZ_TILE_GET(layer_tile_get_x, x, 0)
QZ_TILE_GET(layer_tile_get_y, y, 0)
QZ_TILE_GET(layer_tile_get_visible, visible ? 1 : 0, 0)

QZ_BUILTIN(F_layer_tile_get_region) {
  // A script has to tell two shapes of answer apart: the plain number -1 on failure and an array
  // of four numbers on success.
  SetReal(result, -1);
  if (!CountIs(argc, 1, "layer_tile_get_region")) return;
  const CLayerTileElement* e = TileArg(args);
  if (!e) return;
  // Left, top, width, height: the same order layer_tile_region takes, so the values can be handed
  // straight back. The array is local, so the span over it is good only until this function
  // returns.
  const double region[4] = {double(e->regionLeft), double(e->regionTop), double(e->width), double(e->height)};
  Graphics_SetResultArray(result, std::span<const double>(region, 4));
}

const CBuiltinDef kTiles[] = {
    {"layer_tile_exists", F_layer_tile_exists, 2},
    {"layer_tile_create", F_layer_tile_create, 8},
    {"layer_tile_destroy", F_layer_tile_destroy, 1},
    {"layer_tile_change", F_layer_tile_change, 2},
    {"layer_tile_xscale", F_layer_tile_xscale, 2},
    {"layer_tile_yscale", F_layer_tile_yscale, 2},
    {"layer_tile_blend", F_layer_tile_blend, 2},
    {"layer_tile_alpha", F_layer_tile_alpha, 2},
    {"layer_tile_x", F_layer_tile_x, 2},
    {"layer_tile_y", F_layer_tile_y, 2},
    {"layer_tile_region", F_layer_tile_region, 5},
    {"layer_tile_visible", F_layer_tile_visible, 2},
    {"layer_tile_get_sprite", F_layer_tile_get_sprite, 1},
    {"layer_tile_get_xscale", F_layer_tile_get_xscale, 1},
    {"layer_tile_get_yscale", F_layer_tile_get_yscale, 1},
    {"layer_tile_get_blend", F_layer_tile_get_blend, 1},
    {"layer_tile_get_alpha", F_layer_tile_get_alpha, 1},
    {"layer_tile_get_x", F_layer_tile_get_x, 1},
    {"layer_tile_get_y", F_layer_tile_get_y, 1},
    {"layer_tile_get_region", F_layer_tile_get_region, 1},
    {"layer_tile_get_visible", F_layer_tile_get_visible, 1},
};

}  // namespace

// The group is made from the table alone, so a handler without a row in kTiles is not part of it.
CBuiltinGroup LayerBuiltins_Tiles() { return Function_MakeGroup(kTiles); }
