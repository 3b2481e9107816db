// The room record: the room table's definitions read from the game data
// and the room in play share this type. Its instance lists are linked
// through the instances' roomPrev / roomNext; its layers and their elements
// hang off the layer list (Room_Layer.h).
#pragma once

#include <cstdint>

#include "Platform/HashMap/CHashMap.h"

class CCode;
class CInstance;
struct CPhysicsWorld;
struct CRoomLayer;
struct CRoomLayerElement;

struct CRoomInstanceList {
  CInstance* head = nullptr;  // largest sortedDepth
  CInstance* tail = nullptr;  // smallest
  int32_t count = 0;
};

inline constexpr int ROOM_BACKGROUND_COUNT = 8;
inline constexpr int ROOM_VIEW_COUNT = 8;

struct RoomBackground {
  uint8_t visible;
  uint8_t foreground;
  int32_t index;
  float x, y;
  uint8_t htiled, vtiled;
  float hspeed, vspeed;
  float xscale, yscale;
  int32_t blend;
  float alpha;
};

struct RoomView {
  uint8_t visible;
  float viewX, viewY, viewWidth, viewHeight;
  int32_t portX, portY, portWidth, portHeight;
  float angle;
  int32_t hborder, vborder, hspeed, vspeed;
  int32_t object;
  int32_t surfaceId;
  int32_t camera;
};

// A legacy tile of the room in play.
struct RoomTile {
  float x, y;
  int32_t index;
  int32_t left, top, width, height;
  float depth;
  int32_t id;
  float xscale, yscale;
  int32_t blend;  // 24 bits
  float alpha;
  uint8_t visible;
};

// Size of the instance and tile records of a room's source (ROOM entries).
inline constexpr uint32_t ROOM_RECORD_SIZE = 48;

// The instance or tile records of a room's source, by pointer: into the
// game data image, or into a private block the room owns.
struct CRoomRecordTable {
  int32_t count = 0;
  uint8_t** records = nullptr;
  void* block = nullptr;  // the storage of the pointers (and private records); null when shared
};

// An instance made when the room was entered, with the code its record
// names (null for none), run by the room switch.
struct CRoomCreation {
  int32_t id;
  CCode* creationCode;
  CCode* preCreationCode;
};

// A growing list of ids (capacity doubles, first 1).
struct CRoomIdList {
  int32_t* items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};

struct CRoomLayerList {
  CRoomLayer* first = nullptr;  // lowest depth
  CRoomLayer* last = nullptr;
  int32_t count = 0;
};

struct CRoomDef {
  // The maps are built and the defaults set (Room_Clear).
  CRoomDef();
  // Room_CleanUp.
  ~CRoomDef();
  CRoomDef(const CRoomDef&) = delete;
  CRoomDef& operator=(const CRoomDef&) = delete;

  int32_t lastTile = -1;  // tile count - 1 once tiles are restored from a save
  CRoomDef* self = this;
  char* caption = nullptr;  // owned (memory manager), may be null
  int32_t speed = 30;
  int32_t width = 640;
  int32_t height = 480;
  uint8_t persistent = 0;
  int32_t backgroundColour = 0xC0C0C0;
  uint8_t showBackgroundColour = 1;
  RoomBackground backgrounds[ROOM_BACKGROUND_COUNT] = {};
  uint8_t viewsEnabled = 0;
  uint8_t clearViewBackground = 0;
  uint8_t clearDisplayBuffer = 0;
  RoomView views[ROOM_VIEW_COUNT] = {};
  char* creationCodeName = nullptr;  // owned
  CCode* creationCode = nullptr;     // the code table's entry; shared by copies
  uint8_t physicsEnabled = 0;
  int32_t gravityX = 0, gravityY = 0;
  float pixelsToMetres = 0;
  CRoomInstanceList active;
  CRoomInstanceList deactivated;
  // The instances made when the room was last entered, in record order.
  CRoomCreation* creationList = nullptr;
  int32_t creationCount = 0;
  // The room's ROOM record and the base its offsets count from (the game
  // data image, or the private block); null without one.
  const uint8_t* sourceRecord = nullptr;
  const uint8_t* sourceBase = nullptr;
  uint8_t* privateRecord = nullptr;  // owned when the room has one
  CPhysicsWorld* physicsWorld = nullptr;  // owned; null without physics
  int32_t tileCount = 0;
  int32_t tileCapacity = 0;
  RoomTile* tiles = nullptr;
  CRoomRecordTable instanceRecords;
  CRoomRecordTable tileRecords;
  char* name = nullptr;  // owned
  uint8_t privateData = 0;  // owns private copies of its record and tables (room_duplicate)
  int16_t formatLevel = 0;  // 2 or more: a layer list; 3 or more: a sequence list
  uint32_t layerListOffset = 0;     // file offset of the ROOM layer list, 0 when none
  uint32_t sequenceListOffset = 0;  // file offset of the ROOM sequence list, 0 when none
  CRoomLayerList layers;
  CIntHashMap<CRoomLayer*> layerMap{128};
  CIntHashMap<CRoomLayerElement*> elementMap{8};
  CRoomLayerElement* lastElement = nullptr;  // the last element found by id
  CIntHashMap<CRoomLayerElement*> instanceElementMap{8};
  CRoomIdList sequenceElementIds;
  CRoomIdList effectLayerIds;
};

// The room being run, or null between rooms.
extern CRoomDef* g_CurrentRoom;

// Unlinks the instance from the list (it must be in it).
void Room_UnlinkInstance(CRoomInstanceList* list, CInstance* instance);
// Inserts before the first instance whose sortedDepth is <= the depth
// given (a newcomer goes ahead of equal depths), else at the tail.
void Room_InsertByDepth(CRoomInstanceList* list, CInstance* instance, float depth);
// Appends at the tail.
void Room_AppendInstance(CRoomInstanceList* list, CInstance* instance);
// The n-th instance from the head, or null.
CInstance* Room_InstanceAt(const CRoomInstanceList* list, int32_t n);

// Back to the defaults: the instances of both lists leave play, tiles,
// layers and ids go, and the spatial index is rebuilt from the current room.
void Room_Clear(CRoomDef* room);
// The record's teardown (the destructor): Clean Up events (version-2 data)
// and carried instances taken out, then everything it owns freed.
void Room_CleanUp(CRoomDef* room);
// Each legacy background moves by its speeds (once per step).
void Room_ScrollBackgrounds(CRoomDef* room);
// Orders the legacy tiles by depth, high to low, keeping equal depths in order.
void Room_SortTiles(CRoomDef* room);
void Room_AddEffectLayerId(CRoomDef* room, int32_t layerId);
void Room_RemoveEffectLayerId(CRoomDef* room, int32_t layerId);
void Room_ClearEffectLayerIds(CRoomDef* room);
void Room_AddSequenceElementId(CRoomDef* room, int32_t elementId);
void Room_RemoveSequenceElementId(CRoomDef* room, int32_t elementId);
// Appends a legacy tile (the array grows by 10 when full).
RoomTile* Room_AddTile(CRoomDef* room);
