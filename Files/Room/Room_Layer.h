// The room's layers and their elements. Every instance of a room in play
// sits on one layer through an instance element naming it; the runner makes
// a dynamic layer for a depth that has none. A room's layers are kept in
// ascending depth; inside a layer the elements of active instances come
// first, then other elements, then those of deactivated instances.
//
// Layers are in use only with version-2 game data; with older data no
// instance is ever put on a layer.
//
// Layer ids and element ids are issued once per run: a new layer takes one
// above both the highest id issued and the highest id read from room data;
// every element of any room takes the next element id. Copies of a room's
// elements keep their ids.
#pragma once

#include <cstdint>

class CInstance;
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

struct CRoomLayer;

// The header every element kind shares.
struct CRoomLayerElement {
  explicit CRoomLayerElement(int32_t elementKind) : kind(elementKind) {}
  virtual ~CRoomLayerElement() = default;

  int32_t kind;
  int32_t id = -1;
  bool bound = false;
  const char* name = nullptr;  // not owned
  CRoomLayer* layer = nullptr;
  CRoomLayerElement* next = nullptr;
  CRoomLayerElement* previous = nullptr;
};

struct CLayerInstanceElement : CRoomLayerElement {
  CLayerInstanceElement() : CRoomLayerElement(LAYER_ELEMENT_INSTANCE) {}
  int32_t instanceId = -1;
  CInstance* instance = nullptr;  // set while bound
};

struct CRoomLayer {
  int32_t id = -1;
  int32_t depth = 0;
  float x = 0, y = 0;
  float hspeed = 0, vspeed = 0;
  bool visible = true;
  bool destroying = false;  // a second destruction meanwhile does nothing
  bool dynamic = false;     // made by the runner for the instances of one depth
  char* name = nullptr;     // owned unless it lies in the game data image
  int32_t shader = -1;
  struct {
    CRoomLayerElement* first = nullptr;
    CRoomLayerElement* last = nullptr;
    int32_t count = 0;
  } elements;
  CRoomLayer* next = nullptr;
  CRoomLayer* previous = nullptr;
};

// Whether layers are in use (version-2 game data).
bool Layer_SystemActive();

// --- lookups ---
// The room's layer with that id, or null.
CRoomLayer* Layer_GetById(CRoomDef* room, int32_t id);
// The room's first layer of that name, ignoring ASCII case, or null;
// layers without a name never match.
CRoomLayer* Layer_GetByName(CRoomDef* room, const char* name);
// The element with that id (the room remembers its last hit), with its layer.
CRoomLayerElement* Layer_GetElementById(CRoomDef* room, int32_t elementId, CRoomLayer** layerOut = nullptr);
// The id of the layer holding the room's element for that instance id, or -1.
int32_t Layer_GetInstanceLayerId(CRoomDef* room, int32_t instanceId);
// Raises the highest layer id read from room data.
void Layer_SetHighestLoadedId(int32_t id);
int32_t Layer_GetHighestLoadedId();
// A fresh id from the run's counters.
int32_t Layer_NewLayerId();
int32_t Layer_NewElementId();

// --- layers and elements ---
// A new layer at that depth with a copy of the name (null: none), entered
// in the room's list after every layer of its depth; not linked without a room.
CRoomLayer* Layer_Create(CRoomDef* room, int32_t depth, const char* name);
CRoomLayer* Layer_CreateDynamic(CRoomDef* room, int32_t depth);
// Links the element into the layer in its kind's place and enters it in
// the room's maps.
void Layer_LinkElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element);
// Unlinks the element from its layer's list.
void Layer_UnlinkElement(CRoomLayer* layer, CRoomLayerElement* element);
// Gives the element the next element id and links it (bound at once when
// asked); -1 without a room, layer or element.
int32_t Layer_AddElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element, bool instantiate);
// Moves the layer to the depth; a dynamic layer moving up onto a dynamic
// layer of that depth merges into it when asked.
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
// Gives the destination an exact copy of the source's layers and elements
// (instance elements unbound, keeping their element ids).
void Layer_CopyRoomLayers(CRoomDef* destination, const CRoomDef* source);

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
void Layer_ReleaseElement(CRoomDef* room, CRoomLayerElement* element);
// Unbinds every element of the room.
void Layer_ReleaseAllElements(CRoomDef* room);
// Binds every element of the room and puts every instance that is not on a
// layer onto one.
void Layer_RoomStart(CRoomDef* room);

// --- per step ---
// Moves each layer of the room by its speeds (version-2 data); the elements
// that animate come with their kinds.
void Layer_AnimateElements(CRoomDef* room);
