// The registration of the layer builtins: the groups of the layer files in
// registration order, with the tile set rows between them; and the helpers
// the files share.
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

CBuiltinGroup TilesetName() { return Function_MakeGroup(kTilesetName); }

constexpr BuiltinGroupSource kGroups[] = {
    LayerBuiltins_Lookup,      LayerBuiltins_LayerInstances, LayerBuiltins_Fields,         LayerBuiltins_Backgrounds,
    LayerBuiltins_Sprites,     LayerBuiltins_Activation,     LayerBuiltins_TilemapEdits,   GraphicsBuiltins_Tilesets,
    TilesetName,
    LayerBuiltins_TilemapReads, LayerBuiltins_TileWords,     LayerBuiltins_Tiles,          LayerBuiltins_InstanceElement,
    LayerBuiltins_SequenceElements,
};

}  // namespace

void InitLayerFunctions() { Function_AddGroups(kGroups); }
