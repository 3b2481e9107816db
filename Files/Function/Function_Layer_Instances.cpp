// The builtins of the instances on a layer: adding, finding, destroying,
// activating and deactivating them, and the instance an element names.
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"

using namespace layer_builtins;

namespace {

// The first instance id of the game's id range; below it an argument is an
// object index.
constexpr int32_t kFirstInstanceId = 100000;

CInstance* InstanceOf(CRoomLayerElement* e) {
  return e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
}

QZ_BUILTIN(F_layer_destroy_instances) {
  SetReal(result, -1);
  if (!CountIsOr(argc, 1, "layer_destroy_instances() - takes one argument")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    g_DebugConsole->Output("layer_destroy_instances() - can't find specified layer\n");
    return;
  }
  // Destroy events may change the layer: its elements are taken first and
  // each is looked up again by id.
  std::vector<int32_t> ids;
  for (const CRoomLayerElement* e = layer->elements.first; e; e = e->next)
    if (e->kind == LAYER_ELEMENT_INSTANCE) ids.push_back(e->id);
  for (int32_t id : ids) Layer_DeleteElement(room, id, false, true);
}

// A definition's element for the instance leaves its layer (an emptied
// dynamic layer goes too, unless it is the layer the instance joins).
void DropDefinitionElement(CRoomDef* room, int32_t instanceId, const CRoomLayer* joining) {
  auto* entry = room->instanceElementMap.Find(instanceId);
  CRoomLayerElement* element = entry ? entry->value : nullptr;
  CRoomLayer* home = element && element->layer ? Layer_GetById(room, element->layer->id) : nullptr;
  if (!home) return;
  if (home != element->layer) {
    g_DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId, home->id);
    return;
  }
  room->elementMap.Remove(element->id);
  room->instanceElementMap.Remove(instanceId);
  if (room->lastElement == element) room->lastElement = nullptr;
  Layer_UnlinkElement(home, element);
  Layer_FreeElement(element);
  if (home != joining && home->dynamic && home->elements.count == 0) Layer_Destroy(room, home->id);
}

// In the room in play the instance moves at once; into a definition goes
// an unbound element that the room made from it binds at its start.
QZ_BUILTIN(F_layer_add_instance) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, "layer_add_instance")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    RuntimeError_Show("layer_add_instance() - could not find specified layer in current room");
    return;
  }
  const int32_t id = Arg_GetInt32(args, 1);
  if (room == g_CurrentRoom) {
    CInstance* instance = Instance_Find(id);
    if (!instance) {
      RuntimeError_Show("layer_add_instance() - could not find specified instance");
      return;
    }
    // Alone on that dynamic layer already: taking it off would destroy the
    // layer it is to join.
    if ((instance->flags & INSTANCE_ON_LAYER) && instance->layerId == layer->id && layer->dynamic &&
        layer->elements.count == 1)
      return;
    Layer_RemoveInstance(room, instance);
    Layer_AddInstanceElement(room, layer, instance);
    return;
  }
  DropDefinitionElement(room, id, layer);
  auto* element = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  element->id = Layer_NewElementId();
  element->instanceId = id;
  Layer_LinkElement(room, layer, element);
}

// An instance by id, or an object by index (its children's instances count).
QZ_BUILTIN(F_layer_has_instance) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, "layer_has_instance")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    g_DebugConsole->Output("layer_has_instance() - could not find specified layer in current room\n");
    return;
  }
  const int32_t which = Arg_GetInt32(args, 1);
  if (which >= kFirstInstanceId) {
    const CInstance* instance = Instance_Find(which);
    if (!instance) {
      g_DebugConsole->Output("layer_has_instance() - could not find specified instance\n");
      return;
    }
    if ((instance->flags & INSTANCE_ON_LAYER) && instance->layerId == layer->id) SetReal(result, 1);
    return;
  }
  for (CRoomLayerElement* e = layer->elements.first; e; e = e->next) {
    const CInstance* instance = InstanceOf(e);
    if (instance && (instance->object_index == which || Object_IsDescendant(instance->object_index, which))) {
      SetReal(result, 1);
      return;
    }
  }
}

// Deactivated instances sit at the layer's end: the walk from the end
// stops at the first active one.
QZ_BUILTIN(F_instance_activate_layer) {
  SetReal(result, 0);
  if (!CountIs(argc, 1, "instance_activate_layer")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  for (CRoomLayerElement* e = layer ? layer->elements.last : nullptr; e; e = e->previous) {
    CInstance* instance = InstanceOf(e);
    if (!instance) continue;
    if (!(instance->flags & INSTANCE_DEACTIVATED)) break;
    InstanceList_Add(&g_ActivationQueue, instance);
    instance->SetDeactivated(false);
  }
}

QZ_BUILTIN(F_instance_deactivate_layer) {
  SetReal(result, 0);
  if (!CountIs(argc, 1, "instance_deactivate_layer")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  for (CRoomLayerElement* e = layer ? layer->elements.first : nullptr; e; e = e->next) {
    CInstance* instance = InstanceOf(e);
    if (!instance) continue;
    if (instance->flags & INSTANCE_DEACTIVATED) break;
    InstanceList_Add(&g_ActivationQueue, instance);
    instance->SetDeactivated(true);
  }
}

// -4: no instance.
QZ_BUILTIN(F_layer_instance_get_instance) {
  SetReal(result, -4);
  if (!CountIs(argc, 1, "layer_instance_get_instance")) return;
  if (auto* e = ElementArg<CLayerInstanceElement>(args, 0, LAYER_ELEMENT_INSTANCE)) SetReal(result, e->instanceId);
}

const CBuiltinDef kLayerInstances[] = {
    {"layer_destroy_instances", F_layer_destroy_instances, 1},
    {"layer_add_instance", F_layer_add_instance, 2},
    {"layer_has_instance", F_layer_has_instance, 2},
};
const CBuiltinDef kActivation[] = {
    {"instance_activate_layer", F_instance_activate_layer, 1},
    {"instance_deactivate_layer", F_instance_deactivate_layer, 1},
};
const CBuiltinDef kInstanceElement[] = {
    {"layer_instance_get_instance", F_layer_instance_get_instance, 1},
};

}  // namespace

CBuiltinGroup LayerBuiltins_LayerInstances() { return Function_MakeGroup(kLayerInstances); }
CBuiltinGroup LayerBuiltins_Activation() { return Function_MakeGroup(kActivation); }
CBuiltinGroup LayerBuiltins_InstanceElement() { return Function_MakeGroup(kInstanceElement); }
