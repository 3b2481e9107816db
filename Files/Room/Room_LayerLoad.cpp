// The layers of a room's ROOM record, read into the room definition. The
// list is a count and that many file offsets of layer records: name, id,
// type, depth, x, y, hspeed, vspeed, visible, then the type's data (1 a
// background, 2 instance ids, 3 the offsets of the tile, sprite and
// sequence lists, 4 a tilemap with its cells, 6 an effect with its
// parameters; other types have no elements). Texts are used in place.
//
// The file is outside input: every record, list and cell array must lie
// inside the chunk and every text inside the file, or the room is refused.
// Each layer joins the room before its elements are read, so a refusal
// leaves nothing that the room's teardown does not free.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Record.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Turns the layer list of a room record into layers and elements linked into the room definition.
// Layer_LoadFromRoomChunk resolves the list and gives each entry to ReadLayer, which checks the
// fixed part, inserts the layer and lets ReadElements choose the reader for its type. CLayerReader
// travels through these calls with the chunk bounds and the place for the failure reason, and a
// false result passes straight up and ends the load. Effect parameters take a detour: they are
// gathered into groups first and become the layer's effect info only when all have been read.
constexpr uint32_t kLayerHeader = 36;
// The sizes are in bytes and include the 36-byte header. A background adds ten 4-byte fields, 36 +
// 40 = 76; assets add three list offsets and a tilemap its tileset, width and height, 36 + 12 =
// 48; an effect adds a type text and a count, 36 + 8 = 44.
constexpr uint32_t kBackgroundLayer = 76;
constexpr uint32_t kAssetLayer = 48;
constexpr uint32_t kTilemapLayer = 48;
constexpr uint32_t kEffectLayer = 44;
constexpr uint32_t kAssetRecord = 44;  // sprites and sequences
// Three words: kind, name offset and value offset.
constexpr uint32_t kEffectParam = 12;

enum LayerType : int32_t {
  LAYER_TYPE_BACKGROUND = 1,
  LAYER_TYPE_INSTANCES = 2,
  LAYER_TYPE_ASSETS = 3,
  LAYER_TYPE_TILEMAP = 4,
  LAYER_TYPE_EFFECT = 6,
};

// Holds the chunk view by reference, so it must not outlive the load call that made it.
struct CLayerReader {
  const CRoomChunkView& c;
  const char** reason;

  // Returns false so that a reader can record the reason and give up in one statement.
  bool Fail(const char* why) const {
    *reason = why;
    return false;
  }
  // The size is compared with the bytes left instead of being added to the offset, so a huge size
  // cannot wrap round. The earlier tests keep the subtraction from going below zero. With the
  // chunk ending at 1000, offset 990 and size 12 fail, since only 10 bytes remain.
  bool Inside(uint64_t at, uint64_t size) const {
    return at >= c.chunkStart && at <= c.chunkEnd && size <= c.chunkEnd - at;
  }
  // The entries of the counted list at that offset (none for 0), each of
  // entrySize bytes inside the chunk.
  bool List(uint32_t offset, uint32_t entrySize, std::vector<uint8_t*>* entries, const char* what) const {
    entries->clear();
    if (offset == 0) return true;
    if (!Inside(offset, 4)) return Fail(what);
    CEntryList list;
    if (!list.Open(c.image + offset, c.chunkEnd - offset)) return Fail(what);
    for (uint32_t i = 0; i < list.count; ++i) {
      const uint32_t entry = list.At(i);
      // A refusal here leaves the entries found so far in the vector; the callers return without
      // using them.
      if (!Inside(entry, entrySize)) return Fail(what);
      entries->push_back(c.image + entry);
    }
    return true;
  }
  // The text at the file offset in place (null for 0).
  bool Text(uint32_t offset, const char** out) const {
    *out = nullptr;
    // Offset 0 means no text and counts as success, so callers must expect a null name.
    if (offset == 0) return true;
    *out = Bytes_TextAt(c.image, c.imageSize, offset);
    return *out ? true : Fail("a layer text lies outside the file");
  }
};

uint32_t AlphaByte(uint32_t colour) { return colour >> 24; }
// The top byte maps 0 to 255 onto 0 to 1: a colour of 0x80FFFFFF gives 128 / 255, about 0.5.
float AlphaOf(uint32_t colour) { return static_cast<float>(AlphaByte(colour)) / 255.0f; }

// The records carry no element ids, so each element gets a fresh one here before it is linked.
void Link(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element) {
  element->id = Layer_NewElementId();
  Layer_LinkElement(room, layer, element);
}

// Reads up to byte 76 without checks of its own, because ReadLayer has already tested the fixed
// size for this type.
void ReadBackground(CRoomDef* room, CRoomLayer* layer, const uint8_t* rec) {
  auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  auto* b = new LayerBackground();
  b->visible = RoomRecord_I32(rec, 36) != 0;
  b->foreground = RoomRecord_I32(rec, 40) != 0;
  b->sprite = RoomRecord_I32(rec, 44);
  b->htiled = RoomRecord_I32(rec, 48) != 0;
  b->vtiled = RoomRecord_I32(rec, 52) != 0;
  b->stretch = RoomRecord_I32(rec, 56) != 0;
  const uint32_t colour = RoomRecord_U32(rec, 60);
  // One word carries both values: the low 24 bits are the blend colour, the top 8 the alpha.
  b->blend = colour & 0xFFFFFF;
  b->alpha = AlphaOf(colour);
  b->imageIndex = RoomRecord_F32(rec, 64);
  b->imageSpeed = RoomRecord_F32(rec, 68);
  b->speedType = RoomRecord_I32(rec, 72);
  e->data = b;
  // Shares the layer's own pointer. Layer_CopyRoomLayers compares these pointers to decide that
  // the copy should take the copied layer's name.
  e->name = layer->name;
  Link(room, layer, e);
}

bool ReadInstances(const CLayerReader& r, CRoomDef* room, CRoomLayer* layer, uint32_t at) {
  // The fixed size tested for this type is only the 36-byte header, so the count word needs its
  // own check before it is read.
  if (!r.Inside(at, 40)) return r.Fail("a layer lies outside its chunk");
  const int32_t count = RoomRecord_I32(r.c.image + at, 36);
  // Dividing the space left avoids multiplying an unchecked count. With 100 bytes from the
  // record's start to the chunk's end, 60 follow the count, so at most 15 ids fit.
  if (count < 0 || uint64_t(count) > (r.c.chunkEnd - at - 40) / 4) return r.Fail("a layer's instance list runs outside the chunk");
  for (int32_t i = 0; i < count; ++i) {
    auto* e = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
    // Only the id is stored; the instance itself is bound when the room starts.
    e->instanceId = RoomRecord_I32(r.c.image + at, 40 + 4 * uint32_t(i));
    Link(room, layer, e);
  }
  return true;
}

// Has no text to resolve and cannot fail; the list check has covered the whole record.
void ReadTile(CRoomDef* room, CRoomLayer* layer, const uint8_t* t) {
  auto* e = static_cast<CLayerTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
  e->x = static_cast<float>(RoomRecord_I32(t, ROOM_TILE_X));
  e->y = static_cast<float>(RoomRecord_I32(t, ROOM_TILE_Y));
  e->spriteIndex = RoomRecord_I32(t, ROOM_TILE_BACKGROUND);
  e->regionLeft = RoomRecord_I32(t, ROOM_TILE_LEFT);
  e->regionTop = RoomRecord_I32(t, ROOM_TILE_TOP);
  e->width = RoomRecord_I32(t, ROOM_TILE_WIDTH);
  e->height = RoomRecord_I32(t, ROOM_TILE_HEIGHT);
  e->xscale = RoomRecord_F32(t, ROOM_TILE_XSCALE);
  e->yscale = RoomRecord_F32(t, ROOM_TILE_YSCALE);
  const uint32_t colour = RoomRecord_U32(t, ROOM_TILE_COLOUR);
  e->blend = colour & 0xFFFFFF;
  e->alpha = AlphaOf(colour);
  Link(room, layer, e);
}

bool ReadSprite(const CLayerReader& r, CRoomDef* room, CRoomLayer* layer, const uint8_t* s) {
  const char* name = nullptr;
  // The text is resolved before the element is made, so a refusal leaves no element outside the
  // layer.
  if (!r.Text(RoomRecord_U32(s, 0), &name)) return false;
  auto* e = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  e->name = name;
  e->spriteIndex = RoomRecord_I32(s, 4);
  e->x = static_cast<float>(RoomRecord_I32(s, 8));
  e->y = static_cast<float>(RoomRecord_I32(s, 12));
  e->xscale = RoomRecord_F32(s, 16);
  e->yscale = RoomRecord_F32(s, 20);
  const uint32_t colour = RoomRecord_U32(s, 24);
  e->blend = colour & 0xFFFFFF;
  e->alpha = AlphaOf(colour);
  e->imageSpeed = RoomRecord_F32(s, 28);
  e->speedType = RoomRecord_I32(s, 32);
  // Both values start from the same stored frame.
  e->framePosition = e->imageIndex = RoomRecord_F32(s, 36);
  e->angle = RoomRecord_F32(s, 40);
  Link(room, layer, e);
  return true;
}

// The record is laid out like a sprite's, except that the word at 36 is the head position. No
// sequence instance is made here; that happens on binding.
bool ReadSequence(const CLayerReader& r, CRoomDef* room, CRoomLayer* layer, const uint8_t* s) {
  const char* name = nullptr;
  if (!r.Text(RoomRecord_U32(s, 0), &name)) return false;
  auto* e = static_cast<CLayerSequenceElement*>(Layer_NewElement(LAYER_ELEMENT_SEQUENCE));
  e->name = name;
  e->sequenceIndex = RoomRecord_I32(s, 4);
  e->x = static_cast<float>(RoomRecord_I32(s, 8));
  e->y = static_cast<float>(RoomRecord_I32(s, 12));
  e->xscale = RoomRecord_F32(s, 16);
  e->yscale = RoomRecord_F32(s, 20);
  const uint32_t colour = RoomRecord_U32(s, 24);
  e->blend = colour & 0xFFFFFF;
  e->alpha = AlphaOf(colour);
  e->speedScale = RoomRecord_F32(s, 28);
  e->speedType = RoomRecord_I32(s, 32);
  e->headPosition = RoomRecord_F32(s, 36);
  e->angle = RoomRecord_F32(s, 40);
  Link(room, layer, e);
  return true;
}

bool ReadAssets(const CLayerReader& r, CRoomDef* room, CRoomLayer* layer, const uint8_t* rec) {
  std::vector<uint8_t*> tiles, sprites, sequences;
  // All three lists are resolved before the first element is made. A zero offset gives an empty
  // list, so a layer may have just one or two of them.
  if (!r.List(RoomRecord_U32(rec, 36), LAYER_LEGACY_TILE_RECORD_SIZE, &tiles, "a layer's tile list runs outside the chunk") ||
      !r.List(RoomRecord_U32(rec, 40), kAssetRecord, &sprites, "a layer's sprite list runs outside the chunk") ||
      !r.List(RoomRecord_U32(rec, 44), kAssetRecord, &sequences, "a layer's sequence list runs outside the chunk"))
    return false;
  for (const uint8_t* t : tiles) ReadTile(room, layer, t);
  // If a later sprite or sequence is refused, the elements already read stay linked to the layer
  // and are freed with it.
  for (const uint8_t* s : sprites)
    if (!ReadSprite(r, room, layer, s)) return false;
  for (const uint8_t* s : sequences)
    if (!ReadSequence(r, room, layer, s)) return false;
  return true;
}

// The cells are the file's own words when they are aligned for reading in
// place; otherwise the tilemap gets an owned copy.
bool ReadTilemap(const CLayerReader& r, CRoomDef* room, CRoomLayer* layer, uint32_t at) {
  const uint8_t* rec = r.c.image + at;
  const int32_t width = RoomRecord_I32(rec, 40), height = RoomRecord_I32(rec, 44);
  // Negative sizes count as 0 here and are refused below. Two 32-bit sizes at their largest, times
  // 4 bytes, still come out just under 2^64, so neither product wraps.
  const uint64_t words = uint64_t(width < 0 ? 0 : width) * uint64_t(height < 0 ? 0 : height);
  if (width < 0 || height < 0 || !r.Inside(uint64_t(at) + kTilemapLayer, words * 4))
    return r.Fail("a tilemap's cells run outside the chunk");
  auto* e = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  e->tileset = RoomRecord_I32(rec, 36);
  e->width = width;
  e->height = height;
  e->name = layer->name;
  uint8_t* cells = r.c.image + at + kTilemapLayer;
  // An empty tilemap is valid and gets no cells, but its element is still created.
  if (words == 0) {
    e->cells = nullptr;
  } else if (reinterpret_cast<uintptr_t>(cells) % alignof(uint32_t) == 0) {
    // The element does not own these cells, and a write through the pointer changes the loaded
    // image itself.
    e->cells = reinterpret_cast<uint32_t*>(cells);
  } else {
    e->cells = static_cast<uint32_t*>(QZ_ALLOC_NOZERO(size_t(words) * 4));
    // Reads through bytes, since a uint32_t access at a misaligned address is undefined.
    for (uint64_t i = 0; i < words; ++i) e->cells[i] = Bytes_ReadU32(cells + 4 * i);
  }
  Link(room, layer, e);
  return true;
}

// --- effect parameters ---

enum EffectParamKind : int32_t { EFFECT_PARAM_REAL = 0, EFFECT_PARAM_COLOUR = 1, EFFECT_PARAM_TEXTURE = 2 };

// A run of parameters of one name; owns its texts until handed over.
struct CParamGroup {
  // Groups are told apart by this offset, not by comparing the text.
  uint32_t nameOffset = 0;
  const char* name = nullptr;
  int32_t valueKind = LAYER_EFFECT_FLOATS;
  std::vector<float> floats;
  // Heap duplicates; the pointers pass to the effect info in HandOver.
  std::vector<char*> texts;
};

struct CParamGroups {
  std::vector<CParamGroup> groups;
  // Frees the texts when a later parameter is refused. After a full read the vectors are empty and
  // there is nothing left to free.
  ~CParamGroups() {
    for (CParamGroup& g : groups)
      for (char* text : g.texts) QZ_FREE(text);
  }
};

// Numbers convert as builtin arguments do; a text that is no number reads 0.
float RealOf(const char* text) {
  // Only the first one or two characters decide: "-3" and "7px" go on to the conversion, while "",
  // "-x" and "abc" read 0.
  const bool number = (text[0] >= '0' && text[0] <= '9') || (text[0] == '-' && text[1] >= '0' && text[1] <= '9');
  if (!number) return 0;
  RValue value = RValue_MakeUnset();
  RValue_SetString(&value, text);
  const double real = Arg_GetFloat(&value, 0);
  RValue_Release(&value);
  return static_cast<float>(real);
}

// "#RRGGBBAA"-style text: the hexadecimal number's bytes, lowest first, as
// fractions of 255. Another text leaves the four values 0.
void AppendColour(const char* text, std::vector<float>* out) {
  // For "#FF8000FF" the number is 0xFF8000FF, and its bytes from the lowest are FF, 00, 80 and FF,
  // giving 1, 0, about 0.5 and 1.
  float slots[4] = {0, 0, 0, 0};
  if (text[0] == '#') {
    char hex[16];
    // Swaps the '#' for a "0x" prefix. A longer text is cut to the 15 characters that fit with the
    // terminator.
    std::snprintf(hex, sizeof hex, "0x%s", text + 1);
    RValue value = RValue_MakeUnset();
    RValue_SetString(&value, hex);
    const uint32_t v = Arg_GetUInt32(&value, 0);
    RValue_Release(&value);
    for (int i = 0; i < 4; ++i) slots[i] = static_cast<float>((v >> (8 * i)) & 255) / 255.0f;
  }
  // Four values are added whatever the text was, so a colour takes the same room in its group each
  // time.
  out->insert(out->end(), slots, slots + 4);
}

// Matches the image suffixes anywhere in the text, not just at its end. A null is a parameter
// whose value offset is 0.
bool Skipped(const char* value) {
  return !value || std::strstr(value, ".png") || std::strstr(value, ".jpg");
}

// A parameter's values join its group when their kind is the group's (a
// text among numbers, or a number among texts, is left out).
bool AddParam(const CLayerReader& r, CParamGroups* out, const uint8_t* p) {
  const int32_t kind = RoomRecord_I32(p, 0);
  const uint32_t nameOffset = RoomRecord_U32(p, 4);
  const char* value = nullptr;
  if (!r.Text(RoomRecord_U32(p, 8), &value)) return false;
  // Returning true drops the parameter without refusing the room. It happens before a group is
  // opened, so dropped parameters leave no empty group.
  if (Skipped(value) || kind < EFFECT_PARAM_REAL || kind > EFFECT_PARAM_TEXTURE) return true;
  // Only the latest group is compared: names in the order a, a, b, a give three groups, two of
  // them named a.
  if (out->groups.empty() || out->groups.back().nameOffset != nameOffset) {
    CParamGroup& g = out->groups.emplace_back();
    g.nameOffset = nameOffset;
    if (!r.Text(nameOffset, &g.name)) return false;
    // The first parameter kept in a run fixes the kind for the whole group.
    g.valueKind = kind == EFFECT_PARAM_TEXTURE ? LAYER_EFFECT_TEXTS : LAYER_EFFECT_FLOATS;
  }
  CParamGroup& g = out->groups.back();
  // Reals and colours both count as numbers and may mix: a real followed by a colour gives one
  // group of five floats.
  if ((kind == EFFECT_PARAM_TEXTURE) != (g.valueKind == LAYER_EFFECT_TEXTS)) return true;
  if (kind == EFFECT_PARAM_REAL)
    g.floats.push_back(RealOf(value));
  else if (kind == EFFECT_PARAM_COLOUR)
    AppendColour(value, &g.floats);
  else
    g.texts.push_back(String_Duplicate(value));
  return true;
}

void HandOver(CParamGroup* g, LayerEffectParam* p) {
  p->name = String_Duplicate(g->name);
  p->valueKind = g->valueKind;
  const bool texts = g->valueKind == LAYER_EFFECT_TEXTS;
  const size_t count = texts ? g->texts.size() : g->floats.size();
  p->valueCount = static_cast<int32_t>(count);
  p->values = nullptr;
  if (count == 0) return;
  const size_t size = texts ? sizeof(char*) : sizeof(float);
  p->values = QZ_ALLOC(size * count);
  // For texts this copies the pointers, not the characters, so ownership moves to the parameter.
  std::memcpy(p->values, texts ? static_cast<const void*>(g->texts.data()) : g->floats.data(), size * count);
  // Forgets the moved pointers; otherwise the destructor of CParamGroups would free texts that the
  // effect info now owns.
  g->texts.clear();
}

bool ReadEffect(const CLayerReader& r, CRoomLayer* layer, uint32_t at) {
  const uint8_t* rec = r.c.image + at;
  const int32_t count = RoomRecord_I32(rec, 40);
  // ReadLayer has checked the 44 fixed bytes, so the subtraction cannot go below zero.
  if (count < 0 || uint64_t(count) > (r.c.chunkEnd - at - kEffectLayer) / kEffectParam)
    return r.Fail("an effect's parameters run outside the chunk");
  const char* type = nullptr;
  if (!r.Text(RoomRecord_U32(rec, 36), &type)) return false;
  // The info record is allocated only after the loop, so a refusal inside it leaves just the
  // groups to clean up, which their destructor does.
  CParamGroups groups;
  for (int32_t i = 0; i < count; ++i)
    if (!AddParam(r, &groups, rec + kEffectLayer + kEffectParam * uint32_t(i))) return false;
  auto* info = static_cast<LayerEffectInfo*>(QZ_ALLOC(sizeof(LayerEffectInfo)));
  info->effectType = String_Duplicate(type);
  // Counts groups, not file parameters: three parameters named a, a and b give 2.
  info->paramCount = static_cast<int32_t>(groups.groups.size());
  info->params = info->paramCount > 0 ? static_cast<LayerEffectParam*>(
                                            QZ_ALLOC(sizeof(LayerEffectParam) * size_t(info->paramCount)))
                                      : nullptr;
  for (int32_t i = 0; i < info->paramCount; ++i) HandOver(&groups.groups[size_t(i)], &info->params[i]);
  layer->effectInfo = info;
  return true;
}

// The record's size before its type's variable parts.
uint32_t FixedSize(int32_t type) {
  // Instance layers fall under the default, and ReadInstances checks the rest of their record.
  switch (type) {
    case LAYER_TYPE_BACKGROUND: return kBackgroundLayer;
    case LAYER_TYPE_ASSETS: return kAssetLayer;
    case LAYER_TYPE_TILEMAP: return kTilemapLayer;
    case LAYER_TYPE_EFFECT: return kEffectLayer;
    default: return kLayerHeader;
  }
}

// Requires that the fixed size for this type has been checked. An unlisted type succeeds and
// leaves a layer without elements.
bool ReadElements(const CLayerReader& r, CRoomDef* room, CRoomLayer* layer, uint32_t at, int32_t type) {
  const uint8_t* rec = r.c.image + at;
  switch (type) {
    case LAYER_TYPE_BACKGROUND: ReadBackground(room, layer, rec); return true;
    case LAYER_TYPE_INSTANCES: return ReadInstances(r, room, layer, at);
    case LAYER_TYPE_ASSETS: return ReadAssets(r, room, layer, rec);
    case LAYER_TYPE_TILEMAP: return ReadTilemap(r, room, layer, at);
    case LAYER_TYPE_EFFECT: return ReadEffect(r, layer, at);
    default: return true;
  }
}

bool ReadLayer(const CLayerReader& r, CRoomDef* room, const uint8_t* entry) {
  // Turns the entry pointer back into a file offset, the form the bounds checks work with.
  const uint32_t at = static_cast<uint32_t>(entry - r.c.image);
  const int32_t type = RoomRecord_I32(entry, 8);
  // The list check covered only the 36 header bytes, enough to read the type; the type may demand
  // more.
  if (!r.Inside(at, FixedSize(type))) return r.Fail("a layer lies outside its chunk");
  const char* name = nullptr;
  if (!r.Text(RoomRecord_U32(entry, 0), &name)) return false;
  CRoomLayer* layer = Layer_NewLayer();
  // The name points into the file image and is not the layer's to free or change.
  layer->name = const_cast<char*>(name);
  layer->id = RoomRecord_I32(entry, 4);
  layer->depth = RoomRecord_I32(entry, 12);
  layer->x = RoomRecord_F32(entry, 16);
  layer->y = RoomRecord_F32(entry, 20);
  layer->hspeed = RoomRecord_F32(entry, 24);
  layer->vspeed = RoomRecord_F32(entry, 28);
  layer->visible = RoomRecord_I32(entry, 32) != 0;
  Layer_InsertByDepth(room, layer);
  // Keeps the maximum over the layers read: ids 3, 7 and 5 leave it at 7 or higher.
  if (layer->id > Layer_GetHighestLoadedId()) Layer_SetHighestLoadedId(layer->id);
  return ReadElements(r, room, layer, at, type);
}

}  // namespace

bool Layer_LoadFromRoomChunk(CRoomDef* room, const CRoomChunkView& chunk, uint32_t listOffset, const char** reason) {
  // A zero offset is a room without a layer list, which counts as success.
  if (!room || listOffset == 0) return true;
  Layer_InitPools();
  const CLayerReader r{chunk, reason};
  std::vector<uint8_t*> entries;
  // Checks each entry for the bare header only, as the type is not known yet.
  if (!r.List(listOffset, kLayerHeader, &entries, "the layer list runs outside the chunk")) return false;
  for (const uint8_t* entry : entries)
    if (!ReadLayer(r, room, entry)) return false;
  return true;
}
