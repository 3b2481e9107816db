// Binding elements to what they name when a room starts, releasing them
// when it ends, and their animation in every step. A definition's elements hold ids only; the room in
// play binds its copies.
#include <vector>

#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"

namespace {

// Another element of the layer that holds the instance, removed from the room.
void DropOtherElement(CRoomDef* room, CRoomLayer* layer, CInstance* instance, CRoomLayerElement* keep) {
  if (!layer) return;
  for (CRoomLayerElement* at = layer->elements.first; at; at = at->next) {
    if (at == keep || at->kind != LAYER_ELEMENT_INSTANCE) continue;
    auto* other = static_cast<CLayerInstanceElement*>(at);
    if (other->instance != instance) continue;
    room->elementMap.Remove(other->id);
    auto* entry = room->instanceElementMap.Find(other->instanceId);
    if (entry && entry->value == other) room->instanceElementMap.Remove(other->instanceId);
    if (room->lastElement == other) room->lastElement = nullptr;
    Layer_UnlinkElement(layer, other);
    delete other;
    return;
  }
}

void BindInstance(CRoomDef* room, CRoomLayer* layer, CLayerInstanceElement* element) {
  CInstance* instance = element->instanceId >= 0 ? Instance_Find(element->instanceId) : nullptr;
  if (!instance) return;
  if ((instance->flags & INSTANCE_ON_LAYER) && instance->layerId != -1)
    DropOtherElement(room, Layer_GetById(room, instance->layerId), instance, element);
  element->instance = instance;
  instance->layerId = layer->id;
  instance->flags |= INSTANCE_ON_LAYER;
  element->bound = true;
}

}  // namespace

void Layer_InstantiateElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element) {
  if (!room || !layer || !element || element->bound) return;
  if (element->kind < LAYER_ELEMENT_BACKGROUND || element->kind > LAYER_ELEMENT_SEQUENCE) return;
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    BindInstance(room, layer, static_cast<CLayerInstanceElement*>(element));
    return;
  }
  element->bound = true;
}

void Layer_ReleaseElement(CRoomDef*, CRoomLayerElement* element) {
  if (!element || !element->bound) return;
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    auto* own = static_cast<CLayerInstanceElement*>(element);
    if (CInstance* instance = own->instanceId >= 0 ? Instance_Find(own->instanceId) : nullptr) {
      instance->flags &= ~INSTANCE_ON_LAYER;
      instance->layerId = -1;
    }
    own->instance = nullptr;
  }
  element->bound = false;
}

void Layer_ReleaseAllElements(CRoomDef* room) {
  if (!room) return;
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next)
    for (CRoomLayerElement* e = layer->elements.first; e; e = e->next) Layer_ReleaseElement(room, e);
}

void Layer_RoomStart(CRoomDef* room) {
  if (!Layer_SystemActive() || !room) return;
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next)
    for (CRoomLayerElement* e = layer->elements.first; e; e = e->next) Layer_InstantiateElement(room, layer, e);
  std::vector<CInstance*> unplaced;
  HashIterator<CInstance> it(g_InstanceIdHash);
  for (CInstance* instance = it.Next(); it.bucket >= 0; instance = it.Next())
    if (instance && !(instance->flags & INSTANCE_ON_LAYER)) unplaced.push_back(instance);
  for (CInstance* instance : unplaced) Layer_PlaceInstance(room, instance);
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next) Layer_MoveDeactivatedToEnd(layer);
}

void Layer_AnimateElements(CRoomDef* room) {
  if (!Layer_SystemActive() || !room) return;
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next) {
    layer->x += layer->hspeed;
    layer->y += layer->vspeed;
  }
}
