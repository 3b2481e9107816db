// Changing the layer model: moving a layer to another depth (with the
// merge of dynamic layers), removing elements, destroying layers, freeing a
// room's layers and resizing a tilemap's cells.
#include <algorithm>
#include <cstring>

#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_LayerWalk.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// More cells than this are never made (their size would not fit the
// memory manager's blocks).
constexpr uint64_t kMaxTilemapCells = uint64_t(1) << 28;

// A missing neighbour is replaced by the room's head or tail pointer, so a first, last or sole
// layer works too. The layer stays in layerMap and can be relinked at once.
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

// The layer leaves the room for good and goes back to its pool.
void RemoveLayer(CRoomDef* room, CRoomLayer* layer) {
  // Done while the layer still has its neighbours. The elements must be gone by now, since nothing
  // here releases them, and the caller's layer pointer is dead afterwards.
  LayerWalk_ForgetLayer(layer);
  UnlinkLayer(room, layer);
  room->layerMap.Remove(layer->id);
  Layer_FreeLayer(layer);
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

// The moving layer's elements join the receiving layer at its end.
void Merge(CRoomDef* room, CRoomLayer* moving, CRoomLayer* into) {
  for (CRoomLayerElement* e = moving->elements.first; e; e = e->next) {
    e->layer = into;
    if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
    if (CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance) instance->layerId = into->id;
  }
  // Splicing keeps the element records and their ids, so elementMap needs no change. An empty
  // moving list skips this, or the receiver's tail would become null.
  if (CRoomLayerElement* first = moving->elements.first) {
    first->previous = into->elements.last;
    if (into->elements.last)
      into->elements.last->next = first;
    else
      into->elements.first = first;
    into->elements.last = moving->elements.last;
    into->elements.count += moving->elements.count;
  }
  moving->elements = CLayerElementList{};
  // The newcomers now stand behind any deactivated elements of the receiver, so those are moved to
  // the end again.
  Layer_MoveDeactivatedToEnd(into);
  RemoveLayer(room, moving);
}

// The list runs from the lowest depth to the highest, and the layer goes ahead of others of equal
// depth. In 0, 100, 200, moving the 200 to 100 steps over the 100, stops at the 0 and gives 0,
// moved, 100.
void MoveUp(CRoomDef* room, CRoomLayer* layer, int32_t depth) {
  CRoomLayer* at = layer->previous;
  while (at && at->depth >= depth) at = at->previous;
  if (at && at == layer->previous) return;
  UnlinkLayer(room, layer);
  LinkLayerAfter(room, at, layer);
}

// Layers of equal depth are passed, so the layer lands behind them, unless merge is set and both
// are dynamic. In 0, 100, 200, moving the 0 to 100 passes the 100 and stops before the 200. After
// a merge the layer's record is back in its pool.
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
  // The tail is read after the unlinking; a layer that was already last would otherwise be linked
  // behind itself.
  UnlinkLayer(room, layer);
  LinkLayerAfter(room, room->layers.last, layer);
}

void FreeCells(uint32_t* cells) {
  if (!Wad_ContainsPointer(cells)) QZ_FREE(cells);
}

// What the element owns, by kind.
void FreeKindData(CRoomLayerElement* element) {
  switch (element->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
      auto* background = static_cast<CLayerBackgroundElement*>(element);
      delete background->data;
      background->data = nullptr;
      break;
    }
    case LAYER_ELEMENT_OLD_TILEMAP: {
      auto* old = static_cast<CLayerOldTilemapElement*>(element);
      QZ_FREE(old->tiles);
      old->tiles = nullptr;
      // The next pointer is read before the block goes back, because the pool resets it.
      while (LegacyTileBlock* block = old->blocks.first) {
        old->blocks.first = block->next;
        Layer_FreeTileBlock(block);
      }
      old->blocks = CLegacyTileBlockList{};
      break;
    }
    case LAYER_ELEMENT_TILEMAP: {
      auto* tilemap = static_cast<CLayerTilemapElement*>(element);
      FreeCells(tilemap->cells);
      tilemap->cells = nullptr;
      break;
    }
    default:
      break;
  }
}

}  // namespace

// An unchanged depth does nothing, even with merge set. Merging applies to a move to a greater
// depth, and the layer may then be gone on return.
void Layer_SetDepth(CRoomDef* room, CRoomLayer* layer, int32_t depth, bool merge) {
  if (!room || !layer || depth == layer->depth) return;
  const bool up = depth < layer->depth;
  layer->depth = depth;
  if (up)
    MoveUp(room, layer, depth);
  else
    MoveDown(room, layer, depth, merge);
}

// The instance is destroyed last, once the element is gone: its Destroy and
// Clean Up events may change this layer.
void Layer_RemoveElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element, bool destroyInstance) {
  if (!layer || !element) return;
  if (room) {
    room->elementMap.Remove(element->id);
    if (room->lastElement == element) room->lastElement = nullptr;
  }
  int32_t doomed = LAYER_NO_INSTANCE;
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    auto* own = static_cast<CLayerInstanceElement*>(element);
    // Taken before the release, so that detaching the instance does not rest on what the release
    // does to the element.
    CInstance* bound = own->bound ? own->instance : nullptr;
    Layer_ReleaseElement(room, element);
    if (room) {
      // The instance id may by now be registered to another element, whose entry has to stay.
      auto* entry = room->instanceElementMap.Find(own->instanceId);
      if (entry && entry->value == element) room->instanceElementMap.Remove(own->instanceId);
    }
    if (bound) {
      bound->flags &= ~INSTANCE_ON_LAYER;
      bound->layerId = -1;
    }
    // The id is kept instead of a pointer, as the element's record is reset before the instance is
    // looked up again.
    if (destroyInstance) doomed = own->instanceId;
  } else {
    Layer_ReleaseElement(room, element);
    FreeKindData(element);
  }
  Layer_UnlinkElement(layer, element);
  Layer_FreeElement(element);
  if (doomed != LAYER_NO_INSTANCE)
    if (CInstance* instance = Instance_Find(doomed)) Command_InstanceDestroy(instance);
}

void Layer_DeleteElement(CRoomDef* room, int32_t elementId, bool dropEmptyDynamic, bool destroyInstance) {
  CRoomLayerElement* element = Layer_GetElementById(room, elementId);
  if (!element || !element->layer) return;
  CRoomLayer* layer = element->layer;
  const int32_t layerId = layer->id;
  Layer_RemoveElement(room, layer, element, destroyInstance);
  // The instance's events may have taken the layer already.
  layer = Layer_GetById(room, layerId);
  if (layer && dropEmptyDynamic && layer->dynamic && layer->elements.count == 0) Layer_Destroy(room, layerId);
}

void Layer_Destroy(CRoomDef* room, int32_t layerId) {
  CRoomLayer* layer = Layer_GetById(room, layerId);
  if (!layer || layer->destroying) return;
  // Set before the elements go: a Destroy event that calls Layer_Destroy for this layer returns at
  // once instead of freeing it under the loop. The loop rereads the head each time, as such events
  // can change the list.
  layer->destroying = true;
  while (CRoomLayerElement* first = layer->elements.first) Layer_RemoveElement(room, layer, first, true);
  RemoveLayer(room, layer);
}

// Instances are not destroyed along with their elements here; bound ones just lose their layer,
// with layerId set to -1.
void Layer_FreeRoomLayers(CRoomDef* room) {
  if (!room) return;
  while (CRoomLayer* layer = room->layers.first) {
    while (CRoomLayerElement* first = layer->elements.first) Layer_RemoveElement(room, layer, first, false);
    RemoveLayer(room, layer);
  }
  room->layerMap.Clear();
  room->elementMap.Clear();
  room->instanceElementMap.Clear();
  room->lastElement = nullptr;
}

void Layer_ResizeTilemap(CLayerTilemapElement* tilemap, int32_t width, int32_t height) {
  if (!tilemap || (width == tilemap->width && height == tilemap->height)) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Widened to 64 bits first: 65536 by 65536 would wrap to 0 in 32 bits and pass the test.
  if (uint64_t(width) * uint64_t(height) > kMaxTilemapCells) return;
  auto* cells = static_cast<uint32_t*>(QZ_ALLOC(sizeof(uint32_t) * size_t(width) * size_t(height)));
  if (!cells) return;  // reported by the allocator; the tilemap stays as it was
  if (tilemap->cells) {
    // The overlap is kept, and rows shift because the row length changes: from 4x3 to 6x2, two
    // rows of four cells are copied, the second from index 4 to index 6.
    const int32_t rows = std::min(height, tilemap->height), columns = std::min(width, tilemap->width);
    for (int32_t row = 0; row < rows && columns > 0; ++row)
      std::memcpy(cells + size_t(row) * size_t(width), tilemap->cells + size_t(row) * size_t(tilemap->width),
                  sizeof(uint32_t) * size_t(columns));
  }
  FreeCells(tilemap->cells);
  tilemap->width = width;
  tilemap->height = height;
  tilemap->cells = cells;
}
