// The current room as the built-in variables see it: its size, caption,
// speed, colour, the eight legacy backgrounds and the eight views. First
// form: the room switch fills it in; nothing here loads or runs rooms.
#pragma once

#include <cstdint>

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
  int32_t width;
  int32_t height;
  char* caption;  // owned (memory manager), may be null
  int32_t speed;
  uint8_t persistent;
  int32_t backgroundColour;
  uint8_t showBackgroundColour;
  uint8_t viewsEnabled;
  // The active instance list's count and its ids in list order (kept by
  // the instance module while the list changes).
  int32_t activeInstanceCount;
  const int32_t* activeInstanceIds;
  RoomBackground backgrounds[ROOM_BACKGROUND_COUNT];
  RoomView views[ROOM_VIEW_COUNT];
};

// The room being run, or null between rooms.
extern CRoomDef* g_CurrentRoom;
void Common_SetCurrentRoom(CRoomDef* room);

// The index of the room being run (-1 before the first).
extern int32_t g_RoomIndex;
// The first and last room of the room order (-1 without rooms).
int32_t Room_GetFirstInOrder();
int32_t Room_GetLastInOrder();
void Room_SetOrder(int32_t first, int32_t last);

// Queues the change to a room. First form: records the request, which the
// room switch takes with Room_TakeGotoRequest.
void Command_RoomGoto(int32_t room, int32_t transitionKind);
// The last queued room (-1 when none), clearing the request.
int32_t Room_TakeGotoRequest();

// Replaces the slot's owned text with a copy trimmed of bytes <= 32 at both
// ends (the empty text for an all-blank one); null empties the slot.
void String_SetTrimmed(char** slot, const char* text);

// The background table: Background_Get gives the asset or null.
class CBackground;
bool Background_Exists(int32_t index);
CBackground* Background_Get(int32_t index);
// Fills the table (the loader; not owned here). Null empties it.
void Background_SetTable(CBackground** backgrounds, int32_t count);
