// The registration of the layer builtins: the groups of the layer files in
// registration order, with the tile set rows and the sequence element
// stand-ins between and after them; and the helpers the files share.
#include "Files/Function/Function_Layer.h"

#include "Files/Code/Array.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Function/Function_Resource.h"

namespace layer_builtins {

bool CountIs(int argc, int count, const char* name) {
  if (argc == count) return true;
  RuntimeError_Show("%s() - wrong number of arguments", name);
  return false;
}

bool CountIsOr(int argc, int count, const char* message) {
  if (argc == count) return true;
  RuntimeError_ShowText(message);
  return false;
}

CRoomLayer* LayerArg(const RValue* args, int i) { return Layer_FindByNameOrId(Layer_GetTargetRoom(), &args[i]); }

CRoomLayerElement* FirstWithId(const CRoomLayer* layer, int32_t id) {
  if (!layer) return nullptr;
  for (CRoomLayerElement* e = layer->elements.first; e; e = e->next)
    if (e->id == id) return e;
  return nullptr;
}

CRoomLayerElement* FirstNamed(const CRoomLayer* layer, const char* name) {
  if (!layer) return nullptr;
  for (CRoomLayerElement* e = layer->elements.first; e; e = e->next)
    if (Layer_NameMatches(e->name, name)) return e;
  return nullptr;
}

void SetIdArray(RValue& result, const std::vector<int32_t>& ids) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, static_cast<int32_t>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) *Array_GetItem(array, static_cast<int32_t>(i)) = RValue_MakeReal(ids[i]);
  RValue_Release(&result);
  RValue_SetArray(&result, array);
}

}  // namespace layer_builtins

namespace {

// The texture and texture coordinates of a tile set are the graphics
// builtins' (their group comes first); tileset_get_name is the asset
// builtins'.
const CBuiltinDef kTilesetName[] = {
    {"tileset_get_name", F_tileset_get_name, 1},
};

// Sequence elements wait for the sequences.
const CBuiltinDef kSequences[] = {
    {"layer_sequence_create", F_NotYetAvailable, 4},
    {"layer_sequence_destroy", F_NotYetAvailable, 1},
    {"layer_sequence_exists", F_NotYetAvailable, 2},
    {"layer_sequence_x", F_NotYetAvailable, 2},
    {"layer_sequence_y", F_NotYetAvailable, 2},
    {"layer_sequence_angle", F_NotYetAvailable, 2},
    {"layer_sequence_xscale", F_NotYetAvailable, 2},
    {"layer_sequence_yscale", F_NotYetAvailable, 2},
    {"layer_sequence_headpos", F_NotYetAvailable, 2},
    {"layer_sequence_headdir", F_NotYetAvailable, 2},
    {"layer_sequence_pause", F_NotYetAvailable, 1},
    {"layer_sequence_play", F_NotYetAvailable, 1},
    {"layer_sequence_speedscale", F_NotYetAvailable, 2},
    {"layer_sequence_get_x", F_NotYetAvailable, 1},
    {"layer_sequence_get_y", F_NotYetAvailable, 1},
    {"layer_sequence_get_angle", F_NotYetAvailable, 1},
    {"layer_sequence_get_xscale", F_NotYetAvailable, 1},
    {"layer_sequence_get_yscale", F_NotYetAvailable, 1},
    {"layer_sequence_get_headpos", F_NotYetAvailable, 1},
    {"layer_sequence_get_headdir", F_NotYetAvailable, 1},
    {"layer_sequence_get_sequence", F_NotYetAvailable, 1},
    {"layer_sequence_get_instance", F_NotYetAvailable, 1},
    {"layer_sequence_is_paused", F_NotYetAvailable, 1},
    {"layer_sequence_is_finished", F_NotYetAvailable, 1},
    {"layer_sequence_get_speedscale", F_NotYetAvailable, 1},
    {"layer_sequence_get_length", F_NotYetAvailable, 1},
    {"sequence_instance_exists", F_NotYetAvailable, 1},
};

CBuiltinGroup TilesetName() { return Function_MakeGroup(kTilesetName); }
CBuiltinGroup Sequences() { return Function_MakeGroup(kSequences); }

constexpr BuiltinGroupSource kGroups[] = {
    LayerBuiltins_Lookup,      LayerBuiltins_LayerInstances, LayerBuiltins_Fields,         LayerBuiltins_Backgrounds,
    LayerBuiltins_Sprites,     LayerBuiltins_Activation,     LayerBuiltins_TilemapEdits,   GraphicsBuiltins_Tilesets,
    TilesetName,
    LayerBuiltins_TilemapReads, LayerBuiltins_TileWords,     LayerBuiltins_Tiles,          LayerBuiltins_InstanceElement,
    Sequences,
};

}  // namespace

void InitLayerFunctions() { Function_AddGroups(kGroups); }
