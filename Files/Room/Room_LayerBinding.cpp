// Binding elements to what they name when a room starts, and releasing them
// when it ends. A definition's elements hold ids only; the room in play
// binds its copies: the instance itself, the tile blocks of an old tilemap.
// A sequence element binds to a new sequence instance, which runs its
// create event; releasing it runs the clean-up event and releases the
// instance.
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Record.h"
#include "Files/Sequence/Sequence_Play.h"

namespace {

// Ties layer elements to live objects for as long as a room runs. Layer_RoomStart passes the
// elements to Layer_InstantiateElement, then places the instances that no element claimed and
// moves deactivated ones to the end of their layers; Layer_ReleaseAllElements undoes the binding.
// The element's bound flag joins the two sides: a bound element is not bound again, and an unbound
// one is not released. The script instance is the only state kept here, made on first request,
// held as a GC root and dropped along with the elements.
CInstance* s_scriptInstance = nullptr;

// Another element of the layer that holds the instance, removed from the room.
void DropOtherElement(CRoomDef* room, CRoomLayer* layer, CInstance* instance, CRoomLayerElement* keep) {
  if (!layer) return;
  for (CRoomLayerElement* at = layer->elements.first; at; at = at->next) {
    if (at == keep || at->kind != LAYER_ELEMENT_INSTANCE) continue;
    auto* other = static_cast<CLayerInstanceElement*>(at);
    if (other->instance != instance) continue;
    room->elementMap.Remove(other->id);
    auto* entry = room->instanceElementMap.Find(other->instanceId);
    // Both elements carry the same instance id, and the map may already lead to the one that
    // stays. If element 7 is dropped while the entry points at element 9, the entry has to
    // survive, or lookups by instance id would miss element 9.
    if (entry && entry->value == other) room->instanceElementMap.Remove(other->instanceId);
    // A cached pointer, which would dangle once the element is freed below.
    if (room->lastElement == other) room->lastElement = nullptr;
    Layer_UnlinkElement(layer, other);
    Layer_FreeElement(other);
    return;
  }
}

// An element whose id is negative or finds no instance stays unbound, so a later call can still
// bind it. An instance that already sits on a layer first loses its other element there, so that
// two elements do not claim it.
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

void BindSequence(CRoomDef* room, CLayerSequenceElement* element) {
  CSequenceInstance* instance = SequenceInstance_Create();
  if (!instance) {
    g_DebugConsole->Output("Couldn't create new sequence instance for layer element\n");
    return;
  }
  instance->sequenceIndex = element->sequenceIndex;
  instance->headPosition = element->headPosition;
  // Without a sequence of that index the new instance keeps the speed scale it was created with,
  // and its create event still runs.
  if (CSequence* sequence = Sequence_Get(element->sequenceIndex)) {
    GC_WriteBarrier(instance, sequence);
    instance->speedScale = element->speedScale;
  }
  Room_AddSequenceElementId(room, element->id);
  // Both ids are stored before the create event, so the link exists in both directions when event
  // code runs. ReleaseSequence later finds the instance through this id.
  element->sequenceInstanceId = instance->id;
  instance->elementId = element->id;
  Sequence_PerformEvent(instance, 0, 0);
  element->bound = true;
}

void ReleaseSequence(CRoomDef* room, CLayerSequenceElement* element) {
  if (room) Room_RemoveSequenceElementId(room, element->id);
  CSequenceInstance* instance = SequenceInstance_Get(element->sequenceInstanceId);
  if (!instance) return;
  // Declared ahead of the event and destroyed on return, so it spans both the event and the
  // release.
  CSequenceKeepAlive keep(instance);
  Sequence_PerformEvent(instance, 12, 0);
  SequenceInstance_Release(instance);
}

void FreeBlocks(CLayerOldTilemapElement* element) {
  while (LegacyTileBlock* block = element->blocks.first) {
    // The list head moves on before the free, because the block's next pointer cannot be read
    // afterwards.
    element->blocks.first = block->next;
    Layer_FreeTileBlock(block);
  }
  // Resets last and count too; AppendBlock would otherwise hook a new block onto a freed one.
  element->blocks = CLegacyTileBlockList{};
}

void AppendBlock(CLegacyTileBlockList* list, LegacyTileBlock* block) {
  block->used = 0;
  block->next = nullptr;
  block->previous = list->last;
  if (list->last)
    list->last->next = block;
  else
    list->first = block;
  list->last = block;
  ++list->count;
}

}  // namespace

void Layer_BuildLegacyTileBlocks(CRoomDef*, CRoomLayer*, CLayerOldTilemapElement* element) {
  if (!element) return;
  // The old blocks go first, so a rebuild replaces the tiles instead of adding to them.
  FreeBlocks(element);
  const int32_t n = element->tiles ? element->tiles->count : 0;
  element->tileCount = n;
  for (int32_t i = 0; i < n; ++i) {
    // A block is opened at each multiple of the block size. If the size were 4, ten tiles would
    // open blocks at 0, 4 and 8, holding 4, 4 and 2 tiles.
    if (i % LAYER_TILE_BLOCK_SIZE == 0) AppendBlock(&element->blocks, Layer_NewTileBlock());
    LegacyTileBlock* block = element->blocks.last;
    RoomRecord_ReadTile(element->tiles->records[i], &block->tiles[block->used++], &LegacyTile::background);
  }
}

void Layer_InstantiateElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element) {
  if (!room || !layer || !element || element->bound) return;
  switch (element->kind) {
    case LAYER_ELEMENT_INSTANCE:
      BindInstance(room, layer, static_cast<CLayerInstanceElement*>(element));
      return;
    case LAYER_ELEMENT_OLD_TILEMAP:
      Layer_BuildLegacyTileBlocks(room, layer, static_cast<CLayerOldTilemapElement*>(element));
      element->bound = true;
      return;
    case LAYER_ELEMENT_SEQUENCE:
      BindSequence(room, static_cast<CLayerSequenceElement*>(element));
      return;
    case LAYER_ELEMENT_BACKGROUND:
    case LAYER_ELEMENT_SPRITE:
    case LAYER_ELEMENT_TILEMAP:
    case LAYER_ELEMENT_PARTICLE_SYSTEM:
    case LAYER_ELEMENT_TILE:
      // These kinds already hold what they need, so only the flag changes.
      element->bound = true;
      return;
    default:
      return;
  }
}

void Layer_ReleaseElement(CRoomDef* room, CRoomLayerElement* element) {
  if (!element || !element->bound) return;
  switch (element->kind) {
    case LAYER_ELEMENT_INSTANCE: {
      auto* own = static_cast<CLayerInstanceElement*>(element);
      // The instance is looked up again by id, not through the stored pointer; when none is found,
      // only the element is reset.
      if (CInstance* instance = own->instanceId >= 0 ? Instance_Find(own->instanceId) : nullptr) {
        instance->flags &= ~INSTANCE_ON_LAYER;
        instance->layerId = -1;
      }
      own->instance = nullptr;
      break;
    }
    case LAYER_ELEMENT_OLD_TILEMAP:
      FreeBlocks(static_cast<CLayerOldTilemapElement*>(element));
      break;
    case LAYER_ELEMENT_SEQUENCE:
      ReleaseSequence(room, static_cast<CLayerSequenceElement*>(element));
      break;
    default:
      break;
  }
  element->bound = false;
}

void Layer_ReleaseAllElements(CRoomDef* room) {
  if (room)
    for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next)
      for (CRoomLayerElement* e = layer->elements.first; e; e = e->next) Layer_ReleaseElement(room, e);
  Layer_DiscardScriptInstance();
}

void Layer_RoomStart(CRoomDef* room) {
  if (!Layer_SystemActive() || !room) return;
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next)
    for (CRoomLayerElement* e = layer->elements.first; e;) {
      // Binding an instance may drop another element of this layer.
      CRoomLayerElement* next = e->next;
      Layer_InstantiateElement(room, layer, e);
      e = next;
    }
  // Gathered first and placed afterwards, so the walk over the hash is over before any placing
  // starts. Binding must come earlier still, since it sets the flag that keeps claimed instances
  // off this list.
  std::vector<CInstance*> unplaced;
  HashIterator<CInstance> it(g_InstanceIdHash);
  // The walk ends when bucket turns negative, not at a null, hence the null test in the body.
  for (CInstance* instance = it.Next(); it.bucket >= 0; instance = it.Next())
    if (instance && !(instance->flags & INSTANCE_ON_LAYER)) unplaced.push_back(instance);
  for (CInstance* instance : unplaced) Layer_PlaceInstance(room, instance);
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next) Layer_MoveDeactivatedToEnd(layer);
}

// Repeated calls return the same instance. The root keeps it from being collected while only this
// static pointer refers to it.
CInstance* Layer_EnsureScriptInstance() {
  if (!s_scriptInstance) {
    s_scriptInstance = new CInstance(0, 0, 0, Object_GetInternalIndex(), false);
    GC_AddRoot(s_scriptInstance);
  }
  return s_scriptInstance;
}

CInstance* Layer_GetScriptInstance() { return s_scriptInstance; }

void Layer_DiscardScriptInstance() {
  CInstance* instance = s_scriptInstance;
  if (!instance) return;
  // Pointer and root are cleared first. With the collector enabled the instance is left for it to
  // reclaim; otherwise it is freed at once.
  s_scriptInstance = nullptr;
  GC_RemoveRoot(instance);
  if (!GC_IsEnabled()) GC_FreeObjectNow(instance, false);
}
