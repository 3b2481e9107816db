// Changing the layer model: moving a layer to another depth (with the
// merge of dynamic layers), removing elements, destroying layers, freeing a
// room's layers and copying them into another room.
#include <cmath>

#include "Files/Code/Text.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Runner/Runner_Wad.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Ids the layer builtins use for "no instance" keep nothing alive.
constexpr int32_t kNoInstance = -14;

void UnlinkLayer(CRoomDef* room, CRoomLayer* layer) {
  if (layer->previous)
    layer->previous->next = layer->next;
  else
    room->layers.first = layer->next;
  if (layer->next)
    layer->next->previous = layer->previous;
  else
    room->layers.last = layer->previous;
  layer->next = layer->previous = nullptr;
  --room->layers.count;
}

// Links the layer after `after` (null: first).
void LinkLayerAfter(CRoomDef* room, CRoomLayer* after, CRoomLayer* layer) {
  layer->previous = after;
  layer->next = after ? after->next : room->layers.first;
  if (layer->next)
    layer->next->previous = layer;
  else
    room->layers.last = layer;
  if (after)
    after->next = layer;
  else
    room->layers.first = layer;
  ++room->layers.count;
}

// A name inside the game data image belongs to it.
void FreeLayer(CRoomLayer* layer) {
  if (!Wad_ContainsPointer(layer->name)) QZ_FREE(layer->name);
  delete layer;
}

// The moving layer's elements join the receiving layer at its end.
void Merge(CRoomDef* room, CRoomLayer* moving, CRoomLayer* into) {
  for (CRoomLayerElement* e = moving->elements.first; e; e = e->next) {
    e->layer = into;
    if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
    if (CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance) instance->layerId = into->id;
  }
  if (CRoomLayerElement* first = moving->elements.first) {
    first->previous = into->elements.last;
    if (into->elements.last)
      into->elements.last->next = first;
    else
      into->elements.first = first;
    into->elements.last = moving->elements.last;
    into->elements.count += moving->elements.count;
  }
  moving->elements.first = moving->elements.last = nullptr;
  moving->elements.count = 0;
  Layer_MoveDeactivatedToEnd(into);
  UnlinkLayer(room, moving);
  room->layerMap.Remove(moving->id);
  FreeLayer(moving);
}

void MoveUp(CRoomDef* room, CRoomLayer* layer, int32_t depth) {
  CRoomLayer* at = layer->previous;
  while (at && at->depth >= depth) at = at->previous;
  if (at && at == layer->previous) return;
  UnlinkLayer(room, layer);
  LinkLayerAfter(room, at, layer);
}

void MoveDown(CRoomDef* room, CRoomLayer* layer, int32_t depth, bool merge) {
  for (CRoomLayer* at = layer->next; at; at = at->next) {
    if (at->depth > depth) {
      if (at->previous == layer) return;
      UnlinkLayer(room, layer);
      LinkLayerAfter(room, at->previous, layer);
      return;
    }
    if (at->depth == depth && merge && at->dynamic && layer->dynamic) {
      Merge(room, layer, at);
      return;
    }
  }
  UnlinkLayer(room, layer);
  LinkLayerAfter(room, room->layers.last, layer);
}

CRoomLayerElement* CopyElement(const CRoomLayerElement* source) {
  if (source->kind != LAYER_ELEMENT_INSTANCE) return nullptr;
  auto* copy = new CLayerInstanceElement();
  copy->id = source->id;
  copy->instanceId = static_cast<const CLayerInstanceElement*>(source)->instanceId;
  return copy;
}

}  // namespace

void Layer_SetDepth(CRoomDef* room, CRoomLayer* layer, int32_t depth, bool merge) {
  if (!room || !layer || depth == layer->depth) return;
  const bool up = depth < layer->depth;
  layer->depth = depth;
  if (up)
    MoveUp(room, layer, depth);
  else
    MoveDown(room, layer, depth, merge);
}

void Layer_RemoveElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element, bool destroyInstance) {
  if (!layer || !element) return;
  if (room) {
    room->elementMap.Remove(element->id);
    if (room->lastElement == element) room->lastElement = nullptr;
  }
  CInstance* bound = element->kind == LAYER_ELEMENT_INSTANCE && element->bound
                         ? static_cast<CLayerInstanceElement*>(element)->instance
                         : nullptr;
  Layer_ReleaseElement(room, element);
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    const int32_t id = static_cast<CLayerInstanceElement*>(element)->instanceId;
    if (room) {
      auto* entry = room->instanceElementMap.Find(id);
      if (entry && entry->value == element) room->instanceElementMap.Remove(id);
    }
    if (bound) {
      bound->flags &= ~INSTANCE_ON_LAYER;
      bound->layerId = -1;
    }
    if (destroyInstance && id != kNoInstance) {
      if (CInstance* instance = Instance_Find(id)) Command_InstanceDestroy(instance);
    }
  }
  Layer_UnlinkElement(layer, element);
  delete element;
}

void Layer_DeleteElement(CRoomDef* room, int32_t elementId, bool dropEmptyDynamic, bool destroyInstance) {
  CRoomLayerElement* element = Layer_GetElementById(room, elementId);
  if (!element || !element->layer) return;
  CRoomLayer* layer = element->layer;
  Layer_RemoveElement(room, layer, element, destroyInstance);
  if (dropEmptyDynamic && layer->dynamic && layer->elements.count == 0) Layer_Destroy(room, layer->id);
}

void Layer_Destroy(CRoomDef* room, int32_t layerId) {
  CRoomLayer* layer = Layer_GetById(room, layerId);
  if (!layer || layer->destroying) return;
  layer->destroying = true;
  while (CRoomLayerElement* first = layer->elements.first) Layer_RemoveElement(room, layer, first, true);
  UnlinkLayer(room, layer);
  room->layerMap.Remove(layerId);
  FreeLayer(layer);
}

void Layer_FreeRoomLayers(CRoomDef* room) {
  while (CRoomLayer* layer = room->layers.first) {
    while (CRoomLayerElement* first = layer->elements.first) Layer_RemoveElement(room, layer, first, false);
    UnlinkLayer(room, layer);
    FreeLayer(layer);
  }
  room->layerMap.Clear();
  room->elementMap.Clear();
  room->instanceElementMap.Clear();
  room->lastElement = nullptr;
}

void Layer_CopyRoomLayers(CRoomDef* destination, const CRoomDef* source) {
  if (!destination || !source) return;
  Layer_FreeRoomLayers(destination);
  Room_ClearEffectLayerIds(destination);
  for (const CRoomLayer* from = source->layers.first; from; from = from->next) {
    auto* layer = new CRoomLayer();
    layer->id = from->id;
    layer->depth = from->depth;
    layer->x = from->x, layer->y = from->y;
    layer->hspeed = from->hspeed, layer->vspeed = from->vspeed;
    layer->visible = from->visible;
    layer->shader = from->shader;
    layer->name = !from->name || Wad_ContainsPointer(from->name) ? from->name : String_Duplicate(from->name);
    for (const CRoomLayerElement* e = from->elements.first; e; e = e->next)
      if (CRoomLayerElement* copy = CopyElement(e)) Layer_LinkElement(destination, layer, copy);
    LinkLayerAfter(destination, destination->layers.last, layer);
    destination->layerMap.Insert(layer->id, layer);
  }
}
