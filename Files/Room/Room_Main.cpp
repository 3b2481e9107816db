// The room table, its names and the room order.
#include "Files/Room/Room_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Text.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_DrawSwitches.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Load.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// A slot may be null: the index then has no room, but still counts in Room_Count.
std::vector<CRoomDef*> s_rooms;
std::vector<char*> s_names;  // owned, in step with the rooms
std::vector<int32_t> s_order;
// Definitions replaced by room_assign: rooms in play copied from them may
// still share their records, so they go with the table.
std::vector<CRoomDef*> s_retired;

// Leaves the room order alone; callers that want it gone clear it themselves. A retired definition
// is no longer in s_rooms, so none is deleted twice.
void FreeTable() {
  for (CRoomDef*& room : s_rooms) {
    delete room;
    room = nullptr;
  }
  for (CRoomDef*& room : s_retired) delete room;
  for (char* name : s_names) QZ_FREE(name);
  s_rooms.clear();
  s_retired.clear();
  s_names.clear();
}

// The table keeps its own copy of the name, apart from the definition's, and FreeTable frees it.
int32_t Append(CRoomDef* room, const char* name) {
  s_rooms.push_back(room);
  s_names.push_back(String_Duplicate(name));
  return static_cast<int32_t>(s_rooms.size()) - 1;
}

// "__newroom<index>" for the index a new room takes.
void NewRoomName(char (&name)[128], size_t index) {
  std::snprintf(name, sizeof name, "__newroom%d", static_cast<int>(index));
}

CRoomDef* NewNamedRoom(const char* name) {
  auto* room = new CRoomDef();
  room->name = String_Duplicate(name);
  return room;
}

// Matches by the address of the records, not their content. A table with a block of its own is
// left alone, and the one changed receives no block, so it stays a view.
void ReplaceIn(CRoomDef* room, uint8_t** records, const CRoomRecordTable& replacement) {
  if (!room || room->instanceRecords.records != records || room->instanceRecords.block) return;
  room->instanceRecords.count = replacement.count;
  room->instanceRecords.records = replacement.records;
}

}  // namespace

// The payload must point into the image, because the entry offsets count from the image's start.
// The old table goes first, so a refused chunk leaves no rooms at all.
bool Room_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  FreeTable();
  const uint32_t chunkLength = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, chunkLength, "the room table runs past its chunk")) return false;
  const auto start = reinterpret_cast<uintptr_t>(payload), base = reinterpret_cast<uintptr_t>(image);
  // The start is checked before the length, so the subtraction cannot wrap. With an image of 1000
  // bytes and a payload at 900, a chunk of 200 is refused, as only 100 bytes remain.
  if (!image || start < base || start - base > imageSize || chunkLength > imageSize - (start - base))
    return GameFile_Refused("the room chunk lies outside the file");
  const size_t chunkStart = start - base, chunkEnd = chunkStart + chunkLength;
  s_rooms.reserve(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t offset = list.At(i);
    // Both tables take an empty slot to keep later indices right: offsets 400, 0, 800 give rooms 0
    // and 2.
    if (offset == 0) {
      s_rooms.push_back(nullptr);
      s_names.push_back(nullptr);
      continue;
    }
    auto* room = new CRoomDef();
    const char* reason = nullptr;
    if (!Room_LoadFromChunk(room, image, imageSize, chunkStart, chunkEnd, offset, &reason)) {
      // This room is not in the table yet, so FreeTable would miss it.
      delete room;
      FreeTable();
      return GameFile_Refused("room %u: %s", i, reason);
    }
    Append(room, room->name);
  }
  CameraManager_SearchFromCached();
  return true;
}

bool Room_LoadOrder(const CGeneralInfo& info) {
  s_order.clear();
  s_order.shrink_to_fit();
  for (uint32_t i = 0; i < info.roomCount; ++i) s_order.push_back(GeneralInfo_GetRoom(info, i));
  return true;
}

// Null means either an index out of range or an empty slot. After Room_Assign the same index gives
// a different definition.
CRoomDef* Room_Get(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s_rooms.size() ? s_rooms[static_cast<size_t>(index)] : nullptr;
}

bool Room_Exists(int32_t index) { return Room_Get(index) != nullptr; }

int32_t Room_Count() { return static_cast<int32_t>(s_rooms.size()); }

const char* Room_GetName(int32_t index) {
  if (!Room_Exists(index)) return "<undefined>";
  const char* name = s_names[static_cast<size_t>(index)];
  return name ? name : "<undefined>";
}

int32_t Room_Find(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < s_rooms.size(); ++i)
    if (s_rooms[i] && s_names[i] && std::strcmp(s_names[i], name) == 0) return static_cast<int32_t>(i);
  return -1;
}

int32_t Room_GetFirstInOrder() { return s_order.empty() ? -1 : s_order.front(); }
int32_t Room_GetLastInOrder() { return s_order.empty() ? -1 : s_order.back(); }

int32_t Room_GetNext(int32_t room) {
  // Written as i + 1 because size() - 1 would wrap on an empty order. In the order 4, 2, 4 the
  // room after 4 is 2: the first occurrence with a follower decides.
  for (size_t i = 0; i + 1 < s_order.size(); ++i)
    if (s_order[i] == room) return s_order[i + 1];
  return -1;
}

int32_t Room_GetPrevious(int32_t room) {
  for (size_t i = 1; i < s_order.size(); ++i)
    if (s_order[i] == room) return s_order[i - 1];
  return -1;
}

void Room_SetOrder(const int32_t* rooms, int32_t count) {
  // A null array or a count of 0 or less gives an empty range, which empties the order.
  s_order.assign(rooms, rooms + (rooms && count > 0 ? count : 0));
}

// The name is built before the append, so its number equals the index returned: with five slots
// taken, "__newroom5" at index 5.
int32_t Room_Add() {
  char name[128];
  NewRoomName(name, s_rooms.size());
  CRoomDef* room = NewNamedRoom(name);
  Room_InitEmpty(room);
  return Append(room, name);
}

int32_t Room_Duplicate(int32_t index) {
  const CRoomDef* source = Room_Get(index);
  if (!source) return -1;
  char name[128];
  NewRoomName(name, s_rooms.size());
  CRoomDef* room = NewNamedRoom(name);
  room->privateData = 1;
  Room_CopyFrom(room, source, false, false);
  return Append(room, name);
}

// The new definition makes its instances when it is entered, like every
// definition: instances made into a definition would live outside any room.
bool Room_Assign(int32_t index, int32_t sourceIndex) {
  // Assigning a room to itself works, since the target is only read until its copy is complete.
  // The index keeps its name: s_names is untouched and the new definition takes the target's.
  CRoomDef* target = Room_Get(index);
  const CRoomDef* source = Room_Get(sourceIndex);
  if (!target || !source) return false;
  auto* room = new CRoomDef();
  room->name = String_Duplicate(target->name);
  Room_CopyFrom(room, source, false, false);
  s_retired.push_back(target);
  s_rooms[static_cast<size_t>(index)] = room;
  return true;
}

void Room_InitGlobals() {
  FreeTable();
  s_order.clear();
  s_order.shrink_to_fit();
  Room_SetGUIPass(false);
}

// Rooms in use go before the table, since they may still share records with its definitions. The
// current room is cleared before those definitions are deleted.
void Room_FreeAll() {
  g_CursorImage = 0;
  Run_DeleteRoomsInUse();
  Common_SetCurrentRoom(nullptr);
  FreeTable();
  s_order.clear();
  s_order.shrink_to_fit();
}

void Room_ReplaceSharedRecords(uint8_t** records, const CRoomRecordTable& replacement) {
  // Without this, a null would match every table that has no records and no block, and give those
  // rooms the replacement's instances.
  if (!records) return;
  for (CRoomDef* room : s_rooms) ReplaceIn(room, records, replacement);
  for (CRoomDef* room : s_retired) ReplaceIn(room, records, replacement);
  for (int32_t i = 0; i < Run_GetRoomInUseCount(); ++i) ReplaceIn(Run_GetRoomInUse(i), records, replacement);
  // If the current room was already reached above, its records no longer match and this call
  // leaves it as it is.
  ReplaceIn(g_CurrentRoom, records, replacement);
}
