// What the layer, element, tilemap and tile builtins share. Each builtin
// presets its result, checks its argument count (a wrong count raises the
// run-time error; only while errors are collected does the call go on, and
// then it returns the preset) and acts on the target room: the definition
// of the room set by layer_set_target_room, else the room in play. Element
// arguments are element ids; a layer argument is a name or a layer id.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Room/Room_Layer.h"

namespace layer_builtins {

// False, after the run-time error "<name>() - wrong number of arguments",
// when argc is not count.
bool CountIs(int argc, int count, const char* name);
// The same with the builtin's own error text.
bool CountIsOr(int argc, int count, const char* message);

// The element of argument i (an element id) in the target room when it is
// of that kind, else null.
template <typename T>
T* ElementArg(const RValue* args, int i, int32_t kind) {
  CRoomLayerElement* e = Layer_GetElementById(Layer_GetTargetRoom(), Arg_GetInt32(args, i));
  return e && e->kind == kind ? static_cast<T*>(e) : nullptr;
}

// The layer of argument i (a name or an id) in the target room, or null.
CRoomLayer* LayerArg(const RValue* args, int i);

// The layer's first element with that id, or null: a walk of its list that
// ends at the first element of the id.
CRoomLayerElement* FirstWithId(const CRoomLayer* layer, int32_t id);
// The layer's first element of that name (ignoring ASCII case), or null.
CRoomLayerElement* FirstNamed(const CRoomLayer* layer, const char* name);

inline void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }
inline void SetUnsigned(RValue& result, uint32_t v) { RValue_SetReal(&result, static_cast<double>(v)); }
inline float ArgFloat(const RValue* args, int i) { return static_cast<float>(Arg_GetFloat(args, i)); }
// A colour or a tile data word: the int32 argument's bits.
inline uint32_t ArgWord(const RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
// A new array of the ids (reals) as the result.
void SetIdArray(RValue& result, const std::vector<int32_t>& ids);

}  // namespace layer_builtins

// The groups of rows of the layer builtin files, each in registration
// order; Function_Layer joins them.
CBuiltinGroup LayerBuiltins_Lookup();          // layer_get_id ... layer_destroy
CBuiltinGroup LayerBuiltins_LayerInstances();  // layer_destroy_instances ... layer_has_instance
CBuiltinGroup LayerBuiltins_Fields();          // layer_set_visible ... layer_get_forced_depth
CBuiltinGroup LayerBuiltins_Backgrounds();     // layer_background_*
CBuiltinGroup LayerBuiltins_Sprites();         // layer_sprite_*
CBuiltinGroup LayerBuiltins_Activation();      // instance_activate_layer, instance_deactivate_layer
CBuiltinGroup LayerBuiltins_TilemapEdits();    // layer_tilemap_* ... tilemap_set_at_pixel
CBuiltinGroup LayerBuiltins_TilemapReads();    // tilemap_get_tileset ... tilemap_get_frame, with the tile draws
CBuiltinGroup LayerBuiltins_TileWords();       // tile_set_* and tile_get_*
CBuiltinGroup LayerBuiltins_Tiles();           // layer_tile_*
CBuiltinGroup LayerBuiltins_InstanceElement();  // layer_instance_get_instance
CBuiltinGroup LayerBuiltins_SequenceElements();  // layer_sequence_*, sequence_instance_exists
