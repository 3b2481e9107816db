// A layer's saved-game record: its settings, then its backgrounds,
// tilemaps, sprites and tiles, each kind counted. Typed little-endian
// fields through the buffer; method values and effect structs are saved as
// -1. Each kind's elements are written last first, so that linking them
// back (each newcomer goes ahead of the others) restores their order.
//
// The buffer is outside input: the record is read whole, with every count
// bounded by the bytes left, before anything joins the room.
#include <string>
#include <vector>

#include "Files/Buffer/Buffer_Record.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The least bytes each saved element takes.
constexpr int64_t kBackgroundBytes = 52, kTilemapBytes = 33, kSpriteBytes = 40, kTileBytes = 52;

// A script index; method values and anything else that is no number: -1.
int32_t SavedIndex(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      return RValue_ToInt32(value);
    default:
      return -1;
  }
}

// Counting and writing share this walk from tail to head, so a count matches what follows it.
// Elements A, B, C are written C, B, A; linking each ahead of the last on loading gives A, B, C
// again.
template <class Visit>
void EachOfKind(const CRoomLayer* layer, int32_t kind, Visit visit) {
  for (const CRoomLayerElement* e = layer->elements.last; e; e = e->previous)
    if (e->kind == kind) visit(e);
}

int32_t CountOfKind(const CRoomLayer* layer, int32_t kind) {
  int32_t n = 0;
  EachOfKind(layer, kind, [&](const CRoomLayerElement*) { ++n; });
  return n;
}

// Thirteen fields of 4 bytes make the 52 of kBackgroundBytes; flags take a full integer too.
// ReadBackgrounds and that constant must follow any change here.
void WriteBackground(IBuffer* b, const LayerBackground& d) {
  Buffer_PutS32(b, d.visible);
  Buffer_PutS32(b, d.foreground);
  Buffer_PutS32(b, d.sprite);
  Buffer_PutS32(b, d.htiled);
  Buffer_PutS32(b, d.vtiled);
  Buffer_PutF32(b, d.xscale);
  Buffer_PutF32(b, d.yscale);
  Buffer_PutS32(b, d.stretch);
  Buffer_PutS32(b, static_cast<int32_t>(d.blend));
  Buffer_PutF32(b, d.alpha);
  Buffer_PutF32(b, d.imageIndex);
  Buffer_PutF32(b, d.imageSpeed);
  Buffer_PutS32(b, d.speedType);
}

// The seven fixed fields take 28 bytes, which leaves 5 of the 33 in kTilemapBytes for the name.
// Cells come on top.
void WriteTilemap(IBuffer* b, const CLayerTilemapElement& t) {
  Buffer_PutS32(b, t.tileset);
  b->WriteString(t.name);
  Buffer_PutF32(b, t.x);
  Buffer_PutF32(b, t.y);
  // Without cells the size is saved as 0 by 0, so that the reader expects none.
  const int32_t width = t.cells ? t.width : 0, height = t.cells ? t.height : 0;
  Buffer_PutS32(b, width);
  Buffer_PutS32(b, height);
  Buffer_PutF32(b, t.frame);
  for (int64_t i = 0; i < int64_t(width) * height; ++i) Buffer_PutU32(b, t.cells[i]);
  Buffer_PutU32(b, t.mask);
}

// Ten fields of 4 bytes make kSpriteBytes. The image index is not among them.
void WriteSprite(IBuffer* b, const CLayerSpriteElement& s) {
  Buffer_PutS32(b, s.spriteIndex);
  Buffer_PutF32(b, s.imageSpeed);
  Buffer_PutS32(b, s.speedType);
  Buffer_PutF32(b, s.xscale);
  Buffer_PutF32(b, s.yscale);
  Buffer_PutF32(b, s.angle);
  Buffer_PutU32(b, s.blend);
  Buffer_PutF32(b, s.alpha);
  Buffer_PutF32(b, s.x);
  Buffer_PutF32(b, s.y);
}

void WriteTile(IBuffer* b, const CLayerTileElement& t) {
  Buffer_PutS32(b, t.visible);
  Buffer_PutS32(b, t.spriteIndex);
  Buffer_PutF32(b, t.x);
  Buffer_PutF32(b, t.y);
  Buffer_PutS32(b, t.width);
  Buffer_PutS32(b, t.height);
  Buffer_PutF32(b, t.xscale);
  Buffer_PutF32(b, t.yscale);
  Buffer_PutF32(b, t.spare);
  Buffer_PutU32(b, t.blend);
  Buffer_PutF32(b, t.alpha);
  Buffer_PutS32(b, t.regionLeft);
  Buffer_PutS32(b, t.regionTop);
}

// --- reading ---

using CReader = CBufferRecordReader;

// Name and cells are held apart from the element's raw pointers, in containers that clean up after
// a failed read.
struct CSavedTilemap {
  CLayerTilemapElement fields;
  std::string name;
  bool named = false;
  std::vector<uint32_t> cells;
};

// The whole record as plain values, gathered before a layer is taken from the pool: when reading
// fails halfway, its destructor is all the cleanup needed.
struct CSavedLayer {
  int32_t id = -1, depth = 0;
  std::string name;
  bool named = false;
  float x = 0, y = 0, hspeed = 0, vspeed = 0;
  bool visible = true, dynamic = false;
  int32_t beginScript = -1, endScript = -1, effect = -1, shader = -1;
  std::vector<LayerBackground> backgrounds;
  std::vector<CSavedTilemap> tilemaps;
  std::vector<CLayerSpriteElement> sprites;
  std::vector<CLayerTileElement> tiles;
};

bool ReadBackgrounds(CReader& r, CSavedLayer* s) {
  int32_t n = 0;
  // The count is bounded by the least size of an element: 520 bytes left allow at most 10
  // backgrounds. The loop also stops as soon as a read fails.
  if (!r.Count(kBackgroundBytes, &n)) return false;
  for (int32_t i = 0; i < n && r.ok; ++i) {
    LayerBackground& d = s->backgrounds.emplace_back();
    d.visible = r.Bool();
    d.foreground = r.Bool();
    d.sprite = r.S32();
    d.htiled = r.Bool();
    d.vtiled = r.Bool();
    d.xscale = r.F32();
    d.yscale = r.F32();
    d.stretch = r.Bool();
    d.blend = static_cast<uint32_t>(r.S32());
    d.alpha = r.F32();
    d.imageIndex = r.F32();
    d.imageSpeed = r.F32();
    d.speedType = r.S32();
  }
  return r.ok;
}

bool ReadTilemap(CReader& r, CSavedTilemap* t) {
  CLayerTilemapElement& f = t->fields;
  f.tileset = r.S32();
  r.Text(&t->name, &t->named);
  f.x = r.F32();
  f.y = r.F32();
  f.width = r.S32();
  f.height = r.S32();
  f.frame = r.F32();
  // Tested before the resize, so a false size cannot ask for a huge block. 100 by 50 needs 5000
  // cells, so 19999 bytes left, room for 4999, are refused. Signs are tested too, because two
  // negative sizes would multiply to a positive one.
  if (!r.ok || f.width < 0 || f.height < 0 || int64_t(f.width) * f.height > r.b->BytesLeft() / 4) return false;
  t->cells.resize(size_t(f.width) * size_t(f.height));
  for (uint32_t& cell : t->cells) cell = r.U32();
  f.mask = r.U32();
  return r.ok;
}

bool ReadTilemaps(CReader& r, CSavedLayer* s) {
  int32_t n = 0;
  if (!r.Count(kTilemapBytes, &n)) return false;
  // A refused size can leave r.ok true, so it is cleared here to end the loop and fail the record.
  for (int32_t i = 0; i < n && r.ok; ++i)
    if (!ReadTilemap(r, &s->tilemaps.emplace_back())) r.ok = false;
  return r.ok;
}

bool ReadSprites(CReader& r, CSavedLayer* s) {
  int32_t n = 0;
  if (!r.Count(kSpriteBytes, &n)) return false;
  for (int32_t i = 0; i < n && r.ok; ++i) {
    CLayerSpriteElement& e = s->sprites.emplace_back();
    e.spriteIndex = r.S32();
    e.imageSpeed = r.F32();
    e.speedType = r.S32();
    e.xscale = r.F32();
    e.yscale = r.F32();
    e.angle = r.F32();
    e.blend = r.U32();
    e.alpha = r.F32();
    e.x = r.F32();
    e.y = r.F32();
  }
  return r.ok;
}

bool ReadTiles(CReader& r, CSavedLayer* s) {
  int32_t n = 0;
  if (!r.Count(kTileBytes, &n)) return false;
  for (int32_t i = 0; i < n && r.ok; ++i) {
    CLayerTileElement& e = s->tiles.emplace_back();
    e.visible = r.Bool();
    e.spriteIndex = r.S32();
    e.x = r.F32();
    e.y = r.F32();
    e.width = r.S32();
    e.height = r.S32();
    e.xscale = r.F32();
    e.yscale = r.F32();
    e.spare = r.F32();
    e.blend = r.U32();
    e.alpha = r.F32();
    e.regionLeft = r.S32();
    e.regionTop = r.S32();
  }
  return r.ok;
}

// Fields are read in the order Layer_WriteToBuffer puts them. The fixed fields are checked once at
// the end; each section then runs if the one before it succeeded, as they share one reader
// position.
bool ReadRecord(IBuffer* buffer, CSavedLayer* s) {
  CReader r{buffer};
  s->id = r.S32();
  r.Text(&s->name, &s->named);
  s->depth = r.S32();
  s->x = r.F32();
  s->y = r.F32();
  s->hspeed = r.F32();
  s->vspeed = r.F32();
  s->visible = r.Bool();
  s->dynamic = r.Bool();
  s->beginScript = r.S32();
  s->endScript = r.S32();
  s->effect = r.S32();
  s->shader = r.S32();
  return r.ok && ReadBackgrounds(r, s) && ReadTilemaps(r, s) && ReadSprites(r, s) && ReadTiles(r, s);
}

// --- the layer joins the room ---

void Join(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* e) {
  // Element ids are not saved, so a new one is issued, before linking so that the element enters
  // the layer with its final id. It is instantiated at once when the room is the current one.
  e->id = Layer_NewElementId();
  Layer_LinkElement(room, layer, e);
  if (room == g_CurrentRoom) Layer_InstantiateElement(room, layer, e);
}

// A saved element's own header is the new element's.
template <class T>
T* NewFrom(const T& saved, int32_t kind) {
  auto* e = static_cast<T*>(Layer_NewElement(kind));
  // The plain copy also overwrites the pooled record's kind, id and links with those of a
  // temporary that is in no list. The header is set aside and put back, so just the fields added
  // by T come from the saved element.
  const CRoomLayerElement header = *e;
  *e = saved;
  static_cast<CRoomLayerElement&>(*e) = header;
  return e;
}

// Element names are not owned: a tilemap keeps its saved name only when
// it is its layer's.
void JoinTilemap(CRoomDef* room, CRoomLayer* layer, const CSavedTilemap& t) {
  auto* e = NewFrom(t.fields, LAYER_ELEMENT_TILEMAP);
  // The element gets its own heap block, because the saved cells die with the record; FreeCells
  // releases it later.
  if (!t.cells.empty()) {
    e->cells = static_cast<uint32_t*>(QZ_ALLOC(sizeof(uint32_t) * t.cells.size()));
    for (size_t i = 0; i < t.cells.size(); ++i) e->cells[i] = t.cells[i];
  }
  // Points at the layer's own string, so the element has nothing to free; t.name is a temporary
  // that would leave it dangling.
  e->name = t.named && layer->name && t.name == layer->name ? layer->name : nullptr;
  Join(room, layer, e);
}

CRoomLayer* NewLayer(const CSavedLayer& s) {
  CRoomLayer* layer = Layer_NewLayer();
  layer->id = s.id;
  // A heap copy, which Layer_FreeLayer can free. A layer saved without a name gets null rather
  // than an empty string.
  layer->name = s.named ? String_Duplicate(s.name.c_str()) : nullptr;
  layer->depth = s.depth;
  layer->x = s.x, layer->y = s.y;
  layer->hspeed = s.hspeed, layer->vspeed = s.vspeed;
  layer->visible = s.visible;
  layer->dynamic = s.dynamic;
  const RValue begin = RValue_MakeInt32(s.beginScript), end = RValue_MakeInt32(s.endScript);
  Layer_SetBeginScript(layer, &begin);
  Layer_SetEndScript(layer, &end);
  if (Layer_HasBeginScript(layer) || Layer_HasEndScript(layer)) Layer_EnsureScriptInstance();
  const RValue effect = RValue_MakeInt32(s.effect);
  Layer_StoreEffectValue(layer, &effect);
  layer->shader = s.shader;
  return layer;
}

}  // namespace

// Elements of other kinds, such as instances and sequences, are passed over. Field order and
// widths must match ReadRecord.
void Layer_WriteToBuffer(const CRoomLayer* layer, IBuffer* b) {
  Buffer_PutS32(b, layer->id);
  b->WriteString(layer->name);
  Buffer_PutS32(b, layer->depth);
  Buffer_PutF32(b, layer->x);
  Buffer_PutF32(b, layer->y);
  Buffer_PutF32(b, layer->hspeed);
  Buffer_PutF32(b, layer->vspeed);
  Buffer_PutS32(b, layer->visible);
  Buffer_PutS32(b, layer->dynamic);
  Buffer_PutS32(b, SavedIndex(&layer->beginScript));
  Buffer_PutS32(b, SavedIndex(&layer->endScript));
  Buffer_PutS32(b, SavedIndex(&layer->effect));
  Buffer_PutS32(b, layer->shader);
  // A background without data writes nothing, so it is left out of the count too; a count too high
  // would make the reader take the tilemap section for a background.
  int32_t backgrounds = 0;
  EachOfKind(layer, LAYER_ELEMENT_BACKGROUND, [&](const CRoomLayerElement* e) {
    backgrounds += static_cast<const CLayerBackgroundElement*>(e)->data != nullptr;
  });
  Buffer_PutS32(b, backgrounds);
  EachOfKind(layer, LAYER_ELEMENT_BACKGROUND, [&](const CRoomLayerElement* e) {
    if (const LayerBackground* d = static_cast<const CLayerBackgroundElement*>(e)->data) WriteBackground(b, *d);
  });
  Buffer_PutS32(b, CountOfKind(layer, LAYER_ELEMENT_TILEMAP));
  EachOfKind(layer, LAYER_ELEMENT_TILEMAP,
             [&](const CRoomLayerElement* e) { WriteTilemap(b, *static_cast<const CLayerTilemapElement*>(e)); });
  Buffer_PutS32(b, CountOfKind(layer, LAYER_ELEMENT_SPRITE));
  EachOfKind(layer, LAYER_ELEMENT_SPRITE,
             [&](const CRoomLayerElement* e) { WriteSprite(b, *static_cast<const CLayerSpriteElement*>(e)); });
  Buffer_PutS32(b, CountOfKind(layer, LAYER_ELEMENT_TILE));
  EachOfKind(layer, LAYER_ELEMENT_TILE,
             [&](const CRoomLayerElement* e) { WriteTile(b, *static_cast<const CLayerTileElement*>(e)); });
}

// The saved effect number comes back as the layer's effect value (an
// integer, no effect instance: an effect struct was saved as -1).
bool Layer_ReadFromBuffer(CRoomDef* room, IBuffer* buffer) {
  if (!buffer) return false;
  CSavedLayer s;
  // Up to here neither the room nor the pools have changed, so a failed read leaves both as they
  // were.
  if (!ReadRecord(buffer, &s)) return false;
  CRoomLayer* layer = NewLayer(s);
  // Without a room the record is still consumed, leaving the buffer at whatever follows it, and
  // this counts as success.
  if (!room) {
    Layer_FreeLayer(layer);
    return true;
  }
  // Ids issued later stay above the saved ones.
  if (s.id > Layer_GetHighestLoadedId()) Layer_SetHighestLoadedId(s.id);
  // The layer takes its place first, since Join may instantiate elements on it.
  Layer_InsertByDepth(room, layer);
  for (const LayerBackground& d : s.backgrounds) {
    auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    // Owned by the element; FreeKindData deletes it when the element is removed.
    e->data = new LayerBackground(d);
    Join(room, layer, e);
  }
  for (const CSavedTilemap& t : s.tilemaps) JoinTilemap(room, layer, t);
  for (const CLayerSpriteElement& saved : s.sprites) {
    CLayerSpriteElement* e = NewFrom(saved, LAYER_ELEMENT_SPRITE);
    // The record holds no image index, so imageIndex has its default here and the frame position
    // starts from the same value.
    e->framePosition = e->imageIndex;
    Join(room, layer, e);
  }
  for (const CLayerTileElement& saved : s.tiles) Join(room, layer, NewFrom(saved, LAYER_ELEMENT_TILE));
  return true;
}
