// The record pools of the layer model: one of layers, one per element kind
// and one of legacy tile blocks. Rooms with thousands of tiles or instances
// take their records in batches and reuse them across room changes. A pool
// that runs empty makes as many records as its growth count, which then
// doubles; a record given back is reset to its defaults. Pooled records are
// freed at process exit.
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_LayerProxy.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Holds the records not in use; a taken record belongs to its taker until it is given back. Each
// record is allocated by itself, so its address stays valid while the vector grows.
template <class T>
class CRecordPool {
 public:
  explicit CRecordPool(int32_t firstCount) : m_growth(firstCount) {}
  ~CRecordPool() {
    for (T* record : m_free) delete record;
  }
  // A copy would delete the same records a second time.
  CRecordPool(const CRecordPool&) = delete;
  CRecordPool& operator=(const CRecordPool&) = delete;

  // Makes the first batch ahead of need; a pool that still has records is left as it is.
  void Fill() {
    if (m_free.empty()) Grow();
  }
  T* Take() {
    if (m_free.empty()) Grow();
    T* record = m_free.back();
    m_free.pop_back();
    return record;
  }
  // The reset overwrites pointers without freeing what they lead to, so whatever a record owns has
  // to be released before this call. Giving a record twice would hand it to two takers.
  void Give(T* record) {
    *record = T();
    m_free.push_back(record);
  }

 private:
  // Called on an empty pool. With a first count of 32 the batches are 32, 64 and 128 records, 224
  // in all after three.
  void Grow() {
    m_free.reserve(m_free.size() + static_cast<size_t>(m_growth));
    for (int32_t i = 0; i < m_growth; ++i) m_free.push_back(new T());
    m_growth *= 2;
  }
  std::vector<T*> m_free;
  int32_t m_growth;
};

struct CLayerPools {
  CRecordPool<CRoomLayer> layers{32};
  CRecordPool<CLayerBackgroundElement> backgrounds{32};
  CRecordPool<CLayerInstanceElement> instances{256};
  CRecordPool<CLayerOldTilemapElement> oldTilemaps{32};
  CRecordPool<CLayerSpriteElement> sprites{64};
  CRecordPool<CLayerTilemapElement> tilemaps{32};
  CRecordPool<CLayerParticleSystemElement> particleSystems{32};
  CRecordPool<CLayerTileElement> tiles{1024};
  CRecordPool<CLayerSequenceElement> sequences{32};
  CRecordPool<LegacyTileBlock> tileBlocks{32};
};

bool s_poolsStarted = false;
uint32_t s_tilemapGlobalMask = TILEMAP_DEFAULT_MASK;

// Made on first use, freed at exit.
CLayerPools& Pools() {
  static CLayerPools pools;
  // Layer_InitPools calls back into this function. It sets s_poolsStarted before doing so, which
  // ends the recursion, and by then the static is fully built.
  if (!s_poolsStarted) Layer_InitPools();
  return pools;
}

template <class T>
T* Take(CRecordPool<T>& pool) {
  return pool.Take();
}

}  // namespace

void Layer_InitPools() {
  if (s_poolsStarted) return;
  s_poolsStarted = true;
  CLayerPools& p = Pools();
  p.layers.Fill();
  p.backgrounds.Fill();
  p.instances.Fill();
  p.oldTilemaps.Fill();
  p.sprites.Fill();
  p.tilemaps.Fill();
  p.particleSystems.Fill();
  p.tiles.Fill();
  p.sequences.Fill();
  p.tileBlocks.Fill();
  s_tilemapGlobalMask = TILEMAP_DEFAULT_MASK;
}

uint32_t Layer_GetTilemapGlobalMask() { return s_tilemapGlobalMask; }
void Layer_SetTilemapGlobalMask(uint32_t mask) { s_tilemapGlobalMask = mask; }

CRoomLayer* Layer_NewLayer() { return Take(Pools().layers); }

void Layer_FreeLayer(CRoomLayer* layer) {
  if (!layer) return;
  if (!Wad_ContainsPointer(layer->name)) QZ_FREE(layer->name);
  layer->name = nullptr;
  Layer_FreeEffectInfo(layer->effectInfo);
  layer->effectInfo = nullptr;
  // The proxy lets go before the values are released, so the collector no longer reads them
  // through this layer. All of it has to precede Give, which resets the fields.
  LayerProxy_Detach(layer);
  RValue_Release(&layer->beginScript);
  RValue_Release(&layer->endScript);
  RValue_Release(&layer->effect);
  Pools().layers.Give(layer);
}

// No kind is written into the record here; it has to come from the record type's own defaults,
// since Layer_FreeElement picks the pool by it. An unknown kind gives null.
CRoomLayerElement* Layer_NewElement(int32_t kind) {
  CLayerPools& p = Pools();
  switch (kind) {
    case LAYER_ELEMENT_BACKGROUND: return Take(p.backgrounds);
    case LAYER_ELEMENT_INSTANCE: return Take(p.instances);
    case LAYER_ELEMENT_OLD_TILEMAP: return Take(p.oldTilemaps);
    case LAYER_ELEMENT_SPRITE: return Take(p.sprites);
    case LAYER_ELEMENT_TILEMAP: return Take(p.tilemaps);
    case LAYER_ELEMENT_PARTICLE_SYSTEM: return Take(p.particleSystems);
    case LAYER_ELEMENT_TILE: return Take(p.tiles);
    case LAYER_ELEMENT_SEQUENCE: return Take(p.sequences);
    default: return nullptr;
  }
}

// The kind decides the cast, so it must still be the one the element was made with. What the
// element owns has to be freed first, as Layer_RemoveElement does through FreeKindData.
void Layer_FreeElement(CRoomLayerElement* e) {
  if (!e) return;
  CLayerPools& p = Pools();
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: p.backgrounds.Give(static_cast<CLayerBackgroundElement*>(e)); break;
    case LAYER_ELEMENT_INSTANCE: p.instances.Give(static_cast<CLayerInstanceElement*>(e)); break;
    case LAYER_ELEMENT_OLD_TILEMAP: p.oldTilemaps.Give(static_cast<CLayerOldTilemapElement*>(e)); break;
    case LAYER_ELEMENT_SPRITE: p.sprites.Give(static_cast<CLayerSpriteElement*>(e)); break;
    case LAYER_ELEMENT_TILEMAP: p.tilemaps.Give(static_cast<CLayerTilemapElement*>(e)); break;
    case LAYER_ELEMENT_PARTICLE_SYSTEM: p.particleSystems.Give(static_cast<CLayerParticleSystemElement*>(e)); break;
    case LAYER_ELEMENT_TILE: p.tiles.Give(static_cast<CLayerTileElement*>(e)); break;
    case LAYER_ELEMENT_SEQUENCE: p.sequences.Give(static_cast<CLayerSequenceElement*>(e)); break;
    default: break;
  }
}

CRoomLayerElement* Layer_NewParticleSystemElement() { return Layer_NewElement(LAYER_ELEMENT_PARTICLE_SYSTEM); }
CRoomLayerElement* Layer_NewSequenceElement() { return Layer_NewElement(LAYER_ELEMENT_SEQUENCE); }

LegacyTileBlock* Layer_NewTileBlock() { return Take(Pools().tileBlocks); }

void Layer_FreeTileBlock(LegacyTileBlock* block) {
  if (block) Pools().tileBlocks.Give(block);
}

// One block holds the header, the pointer array and the records, so a single free releases the
// lot. For three records and 8-byte pointers, the records start 24 bytes past the header, and
// record 2 lies two record sizes further on. The records' contents are left to the caller.
LegacyTileTable* Layer_NewLegacyTileTable(int32_t count) {
  if (count <= 0) return nullptr;
  const size_t pointers = sizeof(uint8_t*) * size_t(count);
  auto* block = static_cast<uint8_t*>(
      QZ_ALLOC(sizeof(LegacyTileTable) + pointers + size_t(LAYER_LEGACY_TILE_RECORD_SIZE) * size_t(count)));
  auto* table = reinterpret_cast<LegacyTileTable*>(block);
  table->count = count;
  table->records = reinterpret_cast<uint8_t**>(block + sizeof(LegacyTileTable));
  uint8_t* records = block + sizeof(LegacyTileTable) + pointers;
  for (int32_t i = 0; i < count; ++i) table->records[i] = records + size_t(LAYER_LEGACY_TILE_RECORD_SIZE) * size_t(i);
  return table;
}
