// Instances on layers: putting an instance on a layer, taking it off,
// following depth changes, and keeping the elements of deactivated
// instances at the end of their layer.
#include <cmath>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"

namespace {

// A layer closer than this to an instance alone on it moves with it.
constexpr double kFollowDistance = 20.0;

// Goes through the room's map from instance id to element; null when there is no room or no entry.
CLayerInstanceElement* ElementOf(CRoomDef* room, int32_t instanceId) {
  if (!room) return nullptr;
  auto* entry = room->instanceElementMap.Find(instanceId);
  return entry ? static_cast<CLayerInstanceElement*>(entry->value) : nullptr;
}

// The first dynamic layer of the depth, searching up to the first deeper layer.
CRoomLayer* DynamicLayerAt(CRoomDef* room, int32_t depth) {
  // Relies on the layers being sorted by ascending depth. With depths -10, 0 and 5, a search for 0
  // stops at 5.
  for (CRoomLayer* layer = room->layers.first; layer && layer->depth <= depth; layer = layer->next)
    if (layer->dynamic && layer->depth == depth) return layer;
  return nullptr;
}

// Expects an element that is in no list. Only the links and the count change; the room's maps are
// left alone.
void AppendElement(CRoomLayer* layer, CRoomLayerElement* element) {
  element->next = nullptr;
  element->previous = layer->elements.last;
  if (layer->elements.last)
    layer->elements.last->next = element;
  else
    layer->elements.first = element;
  layer->elements.last = element;
  ++layer->elements.count;
}

void PrependElement(CRoomLayer* layer, CRoomLayerElement* element) {
  element->previous = nullptr;
  element->next = layer->elements.first;
  if (layer->elements.first)
    layer->elements.first->previous = element;
  else
    layer->elements.last = element;
  layer->elements.first = element;
  ++layer->elements.count;
}

}  // namespace

// The layer named by the instance wins. If it names none, or one the room does not have, a dynamic
// layer at the instance's depth is used, created when missing.
void Layer_PlaceInstance(CRoomDef* room, CInstance* instance) {
  if (!Layer_SystemActive() || !room || !instance || (instance->flags & INSTANCE_ON_LAYER)) return;
  CRoomLayer* layer = instance->layerId != -1 ? Layer_GetById(room, instance->layerId) : nullptr;
  if (!layer) {
    const int32_t depth = Room_TruncToInt32(instance->depth);
    layer = DynamicLayerAt(room, depth);
    if (!layer) layer = Layer_CreateDynamic(room, depth);
  }
  Layer_AddInstanceElement(room, layer, instance);
}

// A reused element stays where it is, and the instance takes that element's
// layer: the instance's layer id must always name the layer of its element.
void Layer_AddInstanceElement(CRoomDef* room, CRoomLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance || (instance->flags & INSTANCE_ON_LAYER)) return;
  CLayerInstanceElement* element = ElementOf(room, instance->id);
  // The flag says the instance is on no layer, yet an element already holds it. Nothing is changed
  // beyond the message.
  if (element && element->instance) {
    g_DebugConsole->Output("Attempting to add instance %d multiple times to a layer\n", instance->id);
    return;
  }
  // An element with this instance id but no instance, such as one loaded with the room and not yet
  // bound, is taken over instead of making a second.
  const bool reused = element != nullptr && element->layer != nullptr;
  if (!reused) {
    element = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
    element->id = Layer_NewElementId();
    element->instanceId = instance->id;
  }
  element->instance = instance;
  element->bound = true;
  CRoomLayer* home = reused ? element->layer : layer;
  instance->flags |= INSTANCE_ON_LAYER;
  instance->layerId = home->id;
  // The layer's depth overrides the instance's own: an instance at 300 that joins a layer at 100
  // ends at 100.
  instance->depth = static_cast<float>(home->depth);
  // Runs after the flag and layer id are set, because Layer_RepositionInstanceElement returns
  // early without them.
  if (!reused)
    Layer_LinkElement(room, layer, element);
  else if (instance->flags & INSTANCE_IN_DEACTIVATED_LIST)
    Layer_RepositionInstanceElement(room, instance);
}

void Layer_RemoveInstance(CRoomDef* room, CInstance* instance) {
  if (!instance || !(instance->flags & INSTANCE_ON_LAYER)) return;
  if (CRoomLayer* layer = Layer_GetById(room, instance->layerId)) {
    Layer_RemoveInstanceElement(room, layer, instance);
    return;
  }
  // The named layer is no longer in the room, so there is no list to unlink from and only the
  // instance is reset.
  instance->layerId = -1;
  instance->flags &= ~INSTANCE_ON_LAYER;
}

void Layer_RemoveInstanceElement(CRoomDef* room, CRoomLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance || !(instance->flags & INSTANCE_ON_LAYER)) return;
  CLayerInstanceElement* element = ElementOf(room, instance->id);
  if (!element || !element->layer) return;
  // On a mismatch neither the element nor the instance is touched.
  if (element->layer != layer) {
    g_DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instance->id, layer->id);
    return;
  }
  // The maps and the cached pointer are cleared while the element can still be read; after the
  // free they would lead to dead memory.
  room->elementMap.Remove(element->id);
  room->instanceElementMap.Remove(instance->id);
  if (room->lastElement == element) room->lastElement = nullptr;
  Layer_UnlinkElement(layer, element);
  Layer_FreeElement(element);
  instance->flags &= ~INSTANCE_ON_LAYER;
  instance->layerId = -1;
  // A dynamic layer goes with its last element, so a caller must not use its layer pointer after
  // this call.
  if (layer->dynamic && layer->elements.count == 0) Layer_Destroy(room, layer->id);
}

void Layer_UpdateInstanceDepth(CRoomDef* room, CInstance* instance) {
  if (!room || !instance || !(instance->flags & INSTANCE_ON_LAYER)) return;
  CRoomLayer* layer = Layer_GetById(room, instance->layerId);
  if (!layer) return;
  const int32_t depth = Room_TruncToInt32(instance->depth);
  if (depth == layer->depth) return;
  // A small move of a lone instance shifts its dynamic layer instead of replacing it. From depth
  // 100, a change to 110 moves the layer, while 120 is a distance of exactly 20 and takes the path
  // below.
  if (std::fabs(double(instance->depth) - double(layer->depth)) < kFollowDistance && layer->dynamic &&
      layer->elements.count == 1) {
    if (layer->elements.first == ElementOf(room, instance->id)) Layer_SetDepth(room, layer, depth, true);
    return;
  }
  Layer_RemoveInstance(room, instance);
  // With the id at -1, Layer_PlaceInstance chooses by depth instead of returning to the old layer.
  instance->layerId = -1;
  Layer_PlaceInstance(room, instance);
}

// A deactivated instance goes to the end of the layer and any other to the front.
void Layer_RepositionInstanceElement(CRoomDef* room, CInstance* instance) {
  if (!Layer_SystemActive() || !room || !instance || !(instance->flags & INSTANCE_ON_LAYER)) return;
  CLayerInstanceElement* element = ElementOf(room, instance->id);
  CRoomLayer* layer = Layer_GetById(room, instance->layerId);
  if (!element || !layer || element->layer != layer) return;
  Layer_UnlinkElement(layer, element);
  if (instance->flags & INSTANCE_DEACTIVATED)
    AppendElement(layer, element);
  else
    PrependElement(layer, element);
}

void Layer_MoveDeactivatedToEnd(CRoomLayer* layer) {
  if (!layer) return;
  // Walks from the back and reads previous before moving anything, so moved elements are not met
  // again. Moved elements end up in reverse: A, D1, B, D2 with both D deactivated becomes A, B,
  // D2, D1.
  for (CRoomLayerElement* at = layer->elements.last; at;) {
    CRoomLayerElement* previous = at->previous;
    if (at->kind == LAYER_ELEMENT_INSTANCE) {
      CInstance* instance = static_cast<CLayerInstanceElement*>(at)->instance;
      if (instance && (instance->flags & INSTANCE_DEACTIVATED)) {
        Layer_UnlinkElement(layer, at);
        AppendElement(layer, at);
      }
    }
    at = previous;
  }
}
