// The copy of a room's layers that a room in play (or a duplicated room)
// receives from its definition: every layer with the same id and every
// element with the same id, unbound, owning its own data.
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// A name that is the source layer's own text becomes the copy's: the
// source's may go before the copy does.
const char* CopiedName(const CRoomLayerElement* from, const CRoomLayer* source, const CRoomLayer* layer) {
  return from->name && from->name == source->name ? layer->name : from->name;
}

CRoomLayerElement* CopyBackground(const CLayerBackgroundElement* from) {
  if (!from->data) return nullptr;
  auto* copy = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  copy->data = new LayerBackground(*from->data);
  return copy;
}

CRoomLayerElement* CopyInstance(const CLayerInstanceElement* from) {
  auto* copy = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  copy->instanceId = from->instanceId;
  return copy;
}

LegacyTileTable* CopyTileTable(const LegacyTileTable* from) {
  if (!from) return nullptr;
  LegacyTileTable* copy = Layer_NewLegacyTileTable(from->count);
  for (int32_t i = 0; copy && i < from->count; ++i)
    std::memcpy(copy->records[i], from->records[i], LAYER_LEGACY_TILE_RECORD_SIZE);
  return copy;
}

// A copy that has tile blocks is bound already; one without builds them
// when its room starts.
CRoomLayerElement* CopyOldTilemap(const CLayerOldTilemapElement* from) {
  if (!from->tiles && !from->blocks.first) return nullptr;
  auto* copy = static_cast<CLayerOldTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_OLD_TILEMAP));
  copy->tiles = CopyTileTable(from->tiles);
  copy->tileCount = from->tileCount;
  for (const LegacyTileBlock* block = from->blocks.first; block; block = block->next) {
    LegacyTileBlock* to = Layer_NewTileBlock();
    std::memcpy(to->tiles, block->tiles, sizeof to->tiles);
    to->used = block->used;
    to->previous = copy->blocks.last;
    if (copy->blocks.last)
      copy->blocks.last->next = to;
    else
      copy->blocks.first = to;
    copy->blocks.last = to;
    ++copy->blocks.count;
  }
  copy->bound = copy->blocks.first != nullptr;
  return copy;
}

CRoomLayerElement* CopySprite(const CLayerSpriteElement* from) {
  auto* copy = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  copy->spriteIndex = from->spriteIndex;
  copy->imageIndex = from->imageIndex;
  copy->framePosition = from->imageIndex;
  copy->imageSpeed = from->imageSpeed;
  copy->speedType = from->speedType;
  copy->xscale = from->xscale, copy->yscale = from->yscale;
  copy->angle = from->angle;
  copy->blend = from->blend;
  copy->alpha = from->alpha;
  copy->x = from->x, copy->y = from->y;
  return copy;
}

// The copy owns its cells, also when the source's lie in the game data.
CRoomLayerElement* CopyTilemap(const CLayerTilemapElement* from) {
  auto* copy = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  copy->tileset = from->tileset;
  copy->x = from->x, copy->y = from->y;
  copy->width = from->width, copy->height = from->height;
  copy->frame = from->frame;
  if (from->cells && from->width > 0 && from->height > 0) {
    const size_t bytes = sizeof(uint32_t) * size_t(from->width) * size_t(from->height);
    copy->cells = static_cast<uint32_t*>(QZ_ALLOC_NOZERO(bytes));
    std::memcpy(copy->cells, from->cells, bytes);
  }
  return copy;
}

CRoomLayerElement* CopyElement(const CRoomLayerElement* from) {
  switch (from->kind) {
    case LAYER_ELEMENT_BACKGROUND: return CopyBackground(static_cast<const CLayerBackgroundElement*>(from));
    case LAYER_ELEMENT_INSTANCE: return CopyInstance(static_cast<const CLayerInstanceElement*>(from));
    case LAYER_ELEMENT_OLD_TILEMAP: return CopyOldTilemap(static_cast<const CLayerOldTilemapElement*>(from));
    case LAYER_ELEMENT_SPRITE: return CopySprite(static_cast<const CLayerSpriteElement*>(from));
    case LAYER_ELEMENT_TILEMAP: return CopyTilemap(static_cast<const CLayerTilemapElement*>(from));
    case LAYER_ELEMENT_PARTICLE_SYSTEM: {
      auto* copy = static_cast<CLayerParticleSystemElement*>(Layer_NewElement(LAYER_ELEMENT_PARTICLE_SYSTEM));
      copy->systemIndex = static_cast<const CLayerParticleSystemElement*>(from)->systemIndex;
      return copy;
    }
    case LAYER_ELEMENT_TILE: {
      auto* copy = static_cast<CLayerTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
      *copy = *static_cast<const CLayerTileElement*>(from);
      return copy;
    }
    case LAYER_ELEMENT_SEQUENCE: {
      auto* copy = static_cast<CLayerSequenceElement*>(Layer_NewElement(LAYER_ELEMENT_SEQUENCE));
      *copy = *static_cast<const CLayerSequenceElement*>(from);
      copy->changeMask = 0;
      return copy;
    }
    default:
      return nullptr;
  }
}

// The header of a whole-record copy is the copy's own.
void ResetHeader(CRoomLayerElement* copy) {
  copy->bound = copy->kind == LAYER_ELEMENT_OLD_TILEMAP && copy->bound;
  copy->layer = nullptr;
  copy->next = copy->previous = nullptr;
}

void CopySettings(CRoomDef* destination, CRoomLayer* layer, const CRoomLayer* from) {
  layer->id = from->id;
  layer->depth = from->depth;
  layer->x = from->x, layer->y = from->y;
  layer->hspeed = from->hspeed, layer->vspeed = from->vspeed;
  layer->visible = from->visible;
  Layer_SetBeginScript(layer, &from->beginScript);
  Layer_SetEndScript(layer, &from->endScript);
  Layer_StoreEffectValue(layer, &from->effect);
  layer->shader = from->shader;
  if (RValue_Kind(&layer->effect) == RVK_OBJECT && layer->effect.obj &&
      layer->effect.obj->m_objectKind == LAYER_EFFECT_OBJECT_KIND)
    Room_AddEffectLayerId(destination, layer->id);
  layer->effectInfo = Layer_CopyEffectInfo(from->effectInfo);
  if (Layer_HasBeginScript(layer) || Layer_HasEndScript(layer)) Layer_EnsureScriptInstance();
  layer->name = !from->name || Wad_ContainsPointer(from->name) ? from->name : String_Duplicate(from->name);
}

}  // namespace

// Each copy is linked as a new element is, so the elements other than
// instances come out in the reverse of the source's order: a definition
// lists room data's elements last record first, the room in play first
// record first.
void Layer_CopyRoomLayers(CRoomDef* destination, const CRoomDef* source) {
  if (!destination || !source || destination == source) return;
  Layer_FreeRoomLayers(destination);
  Room_ClearEffectLayerIds(destination);
  for (const CRoomLayer* from = source->layers.first; from; from = from->next) {
    CRoomLayer* layer = Layer_NewLayer();
    CopySettings(destination, layer, from);
    for (const CRoomLayerElement* e = from->elements.first; e; e = e->next) {
      CRoomLayerElement* copy = CopyElement(e);
      if (!copy) continue;
      ResetHeader(copy);
      copy->id = e->id;
      copy->name = e->kind == LAYER_ELEMENT_INSTANCE ? nullptr : CopiedName(e, from, layer);
      Layer_LinkElement(destination, layer, copy);
    }
    layer->previous = destination->layers.last;
    if (destination->layers.last)
      destination->layers.last->next = layer;
    else
      destination->layers.first = layer;
    destination->layers.last = layer;
    ++destination->layers.count;
    destination->layerMap.Insert(layer->id, layer);
  }
}
