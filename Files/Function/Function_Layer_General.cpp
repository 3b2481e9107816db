// The general layer builtins: finding, creating and destroying layers,
// their fields and scripts, listing layers and elements, moving elements,
// the target room and the forced draw depth.
#include <algorithm>
#include <cstdio>

#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"

using namespace layer_builtins;

namespace {

// The layer of argument 0 after the preset and the count check; null (a
// line on the console when one is given) when it is not found.
CRoomLayer* LayerFor(RValue& result, double preset, int argc, RValue* args, int count, const char* name,
                     const char* notFound = nullptr) {
  // The preset goes in before any check, so each early return of a caller leaves a defined result.
  // A caller overwrites it only once it holds a layer; the plain setters don't, so they answer -1
  // on success as well as on failure.
  SetReal(result, preset);
  if (!CountIs(argc, count, name)) return nullptr;
  CRoomLayer* layer = LayerArg(args, 0);
  // Without a notFound text the miss is silent, which layer_exists relies on, since a missing
  // layer is an ordinary answer there. The text goes through "%s" so that a percent sign in it
  // would be printed and not read as a format.
  if (!layer && notFound) g_DebugConsole->Output("%s", notFound);
  return layer;
}

// The ids of the room's layers that are not dynamic, in depth order (at
// one depth only when asked).
std::vector<int32_t> FixedLayerIds(const CRoomDef* room, const int32_t* depth) {
  // A null room gives an empty list, so callers may pass the target room unchecked. A null depth
  // pointer means any depth; a pointer is used because each int32_t, 0 and -1 included, can be a
  // real depth and none is free to mean "any".
  std::vector<int32_t> ids;
  if (!room) return ids;
  for (const CRoomLayer* layer = room->layers.first; layer; layer = layer->next)
    if (!layer->dynamic && (!depth || layer->depth == *depth)) ids.push_back(layer->id);
  return ids;
}

// Looks up by name only, so a layer id given here is read as a text. A name that isn't found
// leaves -1 without a line on the console.
QZ_BUILTIN(F_layer_get_id) {
  SetReal(result, -1);
  if (!CountIs(argc, 1, "layer_get_id")) return;
  if (CRoomLayer* layer = Layer_GetByName(Layer_GetTargetRoom(), Arg_GetString(args, 0))) SetReal(result, layer->id);
}

QZ_BUILTIN(F_layer_get_id_at_depth) {
  // The preset is an array holding the single value -1, not a plain -1, so a script can index the
  // result whether or not a layer was found.
  SetIdArray(result, {-1});
  // CountIsOr is handed the whole report text, where CountIs is handed just the builtin's name.
  if (!CountIsOr(argc, 1, "layer_get_id_at_depth() - takes a single argument")) return;
  const int32_t depth = Arg_GetInt32(args, 0);
  const std::vector<int32_t> ids = FixedLayerIds(Layer_GetTargetRoom(), &depth);
  // The array is replaced only when something matched. Writing an empty list here would take away
  // the -1 entry that tells a script nothing lies at that depth. Dynamic layers don't count: a
  // depth holding only those still answers -1.
  if (!ids.empty()) SetIdArray(result, ids);
}

QZ_BUILTIN(F_layer_get_depth) {
  if (CRoomLayer* layer =
          LayerFor(result, -1, argc, args, 1, "layer_get_depth", "layer_get_depth() - layer not found in current room\n"))
    SetReal(result, layer->depth);
}

// An unnamed layer is named after its id: "_layer_" and the id in
// lower-case hexadecimal.
QZ_BUILTIN(F_layer_create) {
  SetReal(result, -1);
  // A minimum and not an exact count: one argument makes an unnamed layer, two a named one, and
  // further arguments are not read.
  if (argc < 1) {
    RuntimeError_Show("layer_create() - must have at least 1 argument");
    return;
  }
  const int32_t depth = Arg_GetInt32(args, 0);
  // Null marks "no name given" and is tested again after the creation, because a generated name
  // needs the id that the layer only has by then.
  const char* name = argc >= 2 ? Arg_GetString(args, 1) : nullptr;
  CRoomDef* room = Layer_GetTargetRoom();
  if (!room) return;
  CRoomLayer* layer = Layer_Create(room, depth, name);
  if (!name) {
    // Sixteen bytes are exactly enough: "_layer_" takes 7, a 32-bit id at most 8 hexadecimal
    // digits, and the terminator 1. A longer prefix would make snprintf cut the id short, and two
    // layers could then share a name. Id 26 gives "_layer_1a".
    char generated[16];
    std::snprintf(generated, sizeof generated, "%s_%x", "_layer", static_cast<unsigned>(layer->id));
    // The buffer ends with this block while the layer keeps its name pointer, so the layer needs a
    // copy of its own.
    layer->name = String_Duplicate(generated);
  }
  SetReal(result, layer->id);
}

QZ_BUILTIN(F_layer_destroy) {
  // The layer is resolved from a name or an id and then destroyed by its id. The result is -1
  // either way, so a script can't tell from it whether a layer went; layer_exists answers that.
  if (CRoomLayer* layer =
          LayerFor(result, -1, argc, args, 1, "layer_destroy", "layer_destroy() - layer not found in current room\n"))
    Layer_Destroy(Layer_GetTargetRoom(), layer->id);
}

// The last number of a row agrees with the count its function checks, except for layer_create,
// which is listed with 2 and also accepts 1. A change to a count check belongs in both places.
const CBuiltinDef kLookup[] = {
    {"layer_get_id", F_layer_get_id, 1},
    {"layer_get_id_at_depth", F_layer_get_id_at_depth, 1},
    {"layer_get_depth", F_layer_get_depth, 1},
    {"layer_create", F_layer_create, 2},
    {"layer_destroy", F_layer_destroy, 1},
};

QZ_BUILTIN(F_layer_set_visible) {
  if (CRoomLayer* layer = LayerFor(result, -1, argc, args, 2, "layer_set_visible",
                                   "layer_set_visible() - could not find specified layer in current room\n"))
    layer->visible = Arg_GetBool(args, 1);
}

// The preset is 0 here, so a missing layer reads as an invisible one; only the console line tells
// the two apart.
QZ_BUILTIN(F_layer_get_visible) {
  if (CRoomLayer* layer = LayerFor(result, 0, argc, args, 1, "layer_get_visible",
                                   "layer_get_visible() - could not find specified layer in current room\n"))
    SetReal(result, layer->visible ? 1 : 0);
}

// A yes or no answer: 0 is the preset for a wrong count or a missing layer, and finding the layer
// is the whole test.
QZ_BUILTIN(F_layer_exists) {
  if (LayerFor(result, 0, argc, args, 1, "layer_exists")) SetReal(result, 1);
}

// A float field: the setter stores argument 1, the getter reads it.
#define QZ_LAYER_FLOAT(setter, getter, field)                                                      \
  QZ_BUILTIN(F_##setter) {                                                                         \
    if (CRoomLayer* layer = LayerFor(result, -1, argc, args, 2, #setter)) layer->field = ArgFloat(args, 1); \
  }                                                                                                \
  QZ_BUILTIN(F_##getter) {                                                                         \
    if (CRoomLayer* layer = LayerFor(result, 0, argc, args, 1, #getter)) SetReal(result, layer->field); \
  }

// Each line makes two builtins, and the macro turns their names into the text used by the count
// check. A missing layer is silent in both: the setter stores nothing, and the getter answers 0,
// which is also a valid position or speed.
QZ_LAYER_FLOAT(layer_x, layer_get_x, x)
QZ_LAYER_FLOAT(layer_y, layer_get_y, y)
QZ_LAYER_FLOAT(layer_hspeed, layer_get_hspeed, hspeed)
QZ_LAYER_FLOAT(layer_vspeed, layer_get_vspeed, vspeed)

// Once a layer has a script, the instance layer scripts run as exists.
void AfterScriptSet(bool hasScript) {
  // The check for an existing instance means that one instance serves both script kinds and the
  // scripts of different layers. Setting a script to none doesn't take the instance away again.
  if (hasScript && !Layer_GetScriptInstance()) Layer_EnsureScriptInstance();
}

QZ_BUILTIN(F_layer_script_begin) {
  CRoomLayer* layer = LayerFor(result, -1, argc, args, 2, "layer_script_begin");
  if (!layer) return;
  // The argument is passed on as a value, not converted to a number first. The store must come
  // before the Has call below, which asks the layer whether it now has a script; in the other
  // order a first script would not create the instance.
  Layer_SetBeginScript(layer, &args[1]);
  AfterScriptSet(Layer_HasBeginScript(layer));
}

QZ_BUILTIN(F_layer_script_end) {
  CRoomLayer* layer = LayerFor(result, -1, argc, args, 2, "layer_script_end");
  if (!layer) return;
  Layer_SetEndScript(layer, &args[1]);
  // Asks about the end script alone, the one just set; a begin script had its own check when it
  // was set.
  AfterScriptSet(Layer_HasEndScript(layer));
}

QZ_BUILTIN(F_layer_get_script_begin) {
  // Hands back the value as the layer stores it, so -1 stays the result only when the layer is
  // missing or the count is wrong.
  if (CRoomLayer* layer = LayerFor(result, -1, argc, args, 1, "layer_get_script_begin"))
    RValue_Assign(&result, &layer->beginScript);
}

QZ_BUILTIN(F_layer_get_script_end) {
  if (CRoomLayer* layer = LayerFor(result, -1, argc, args, 1, "layer_get_script_end"))
    RValue_Assign(&result, &layer->endScript);
}

QZ_BUILTIN(F_layer_shader) {
  if (CRoomLayer* layer = LayerFor(result, -1, argc, args, 2, "layer_shader")) layer->shader = Arg_GetInt32(args, 1);
}

QZ_BUILTIN(F_layer_get_shader) {
  if (CRoomLayer* layer = LayerFor(result, -1, argc, args, 1, "layer_get_shader")) SetReal(result, layer->shader);
}

// The room is not checked: a room that does not exist leaves the builtins
// on the current room. The result is left as the caller set it.
QZ_BUILTIN(F_layer_set_target_room) {
  if (argc >= 1) Layer_SetTargetRoom(Arg_GetInt32(args, 0));
}

QZ_BUILTIN(F_layer_get_target_room) { SetReal(result, Layer_GetTargetRoomIndex()); }

// -1 names no room, which puts the builtins back on the current room. As with the setter, the
// result is not written.
QZ_BUILTIN(F_layer_reset_target_room) { Layer_SetTargetRoom(-1); }

QZ_BUILTIN(F_layer_get_all) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
  // Unlike layer_get_id_at_depth, a room without fixed layers passes on an empty list here; the
  // plain -1 remains only for a wrong count or when there is no target room.
  if (CRoomDef* room = Layer_GetTargetRoom()) SetIdArray(result, FixedLayerIds(room, nullptr));
}

QZ_BUILTIN(F_layer_get_all_elements) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 1, "layer_get_all_elements() - takes one argument")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    g_DebugConsole->Output("layer_get_all_elements() - can't find specified layer\n");
    return;
  }
  std::vector<int32_t> ids;
  // Elements of each kind are taken, in the layer's list order. The layer itself may be a dynamic
  // one, although layer_get_all leaves those out.
  for (const CRoomLayerElement* e = layer->elements.first; e; e = e->next) ids.push_back(e->id);
  SetIdArray(result, ids);
}

QZ_BUILTIN(F_layer_get_name) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    g_DebugConsole->Output("layer_get_name() - can't find specified layer\n");
    return;
  }
  // A layer's name can be null, so the fallback keeps a null pointer from being passed on as a
  // text.
  RValue_SetString(&result, layer->name ? layer->name : "");
}

// The instances on the layer take its new depth and are listed as moved;
// the end of the frame then finds them at their layer's depth.
QZ_BUILTIN(F_layer_depth) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 2, "layer_depth() - wrong number of parameters")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    g_DebugConsole->Output("layer_depth() - can't find specified layer\n");
    return;
  }
  const int32_t depth = Arg_GetInt32(args, 1);
  // Setting the depth a layer already has ends here, so its instances are not put on the moved
  // list for nothing.
  if (depth == layer->depth) return;
  // The layer takes its depth before the instances are told, so both agree by the time the moved
  // list is worked through.
  Layer_SetDepth(room, layer, depth, false);
  for (CRoomLayerElement* e = layer->elements.first; e; e = e->next) {
    // Only instances hold a depth of their own that has to follow. Their element may also be
    // unbound, as those added to a room definition are, hence the null test on the instance next.
    if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
    if (CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance) {
      instance->depth = static_cast<float>(depth);
      InstanceList_Add(&g_DepthChangedInstances, instance);
    }
  }
}

// The element of argument 0 with the reports of the element builtins;
// null when the room or the element is missing.
CRoomLayerElement* ReportedElement(const RValue* args, const char* name, CRoomDef** roomOut) {
  // The room is handed out as well because layer_element_move goes on to use it; the other callers
  // only need a variable to pass. It is written before the null check, so the caller's pointer is
  // set on failure too.
  CRoomDef* room = Layer_GetTargetRoom();
  *roomOut = room;
  if (!room) {
    g_DebugConsole->Output("%s() - room is invalid\n", name);
    return nullptr;
  }
  // The search covers the whole room, so the caller needs no layer, and elements are found by id
  // alone.
  CRoomLayerElement* e = Layer_GetElementById(room, Arg_GetInt32(args, 0));
  if (!e) g_DebugConsole->Output("%s() - can't find specified element\n", name);
  return e;
}

QZ_BUILTIN(F_layer_get_element_layer) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
  CRoomDef* room = nullptr;
  CRoomLayerElement* e = ReportedElement(args, "layer_get_element_layer", &room);
  if (!e) return;
  // An element can be without a layer, which gets a report of its own, apart from an element that
  // wasn't found.
  if (!e->layer) {
    g_DebugConsole->Output("layer_get_element_layer() - element is not on a valid layer\n");
    return;
  }
  SetReal(result, e->layer->id);
}

QZ_BUILTIN(F_layer_get_element_type) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
  CRoomDef* room = nullptr;
  // The answer is the element's kind as a number, so the values of the kind constants are visible
  // to scripts: renumbering them would change what existing scripts compare against.
  if (CRoomLayerElement* e = ReportedElement(args, "layer_get_element_type", &room)) SetReal(result, e->kind);
}

// The target layer is found by id only. The layer left behind stays, even
// empty; an instance element follows its instance's activation state.
QZ_BUILTIN(F_layer_element_move) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 2, "layer_element_move() - takes two parameters")) return;
  CRoomDef* room = nullptr;
  CRoomLayerElement* e = ReportedElement(args, "layer_element_move", &room);
  if (!e) return;
  CRoomLayer* target = Layer_GetById(room, Arg_GetInt32(args, 1));
  if (!target) {
    g_DebugConsole->Output("layer_element_move() - can't find target layer\n");
    return;
  }
  // Already there: going on would unlink the element and link it again, which could change its
  // place among the others.
  if (e->layer == target) return;
  // The next and previous links live in the element itself, so it can be in one list at a time. It
  // has to leave the old one before the link below overwrites them.
  if (e->layer) Layer_UnlinkElement(e->layer, e);
  CInstance* instance = e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
  // The instance's layerId has to match the list its element is in: layer_has_instance and
  // layer_add_instance compare it with the layer's id.
  if (instance) instance->layerId = target->id;
  Layer_LinkElement(room, target, e);
  // Active instances come first on a layer and deactivated ones last. instance_activate_layer and
  // instance_deactivate_layer stop at the first instance that breaks this order, so a wrongly
  // placed element would make them miss others.
  if (instance) Layer_RepositionInstanceElement(room, instance);
}

QZ_BUILTIN(F_layer_force_draw_depth) {
  if (!CountIsOr(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
  const bool forced = Arg_GetBool(args, 0);
  // A depth outside the range is pulled to its nearest end: 20000 becomes 16000 and -16001 becomes
  // -16000. Whole numbers of this size convert to float exactly.
  const int32_t depth = std::clamp(Arg_GetInt32(args, 1), -16000, 16000);
  // The depth is passed on even when the flag is false. The result is not written, as with the
  // target room setters.
  Layer_SetForcedDepth(forced, static_cast<float>(depth));
}

QZ_BUILTIN(F_layer_is_draw_depth_forced) { SetReal(result, Layer_IsDepthForced() ? 1 : 0); }

QZ_BUILTIN(F_layer_get_forced_depth) { SetReal(result, Layer_GetForcedDepth()); }

// Rows here follow the same rule as in the lookup table: name, function, and the count that the
// function's own check expects.
const CBuiltinDef kFields[] = {
    {"layer_set_visible", F_layer_set_visible, 2},
    {"layer_get_visible", F_layer_get_visible, 1},
    {"layer_exists", F_layer_exists, 1},
    {"layer_x", F_layer_x, 2},
    {"layer_y", F_layer_y, 2},
    {"layer_get_x", F_layer_get_x, 1},
    {"layer_get_y", F_layer_get_y, 1},
    {"layer_hspeed", F_layer_hspeed, 2},
    {"layer_vspeed", F_layer_vspeed, 2},
    {"layer_get_hspeed", F_layer_get_hspeed, 1},
    {"layer_get_vspeed", F_layer_get_vspeed, 1},
    {"layer_script_begin", F_layer_script_begin, 2},
    {"layer_script_end", F_layer_script_end, 2},
    {"layer_shader", F_layer_shader, 2},
    {"layer_get_script_begin", F_layer_get_script_begin, 1},
    {"layer_get_script_end", F_layer_get_script_end, 1},
    {"layer_get_shader", F_layer_get_shader, 1},
    {"layer_set_target_room", F_layer_set_target_room, 1},
    {"layer_get_target_room", F_layer_get_target_room, 0},
    {"layer_reset_target_room", F_layer_reset_target_room, 0},
    {"layer_get_all", F_layer_get_all, 0},
    {"layer_get_all_elements", F_layer_get_all_elements, 1},
    {"layer_get_name", F_layer_get_name, 1},
    {"layer_depth", F_layer_depth, 2},
    {"layer_get_element_layer", F_layer_get_element_layer, 1},
    {"layer_get_element_type", F_layer_get_element_type, 1},
    {"layer_element_move", F_layer_element_move, 2},
    {"layer_force_draw_depth", F_layer_force_draw_depth, 2},
    {"layer_is_draw_depth_forced", F_layer_is_draw_depth_forced, 0},
    {"layer_get_forced_depth", F_layer_get_forced_depth, 0},
};

}  // namespace

// The builtins and tables above are private to this source, so these two functions are the way to
// reach them. A new builtin stays unreachable until it has a row in one of the tables.
CBuiltinGroup LayerBuiltins_Lookup() { return Function_MakeGroup(kLookup); }
CBuiltinGroup LayerBuiltins_Fields() { return Function_MakeGroup(kFields); }
