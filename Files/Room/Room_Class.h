// The room record: the room table's definitions read from the game data
// and the room in play share this type. Its instance lists are linked
// through the instances' roomPrev / roomNext.
#pragma once

#include <cstdint>

class CInstance;
struct CPhysicsWorld;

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

struct CRoomDef {
  CRoomInstanceList active;
  CRoomInstanceList deactivated;
  int32_t width = 0;
  int32_t height = 0;
  char* caption = nullptr;  // owned (memory manager), may be null
  int32_t speed = 0;
  uint8_t persistent = 0;
  int32_t backgroundColour = 0;
  uint8_t showBackgroundColour = 0;
  uint8_t viewsEnabled = 0;
  // The active instance list's count and its ids in list order (kept by
  // the instance module while the list changes).
  int32_t activeInstanceCount = 0;
  const int32_t* activeInstanceIds = nullptr;
  RoomBackground backgrounds[ROOM_BACKGROUND_COUNT] = {};
  RoomView views[ROOM_VIEW_COUNT] = {};
  CPhysicsWorld* physicsWorld = nullptr;  // not owned; null without physics
};

// The room being run, or null between rooms.
extern CRoomDef* g_CurrentRoom;

// Unlinks the instance from the list (it must be in it).
void Room_UnlinkInstance(CRoomInstanceList* list, CInstance* instance);
// Inserts before the first instance whose sortedDepth is <= the depth
// given (a newcomer goes ahead of equal depths), else at the tail.
void Room_InsertByDepth(CRoomInstanceList* list, CInstance* instance, float depth);
