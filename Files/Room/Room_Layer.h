// The room's layers and their elements. Instances, backgrounds, sprites,
// single tiles, tilemaps, particle systems and sequences are placed in a
// room only through elements on its layers; the frame drawer walks these
// lists. A room's layers are kept in ascending depth (a newcomer after the
// layers of its depth); inside a layer the elements of active instances come
// first, then other elements (the newest first), then those of deactivated
// instances. Every instance of a room in play sits on one layer; the runner
// makes a dynamic layer for a depth that has none.
//
// Layers are in use only with version-2 game data; with older data no
// instance is ever put on a layer and room start does no layer work.
//
// Layer ids and element ids are issued once per run: a new layer takes one
// above both the highest id issued and the highest id read from room data;
// every element of any room takes the next element id. Copies of a room's
// elements keep their ids, so an id names the same placed object in a
// definition and in the room in play made from it.
//
// The records are plain structs read by the drawing code. Layers and
// elements come from pools and go back to them reset to their defaults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/RValue.h"
#include "Platform/HashMap/HashMap_Keys.h"

class CInstance;
class IBuffer;
class Layer_GCProxy;
struct CRoomDef;

enum LayerElementKind : int32_t {
  LAYER_ELEMENT_UNDEFINED = 0,
  LAYER_ELEMENT_BACKGROUND = 1,
  LAYER_ELEMENT_INSTANCE = 2,
  LAYER_ELEMENT_OLD_TILEMAP = 3,
  LAYER_ELEMENT_SPRITE = 4,
  LAYER_ELEMENT_TILEMAP = 5,
  LAYER_ELEMENT_PARTICLE_SYSTEM = 6,
  LAYER_ELEMENT_TILE = 7,
  LAYER_ELEMENT_SEQUENCE = 8,
};

// The instance id that keeps no instance alive: removing its element
// destroys nothing.
inline constexpr int32_t LAYER_NO_INSTANCE = -14;
// The object kind of an effect instance (a layer's effect value).
inline constexpr uint32_t LAYER_EFFECT_OBJECT_KIND = 22;
// Bits of a sequence element's change mask.
inline constexpr uint32_t LAYER_SEQUENCE_CHANGED_POSITION = 0x4000, LAYER_SEQUENCE_CHANGED_SCALE = 0x8000,
                          LAYER_SEQUENCE_CHANGED_ANGLE = 0x80000;
// Tiles of a legacy tile block.
inline constexpr int32_t LAYER_TILE_BLOCK_SIZE = 32;
// Bytes of a legacy tile record (the ROOM chunk's tile layout).
inline constexpr uint32_t LAYER_LEGACY_TILE_RECORD_SIZE = 48;

// The hash of every int-keyed map of the runner.
inline uint32_t IntHash_Hash(int32_t key) { return HashMap_HashInt(key); }

struct CRoomLayer;
struct CRoomLayerElement;

// A list of layer elements.
struct CLayerElementList {
  CRoomLayerElement* first = nullptr;
  CRoomLayerElement* last = nullptr;
  int32_t count = 0;
  int32_t storageKind = 1;
};

// The header every element kind shares.
struct CRoomLayerElement {
  explicit CRoomLayerElement(int32_t elementKind) : kind(elementKind) {}

  int32_t kind;
  int32_t id = -1;
  bool bound = false;          // run-time data attached (Layer_InstantiateElement)
  const char* name = nullptr;  // not owned: the layer's name, or a text in the game data
  CRoomLayer* layer = nullptr;
  CRoomLayerElement* next = nullptr;
  CRoomLayerElement* previous = nullptr;
};

// The data of a background element.
struct LayerBackground {
  bool visible = true;
  bool foreground = false;
  int32_t sprite = -1;
  bool htiled = false;
  bool vtiled = false;
  float xscale = 1, yscale = 1;
  bool stretch = false;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  float imageIndex = 0;
  float imageSpeed = 1;
  int32_t speedType = 0;  // 1: image speed per game frame; else per second
};

struct CLayerBackgroundElement : CRoomLayerElement {
  CLayerBackgroundElement() : CRoomLayerElement(LAYER_ELEMENT_BACKGROUND) {}
  LayerBackground* data = nullptr;  // owned
};

struct CLayerInstanceElement : CRoomLayerElement {
  CLayerInstanceElement() : CRoomLayerElement(LAYER_ELEMENT_INSTANCE) {}
  int32_t instanceId = -1;
  CInstance* instance = nullptr;  // set while bound
};

// One tile of an old tilemap once bound.
struct LegacyTile {
  float x, y;
  int32_t background;
  int32_t left, top, width, height;
  float depth;
  int32_t id;
  float xscale, yscale;
  uint32_t blend;  // low 24 bits
  float alpha;
  bool visible;
};

struct LegacyTileBlock {
  LegacyTile tiles[LAYER_TILE_BLOCK_SIZE];
  int32_t used = 0;
  LegacyTileBlock* next = nullptr;
  LegacyTileBlock* previous = nullptr;
};

struct CLegacyTileBlockList {
  LegacyTileBlock* first = nullptr;
  LegacyTileBlock* last = nullptr;
  int32_t count = 0;
  int32_t storageKind = 1;
};

// The tile records of an old tilemap: one block holding the table, the
// pointers and the 48-byte records.
struct LegacyTileTable {
  int32_t count;
  uint8_t** records;
};

struct CLayerOldTilemapElement : CRoomLayerElement {
  CLayerOldTilemapElement() : CRoomLayerElement(LAYER_ELEMENT_OLD_TILEMAP) {}
  LegacyTileTable* tiles = nullptr;  // owned
  int32_t tileCount = 0;
  CLegacyTileBlockList blocks;       // filled when bound
};

struct CLayerSpriteElement : CRoomLayerElement {
  CLayerSpriteElement() : CRoomLayerElement(LAYER_ELEMENT_SPRITE) {}
  int32_t spriteIndex = -1;
  float framePosition = 0;   // inside the sprite's own frame sequence
  float frameDirection = 1;  // multiplier of the frame advance
  float imageIndex = 0;      // the frame scripts see
  float imageSpeed = 1;
  int32_t speedType = 0;
  float xscale = 1, yscale = 1;
  float angle = 0;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  float x = 0, y = 0;
};

// Tile data words: bits 0-18 the tile index (0 empty), 28 mirror, 29 flip,
// 30 rotate.
inline constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
inline constexpr uint32_t TILE_MIRROR = 0x10000000, TILE_FLIP = 0x20000000, TILE_ROTATE = 0x40000000;
inline constexpr uint32_t TILEMAP_DEFAULT_MASK = 0x7FFFFFFF;

struct CLayerTilemapElement : CRoomLayerElement {
  CLayerTilemapElement() : CRoomLayerElement(LAYER_ELEMENT_TILEMAP) {}
  int32_t tileset = -1;  // background index
  float x = 0, y = 0;    // relative to the layer's offset
  int32_t width = 0, height = 0;  // in cells
  float frame = 0;
  // width x height words, row-major; owned unless they lie in the game data.
  uint32_t* cells = nullptr;
  uint32_t mask = TILEMAP_DEFAULT_MASK;
};

struct CLayerParticleSystemElement : CRoomLayerElement {
  CLayerParticleSystemElement() : CRoomLayerElement(LAYER_ELEMENT_PARTICLE_SYSTEM) {}
  int32_t systemIndex = -1;
};

struct CLayerTileElement : CRoomLayerElement {
  CLayerTileElement() : CRoomLayerElement(LAYER_ELEMENT_TILE) {}
  bool visible = true;
  int32_t spriteIndex = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;  // the region's size
  float xscale = 1, yscale = 1;
  float spare = 0;  // copied and saved; nothing reads it
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  int32_t regionLeft = 0, regionTop = 0;
};

struct CLayerSequenceElement : CRoomLayerElement {
  CLayerSequenceElement() : CRoomLayerElement(LAYER_ELEMENT_SEQUENCE) {}
  int32_t sequenceIndex = -1;
  int32_t sequenceInstanceId = -1;  // set when bound
  float speedScale = 1;
  int32_t speedType = 0;
  float xscale = 1, yscale = 1;
  float angle = 0;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  float x = 0, y = 0;
  float headPosition = 0;
  uint32_t changeMask = 0;
};

// Value kinds of an effect parameter.
enum LayerEffectValueKind : int32_t {
  LAYER_EFFECT_FLOATS = 1,
  LAYER_EFFECT_INTS = 2,
  LAYER_EFFECT_BYTES = 3,
  LAYER_EFFECT_TEXTS = 4,
};

struct LayerEffectParam {
  char* name;         // own copy
  int32_t valueKind;  // LayerEffectValueKind
  int32_t valueCount;
  void* values;       // owned: floats, integers, bytes or owned texts
};

// An effect layer's settings from the room data, owned by its layer.
struct LayerEffectInfo {
  char* effectType;  // own copy
  int32_t paramCount;
  LayerEffectParam* params;  // owned
};

struct CRoomLayer {
  int32_t id = -1;
  int32_t depth = 0;
  float x = 0, y = 0;  // offset in room pixels
  float hspeed = 0, vspeed = 0;
  bool visible = true;
  bool destroying = false;  // a second destruction meanwhile does nothing
  bool dynamic = false;     // made by the runner for the instances of one depth
  char* name = nullptr;     // owned unless it lies in the game data image
  RValue beginScript = RValue_MakeReal(-1);  // a script index or a method value; -1 none
  RValue endScript = RValue_MakeReal(-1);
  RValue effect = g_UndefinedValue;          // the layer's effect instance
  LayerEffectInfo* effectInfo = nullptr;     // owned
  int32_t shader = -1;
  CLayerElementList elements;
  CRoomLayer* next = nullptr;
  CRoomLayer* previous = nullptr;
  Layer_GCProxy* proxy = nullptr;  // made with the first object value stored on the layer
};

// Whether layers are in use (version-2 game data).
bool Layer_SystemActive();

// --- run-wide state ---
// The room the layer builtins act on: the definition of the room set as
// the target (when it exists), else the current room.
CRoomDef* Layer_GetTargetRoom();
void Layer_SetTargetRoom(int32_t roomIndex);  // -1: the current room
int32_t Layer_GetTargetRoomIndex();
// The depth the layer walk draws everything at while forced.
void Layer_SetForcedDepth(bool forced, float depth);
bool Layer_IsDepthForced();
float Layer_GetForcedDepth();
// What the game's teardown drops: the layer-script instance, the target
// room, the forced depth and the highest id read from its room data (ids
// issued go on from where they were).
void Layer_FreeRunState();
// The mask every tilemap's index passes through (0x7FFFFFFF from the pools' start).
uint32_t Layer_GetTilemapGlobalMask();
void Layer_SetTilemapGlobalMask(uint32_t mask);

// --- lookups ---
// Whether two layer or element names are the same, ignoring ASCII case; a
// null name matches nothing.
bool Layer_NameMatches(const char* a, const char* b);
// The room's layer with that id, or null.
CRoomLayer* Layer_GetById(CRoomDef* room, int32_t id);
// The room's first layer of that name, ignoring ASCII case, or null;
// layers without a name never match.
CRoomLayer* Layer_GetByName(CRoomDef* room, const char* name);
// A string names a layer; any other value is read as a layer id.
CRoomLayer* Layer_FindByNameOrId(CRoomDef* room, const RValue* value);
// The element with that id (the room remembers its last hit), with its layer.
CRoomLayerElement* Layer_GetElementById(CRoomDef* room, int32_t elementId, CRoomLayer** layerOut = nullptr);
// The id of the layer holding the room's element for that instance id, or -1.
int32_t Layer_GetInstanceLayerId(CRoomDef* room, int32_t instanceId);
// Sets the highest layer id read from room data.
void Layer_SetHighestLoadedId(int32_t id);
int32_t Layer_GetHighestLoadedId();
// A fresh id from the run's counters.
int32_t Layer_NewLayerId();
int32_t Layer_NewElementId();
// The counters and the highest id read back to where a new process starts
// them; for when no room holds a layer any more (the game's teardown keeps
// the counters going).
void Layer_ResetIds();

// --- records (pools) ---
// Fills the pools with their first records; later calls do nothing.
void Layer_InitPools();
// A layer record at its defaults (id -1, not in any room).
CRoomLayer* Layer_NewLayer();
// Frees what the layer owns (name, effect info, proxy, values) and returns
// the record to its pool; its elements must be gone.
void Layer_FreeLayer(CRoomLayer* layer);
// An element of the kind at its defaults; null for a kind outside 1-8.
CRoomLayerElement* Layer_NewElement(int32_t kind);
// Resets the element to its kind's defaults and returns it to its pool
// (what it owns must be freed first).
void Layer_FreeElement(CRoomLayerElement* element);
CRoomLayerElement* Layer_NewParticleSystemElement();
CRoomLayerElement* Layer_NewSequenceElement();
LegacyTileBlock* Layer_NewTileBlock();
void Layer_FreeTileBlock(LegacyTileBlock* block);
// A table of count zeroed 48-byte tile records in one block; null for 0.
LegacyTileTable* Layer_NewLegacyTileTable(int32_t count);
// The effect information's own texts and arrays are freed with it.
void Layer_FreeEffectInfo(LayerEffectInfo* info);
LayerEffectInfo* Layer_CopyEffectInfo(const LayerEffectInfo* info);

// --- layers and elements ---
// A new layer at that depth with a copy of the name (null: none), entered
// in the room's list after every layer of its depth; not linked without a room.
CRoomLayer* Layer_Create(CRoomDef* room, int32_t depth, const char* name);
CRoomLayer* Layer_CreateDynamic(CRoomDef* room, int32_t depth);
// Inserts the layer before the first layer of greater depth and enters it
// in the room's layer-id map.
void Layer_InsertByDepth(CRoomDef* room, CRoomLayer* layer);
// Links the element into the layer in its kind's place and enters it in
// the room's maps.
void Layer_LinkElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element);
// Unlinks the element from its layer's list.
void Layer_UnlinkElement(CRoomLayer* layer, CRoomLayerElement* element);
// Gives the element the next element id and links it (bound at once when
// asked); -1 without a room, layer or element.
int32_t Layer_AddElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element, bool instantiate);
// The same on the first layer of that depth (a dynamic one with dynamicOnly,
// made when there is none); -1 when no layer takes it.
int32_t Layer_AddElementAtDepth(CRoomDef* room, int32_t depth, CRoomLayerElement* element, bool instantiate,
                                bool dynamicOnly);
// Moves the layer to the depth (before the layers of that depth when the
// depth falls, after them when it rises); a dynamic layer moving to a
// greater depth merges into a dynamic layer of that depth when asked.
void Layer_SetDepth(CRoomDef* room, CRoomLayer* layer, int32_t depth, bool merge);
// Removes and frees the element (destroying its instance when asked).
void Layer_RemoveElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element, bool destroyInstance);
// Removes the element of that id; with dropEmptyDynamic an emptied dynamic
// layer goes too.
void Layer_DeleteElement(CRoomDef* room, int32_t elementId, bool dropEmptyDynamic, bool destroyInstance);
// Destroys the layer with its elements (its instances are destroyed).
void Layer_Destroy(CRoomDef* room, int32_t layerId);
// Frees every layer of the room (instances stay) and empties its maps.
void Layer_FreeRoomLayers(CRoomDef* room);
// New zeroed cells of that size (each below 1 becomes 1) keeping the
// overlapping cells; the tilemap owns its cells from then on.
void Layer_ResizeTilemap(CLayerTilemapElement* tilemap, int32_t width, int32_t height);

// --- begin and end scripts, effect value ---
// A script reference (a number, a bool, or a method or script object;
// anything else raises "%s :: invalid script reference").
void Layer_SetBeginScript(CRoomLayer* layer, const RValue* value);
void Layer_SetEndScript(CRoomLayer* layer, const RValue* value);
bool Layer_HasBeginScript(const CRoomLayer* layer);
bool Layer_HasEndScript(const CRoomLayer* layer);
// Stores the effect value (the effect services make it).
void Layer_StoreEffectValue(CRoomLayer* layer, const RValue* value);
// The instance that layer begin and end scripts run with (made on demand).
CInstance* Layer_EnsureScriptInstance();
CInstance* Layer_GetScriptInstance();
// Forgets it: deleted at once while the collector is off, else left to it.
void Layer_DiscardScriptInstance();

// --- room data, copies and saved rooms ---
// The bytes a ROOM reader may look at: records inside the chunk, texts
// anywhere in the image.
struct CRoomChunkView {
  uint8_t* image;
  size_t imageSize;
  size_t chunkStart, chunkEnd;
};
// Reads every layer record of the list at that file offset (0: none) into
// the definition. False, with the reason, for a record, list or text that
// lies outside the chunk (or the file).
bool Layer_LoadFromRoomChunk(CRoomDef* room, const CRoomChunkView& chunk, uint32_t listOffset, const char** reason);
// Gives the destination an exact copy of the source's layers and elements
// (instance elements unbound, keeping their element ids).
void Layer_CopyRoomLayers(CRoomDef* destination, const CRoomDef* source);
// The saved layer record (instance, sequence, particle and old-tilemap
// elements are not part of it).
void Layer_WriteToBuffer(const CRoomLayer* layer, IBuffer* buffer);
// Reads one saved layer record into the room (bound at once in the current
// room); without a room it is read and dropped. False, adding nothing, when
// the record is cut short or malformed.
bool Layer_ReadFromBuffer(CRoomDef* room, IBuffer* buffer);

// --- instances on layers ---
// Puts an instance that is not on a layer onto its layer id's layer, else
// the first dynamic layer of its depth (truncated), else a new dynamic one.
void Layer_PlaceInstance(CRoomDef* room, CInstance* instance);
// Gives the instance an element on the layer (reusing an unbound element
// naming it); the instance takes the layer's id and depth.
void Layer_AddInstanceElement(CRoomDef* room, CRoomLayer* layer, CInstance* instance);
// Takes the instance off its layer.
void Layer_RemoveInstance(CRoomDef* room, CInstance* instance);
void Layer_RemoveInstanceElement(CRoomDef* room, CRoomLayer* layer, CInstance* instance);
// After a depth change: the instance's layer follows it or it moves.
void Layer_UpdateInstanceDepth(CRoomDef* room, CInstance* instance);
// Relinks the instance's element at the front (active) or the end (deactivated).
void Layer_RepositionInstanceElement(CRoomDef* room, CInstance* instance);
// Moves the elements of deactivated instances to the layer's end.
void Layer_MoveDeactivatedToEnd(CRoomLayer* layer);

// --- binding at room start and end ---
void Layer_InstantiateElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element);
// Converts an old tilemap's records into tile blocks of 32.
void Layer_BuildLegacyTileBlocks(CRoomDef* room, CRoomLayer* layer, CLayerOldTilemapElement* element);
void Layer_ReleaseElement(CRoomDef* room, CRoomLayerElement* element);
// Unbinds every element of the room and discards the layer-script instance.
void Layer_ReleaseAllElements(CRoomDef* room);
// Binds every element of the room and puts every instance that is not on a
// layer onto one.
void Layer_RoomStart(CRoomDef* room);

// --- per step ---
// Moves each layer of the room by its speeds and advances the frames of
// its backgrounds, sprites and tilemaps (version-2 data); a layer's walk
// stops at the element of a deactivated instance.
void Layer_AnimateElements(CRoomDef* room);
