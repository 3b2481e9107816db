// The ROOM record reader. A record (offsets from its start): name, caption,
// width, height, speed, persistent, colour, show colour, creation code id,
// u16 flags, s16 format level, the offsets of the background, view,
// instance and tile lists, physics (enabled, four unread words, gravity x
// and y, scale), then the layer list (level 2 and up, read by
// Layer_LoadFromRoomChunk) and the sequence list (level 3 and up). A list
// is a count and that many entry offsets; every offset is a file offset.
// The file is outside input: each of them must lie inside the chunk, and
// the instance entries, whose code ids become code-table positions in
// place, can only be written there.
#include "Files/Room/Room_Load.h"

#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Text.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Record.h"
#include "Files/Room/Room_State.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr uint32_t kBackgroundEntrySize = 40;  // ten words
constexpr uint32_t kViewEntrySize = 56;        // fourteen words
constexpr uint32_t kRecordBase = 0x58;         // through the physics scale
constexpr int kPhysicsVersion = 6;

struct CRoomReader {
  uint8_t* image;
  size_t imageSize;
  size_t chunkStart, chunkEnd;
  const char** reason;

  bool Fail(const char* why) const {
    *reason = why;
    return false;
  }
  bool Inside(uint64_t at, uint64_t size) const {
    return at >= chunkStart && at <= chunkEnd && size <= chunkEnd - at;
  }
  int32_t I32(const uint8_t* record, uint32_t at) const { return RoomRecord_I32(record, at); }
  // The entry offsets of the list at that file offset (none for offset 0).
  bool List(uint32_t offset, uint32_t entrySize, std::vector<uint8_t*>* entries, const char* what) const {
    entries->clear();
    if (offset == 0) return true;
    if (!Inside(offset, 4)) return Fail(what);
    CEntryList list;
    if (!list.Open(image + offset, chunkEnd - offset)) return Fail(what);
    for (uint32_t i = 0; i < list.count; ++i) {
      const uint32_t entry = list.At(i);
      if (!Inside(entry, entrySize)) return Fail(what);
      entries->push_back(image + entry);
    }
    return true;
  }
  // An owned copy of the text at the file offset (null for 0).
  bool Text(uint32_t offset, char** out) const {
    *out = nullptr;
    if (offset == 0) return true;
    const char* text = Bytes_TextAt(image, imageSize, offset);
    if (!text) return Fail("a text lies outside the file");
    *out = String_Duplicate(text);
    return true;
  }
};

void ReadSettings(CRoomDef* room, const CRoomReader& r, const uint8_t* rec) {
  room->width = r.I32(rec, 0x08);
  room->height = r.I32(rec, 0x0C);
  room->speed = r.I32(rec, 0x10);
  room->persistent = r.I32(rec, 0x14) != 0;
  room->backgroundColour = r.I32(rec, 0x18);
  room->showBackgroundColour = r.I32(rec, 0x1C) != 0;
  const int32_t code = r.I32(rec, 0x20);
  if (code != -1) {
    room->creationCode = Code_GetEntry(Code_Add(code, 0));
    room->creationCodeName = String_Duplicate("");
  }
  const uint16_t flags = Bytes_ReadU16(rec + 0x24);
  room->viewsEnabled = (flags & 1) != 0;
  room->clearViewBackground = (flags & 2) != 0;
  room->clearDisplayBuffer = (flags & 4) == 0;
}

void ReadPhysics(CRoomDef* room, const CRoomReader& r, const uint8_t* rec) {
  if (g_GeneralInfo.version < kPhysicsVersion) return;
  room->physicsEnabled = r.I32(rec, 0x38) != 0;
  room->gravityX = Room_TruncToInt32(RoomRecord_F32(rec, 0x4C));
  room->gravityY = Room_TruncToInt32(RoomRecord_F32(rec, 0x50));
  room->pixelsToMetres = RoomRecord_F32(rec, 0x54);
  if (!room->physicsEnabled) return;
  const int32_t rate = g_DataVersion2 ? Room_TruncToInt32(g_GeneralInfo.gameSpeed) : room->speed;
  room->physicsWorld = PhysicsWorld_Create(room->pixelsToMetres, rate);
  PhysicsWorld_SetGravity(room->physicsWorld, static_cast<float>(room->gravityX), static_cast<float>(room->gravityY));
}

// Sizes of a stretched background: the room over the background, each
// only for a background size above 0.
void Stretch(const CRoomDef* room, RoomBackground* b) {
  if (!Background_Exists(b->index)) return;
  const CBackground* asset = Background_Get(b->index);
  if (asset->GetWidth() > 0) b->xscale = static_cast<float>(room->width) / static_cast<float>(asset->GetWidth());
  if (asset->GetHeight() > 0) b->yscale = static_cast<float>(room->height) / static_cast<float>(asset->GetHeight());
}

// At most eight backgrounds and eight views: the record has that many slots.
void ReadBackgrounds(CRoomDef* room, const CRoomReader& r, const std::vector<uint8_t*>& entries) {
  for (size_t i = 0; i < entries.size() && i < ROOM_BACKGROUND_COUNT; ++i) {
    const uint8_t* e = entries[i];
    RoomBackground& b = room->backgrounds[i];
    b.visible = r.I32(e, 0) != 0;
    b.foreground = r.I32(e, 4) != 0;
    b.index = r.I32(e, 8);
    b.x = static_cast<float>(r.I32(e, 12));
    b.y = static_cast<float>(r.I32(e, 16));
    b.htiled = r.I32(e, 20) != 0;
    b.vtiled = r.I32(e, 24) != 0;
    b.hspeed = static_cast<float>(r.I32(e, 28));
    b.vspeed = static_cast<float>(r.I32(e, 32));
    b.blend = 0xFFFFFF;
    b.alpha = 1;
    if (r.I32(e, 36) != 0) Stretch(room, &b);
  }
}

void ReadViews(CRoomDef* room, const CRoomReader& r, const std::vector<uint8_t*>& entries) {
  for (size_t i = 0; i < entries.size() && i < ROOM_VIEW_COUNT; ++i) {
    const uint8_t* e = entries[i];
    RoomView& v = room->views[i];
    v.visible = r.I32(e, 0) != 0;
    v.viewX = static_cast<float>(r.I32(e, 4));
    v.viewY = static_cast<float>(r.I32(e, 8));
    v.viewWidth = static_cast<float>(r.I32(e, 12));
    v.viewHeight = static_cast<float>(r.I32(e, 16));
    v.portX = r.I32(e, 20);
    v.portY = r.I32(e, 24);
    v.portWidth = r.I32(e, 28);
    v.portHeight = r.I32(e, 32);
    v.angle = 0;
    v.hborder = r.I32(e, 36);
    v.vborder = r.I32(e, 40);
    v.hspeed = r.I32(e, 44);
    v.vspeed = r.I32(e, 48);
    v.object = r.I32(e, 52);
    if (g_DataVersion2) v.camera = Camera_GetId(CameraManager_CreateFromRoomView(e));
  }
}

// Each entry's code ids become code-table positions, in the entry itself.
void ReadInstances(CRoomDef* room, const std::vector<uint8_t*>& entries) {
  room->instanceRecords = Room_NewRecordTable(static_cast<int32_t>(entries.size()), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = entries[i];
    RoomRecord_PutI32(e, ROOM_INST_CODE, Code_Add(RoomRecord_I32(e, ROOM_INST_CODE), 0));
    RoomRecord_PutI32(e, ROOM_INST_PRE_CODE, Code_Add(RoomRecord_I32(e, ROOM_INST_PRE_CODE), 0));
    room->instanceRecords.records[i] = e;
  }
}

void ReadTiles(CRoomDef* room, const std::vector<uint8_t*>& entries) {
  room->tileRecords = Room_NewRecordTable(static_cast<int32_t>(entries.size()), false);
  for (size_t i = 0; i < entries.size(); ++i) room->tileRecords.records[i] = entries[i];
}

}  // namespace

bool Room_LoadFromChunk(CRoomDef* room, uint8_t* image, size_t imageSize, size_t chunkStart, size_t chunkEnd,
                        uint32_t recordOffset, const char** reason) {
  const CRoomReader r{image, imageSize, chunkStart, chunkEnd, reason};
  Room_Clear(room);
  if (!r.Inside(recordOffset, 0x28)) return r.Fail("the room record lies outside its chunk");
  const uint8_t* rec = image + recordOffset;
  const int16_t level = static_cast<int16_t>(Bytes_ReadU16(rec + 0x26));
  const uint32_t size = level >= 3 ? kRecordBase + 8 : level >= 2 ? kRecordBase + 4 : kRecordBase;
  if (!r.Inside(recordOffset, size)) return r.Fail("the room record lies outside its chunk");
  room->sourceRecord = rec;
  room->sourceBase = image;
  room->formatLevel = level;
  if (!r.Text(Bytes_ReadU32(rec + 0x00), &room->name) || !r.Text(Bytes_ReadU32(rec + 0x04), &room->caption))
    return false;
  std::vector<uint8_t*> backgrounds, views, instances, tiles;
  if (!r.List(Bytes_ReadU32(rec + 0x28), kBackgroundEntrySize, &backgrounds, "the background list runs outside the chunk") ||
      !r.List(Bytes_ReadU32(rec + 0x2C), kViewEntrySize, &views, "the view list runs outside the chunk") ||
      !r.List(Bytes_ReadU32(rec + 0x30), ROOM_RECORD_SIZE, &instances, "the instance list runs outside the chunk") ||
      !r.List(Bytes_ReadU32(rec + 0x34), ROOM_RECORD_SIZE, &tiles, "the tile list runs outside the chunk"))
    return false;
  ReadSettings(room, r, rec);
  ReadPhysics(room, r, rec);
  ReadBackgrounds(room, r, backgrounds);
  ReadViews(room, r, views);
  ReadInstances(room, instances);
  ReadTiles(room, tiles);
  if (level >= 2) room->layerListOffset = Bytes_ReadU32(rec + 0x58);
  if (level >= 3) room->sequenceListOffset = Bytes_ReadU32(rec + 0x5C);
  if (level >= 2) {
    const CRoomChunkView chunk{image, imageSize, chunkStart, chunkEnd};
    if (!Layer_LoadFromRoomChunk(room, chunk, room->layerListOffset, reason)) return false;
  }
  // A plain list of sequences gets a layer of its own.
  if (!Room_CreateSequenceLayer(room, image, imageSize, room->sequenceListOffset))
    return r.Fail("the room's sequence list does not lie inside the file");
  return true;
}
