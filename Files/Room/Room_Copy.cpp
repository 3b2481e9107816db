// The copy of a room definition into another room (the room in play,
// room_duplicate and room_assign), with the instances and legacy tiles made
// from the definition's records, and the records themselves: private
// copies, room_instance_add and the empty record of room_add.
#include <cstring>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Text.h"
#include "Files/Event/Event_State.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_Record.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Pointers and records share one block, pointers first, so a single free of block releases both.
// With 8-byte pointers, count 3 with records takes 24 + 144 = 168 bytes, and records[1] starts at
// byte 72. Without records the caller must fill in the pointers; a count of zero or less allocates
// nothing.
CRoomRecordTable Room_NewRecordTable(int32_t count, bool withRecords) {
  CRoomRecordTable table;
  table.count = count;
  if (count <= 0) return table;
  const size_t pointers = sizeof(uint8_t*) * size_t(count);
  const size_t records = withRecords ? size_t(ROOM_RECORD_SIZE) * size_t(count) : 0;
  table.block = QZ_ALLOC(pointers + records);
  table.records = static_cast<uint8_t**>(table.block);
  if (withRecords) {
    uint8_t* at = static_cast<uint8_t*>(table.block) + pointers;
    for (int32_t i = 0; i < count; ++i) table.records[i] = at + size_t(ROOM_RECORD_SIZE) * size_t(i);
  }
  return table;
}

namespace {

// The extra slots come after the copied records and are left for the caller to fill.
CRoomRecordTable PrivateCopy(const CRoomRecordTable& source, int32_t extra) {
  CRoomRecordTable copy = Room_NewRecordTable(source.count + extra, true);
  for (int32_t i = 0; i < source.count; ++i) std::memcpy(copy.records[i], source.records[i], ROOM_RECORD_SIZE);
  return copy;
}

// Leaves block null, which marks the pointers as not owned. The view lasts only as long as the
// source's table, so a table that is replaced must first be swapped in the rooms that view it.
CRoomRecordTable SharedView(const CRoomRecordTable& source) {
  CRoomRecordTable view;
  view.count = source.count;
  view.records = source.records;
  return view;
}

// The two list offsets point at neighbouring 4-byte fields inside this same record, so they only
// resolve when the record is also its own base, as SetPrivateRecord arranges.
uint8_t* NewPrivateRecord(int32_t speed) {
  auto* record = static_cast<uint8_t*>(QZ_ALLOC(ROOM_PRIVATE_RECORD_SIZE));
  RoomRecord_PutU32(record, ROOM_REC_INSTANCES, ROOM_PRIVATE_RECORD_FIELDS);
  RoomRecord_PutU32(record, ROOM_REC_TILES, ROOM_PRIVATE_RECORD_FIELDS + 4);
  RoomRecord_PutI32(record, ROOM_REC_SPEED, speed);
  return record;
}

// Takes ownership of the record and frees the one before it; nothing may keep a pointer into the
// old record across this call.
void SetPrivateRecord(CRoomDef* room, uint8_t* record) {
  QZ_FREE(room->privateRecord);
  room->privateRecord = record;
  room->sourceRecord = room->sourceBase = record;
}

// The old string is freed before the new one is read, so text must not be the slot's own string.
void ReplaceText(char** slot, const char* text) {
  QZ_FREE(*slot);
  *slot = String_Duplicate(text);
}

void CopySettings(CRoomDef* d, const CRoomDef* s) {
  ReplaceText(&d->caption, s->caption);
  d->width = s->width;
  d->height = s->height;
  d->speed = s->speed;
  d->persistent = s->persistent;
  d->backgroundColour = s->backgroundColour;
  d->showBackgroundColour = s->showBackgroundColour;
  ReplaceText(&d->creationCodeName, s->creationCodeName);
  d->creationCode = s->creationCode;
  d->physicsEnabled = s->physicsEnabled;
  d->gravityX = s->gravityX;
  d->gravityY = s->gravityY;
  d->pixelsToMetres = s->pixelsToMetres;
  for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i) d->backgrounds[i] = s->backgrounds[i];
  d->viewsEnabled = s->viewsEnabled;
  d->clearViewBackground = s->clearViewBackground;
  d->clearDisplayBuffer = s->clearDisplayBuffer;
  // Views are copied field by field: angle and surfaceId keep the values the destination already
  // has.
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
    const RoomView& from = s->views[i];
    RoomView& to = d->views[i];
    to.visible = from.visible;
    to.viewX = from.viewX, to.viewY = from.viewY, to.viewWidth = from.viewWidth, to.viewHeight = from.viewHeight;
    to.portX = from.portX, to.portY = from.portY, to.portWidth = from.portWidth, to.portHeight = from.portHeight;
    to.hborder = from.hborder, to.vborder = from.vborder, to.hspeed = from.hspeed, to.vspeed = from.vspeed;
    to.object = from.object;
    if (g_DataVersion2) {
      // The camera is duplicated rather than shared, so changing it in one room leaves the other's
      // view alone; -1 stands for no camera.
      CViewCamera* camera = from.camera != -1 ? CameraManager_Duplicate(from.camera) : nullptr;
      to.camera = camera ? Camera_GetId(camera) : -1;
    }
  }
}

void AppendCreation(CRoomDef* room, int32_t capacity, const CRoomCreation& entry) {
  // The bound also covers a null list, since its capacity is then zero or less.
  if (room->creationCount < capacity) room->creationList[room->creationCount++] = entry;
}

// One instance of the room's records, as the room is entered.
void CreateFromRecord(CRoomDef* room, const uint8_t* r, int32_t capacity) {
  const int32_t objectIndex = RoomRecord_I32(r, ROOM_INST_OBJECT);
  const int32_t id = RoomRecord_I32(r, ROOM_INST_ID);
  // A skipped record adds no creation entry either, so creationCount can end below the number of
  // records.
  if (objectIndex < 0 || Run_IsCarriedInstanceId(id)) return;
  const float x = static_cast<float>(RoomRecord_I32(r, ROOM_INST_X));
  const float y = static_cast<float>(RoomRecord_I32(r, ROOM_INST_Y));
  auto* instance = new CInstance(x, y, id, objectIndex, true);
  CRoomCreation creation{id, Code_GetEntry(RoomRecord_I32(r, ROOM_INST_CODE)),
                         Code_GetEntry(RoomRecord_I32(r, ROOM_INST_PRE_CODE))};
  const float xscale = RoomRecord_F32(r, ROOM_INST_XSCALE), yscale = RoomRecord_F32(r, ROOM_INST_YSCALE);
  instance->SetImageXScale(xscale);
  instance->SetImageYScale(yscale);
  instance->image_speed = RoomRecord_F32(r, ROOM_INST_IMAGE_SPEED);
  const float index = static_cast<float>(RoomRecord_I32(r, ROOM_INST_IMAGE_INDEX));
  instance->image_index = instance->seqHeadPos = instance->seqHeadPrev = index;
  // The top byte is alpha, the low 24 bits the blend colour: 0x80FF0000 gives blend 0xFF0000 and
  // alpha 128 / 255, about 0.5.
  const uint32_t colour = RoomRecord_U32(r, ROOM_INST_COLOUR);
  instance->image_blend = colour & 0xFFFFFF;
  instance->image_alpha = static_cast<float>(colour >> 24) / 255.0f;
  instance->SetImageAngle(RoomRecord_F32(r, ROOM_INST_ANGLE));
  instance->UpdateDefaultTransformFlag();
  g_CurrentEventObject = instance->object_index;
  instance->CreatePhysicsObject(room);
  // The layer is looked up by instance id in the room's own layers, so these must be copied before
  // any instance is made.
  CRoomLayer* layer = Layer_GetById(room, Layer_GetInstanceLayerId(room, id));
  Layer_AddInstanceElement(room, layer, instance);
  GC_AddRoot(instance);
  Room_InsertByDepth(room, instance);
  Room_AddToIdTable(instance);
  RTree_InsertInstance(instance);
  AppendCreation(room, capacity, creation);
}

void BuildTiles(CRoomDef* room, const CRoomRecordTable& records) {
  // Only the count is reset; Room_AddTile then fills the existing array from its start.
  room->tileCount = 0;
  for (int32_t i = 0; i < records.count; ++i) {
    RoomRecord_ReadTile(records.records[i], Room_AddTile(room), &RoomTile::index);
  }
}

// Copies the tiles as they stand in the source room, with changes made in play, where BuildTiles
// reads them afresh from the records.
void CopyTiles(CRoomDef* d, const CRoomDef* s) {
  d->tileCount = 0;
  for (int32_t i = 0; i < s->tileCount; ++i) *Room_AddTile(d) = s->tiles[i];
}

// A copy of an instance in play, keeping its id; its layer element and its
// place in the spatial index are the source's, not the copy's.
CInstance* CopyInstance(CInstance* source) {
  auto* copy = new CInstance(source->x, source->y, source->id, source->object_index, false);
  copy->CopyFrom(source, true);
  copy->flags &= ~(INSTANCE_IN_TREE | INSTANCE_ON_LAYER);
  GC_AddRoot(copy);
  return copy;
}

void CopyInstances(CRoomDef* d, const CRoomDef* s) {
  // Walks from the tail because an insertion goes ahead of equal depths. With A before B at the
  // same depth, B goes in first and A lands in front of it, which keeps the order; a walk from the
  // head would reverse it.
  for (CInstance* at = s->active.tail; at; at = at->roomPrev) {
    CInstance* copy = CopyInstance(at);
    copy->flags &= ~INSTANCE_IN_DEACTIVATED_LIST;
    Room_InsertByDepth(d, copy);
    // Source and copy now share an id in the table, which is why removal there matches the
    // instance and not just the id.
    Room_AddToIdTable(copy);
  }
  // This list is appended to, not sorted, so a walk from the head keeps its order.
  for (CInstance* at = s->deactivated.head; at; at = at->roomNext) {
    CInstance* copy = CopyInstance(at);
    copy->flags |= INSTANCE_IN_DEACTIVATED_LIST;
    Room_AppendInstance(&d->deactivated, copy);
    Room_AddToIdTable(copy);
  }
}

}  // namespace

// Works for owned and shared tables alike: a shared one has a null block, so the records it points
// at stay untouched.
void Room_FreeRecordTable(CRoomRecordTable* table) {
  QZ_FREE(table->block);
  *table = CRoomRecordTable{};
}

void Room_InitEmpty(CRoomDef* room) {
  SetPrivateRecord(room, NewPrivateRecord(30));
  Room_FreeRecordTable(&room->instanceRecords);
  Room_FreeRecordTable(&room->tileRecords);
}

// Only the definition grows here. The instance itself is made when a room is next entered from
// these records, under the id returned.
int32_t Room_AddInstanceEntry(CRoomDef* room, double x, double y, int32_t objectIndex) {
  const int32_t id = Room_NextInstanceId();
  // The whole table is copied to gain one slot: 3 records become 4, and the new one is index 3.
  // This also moves records that lay in the game data image into memory the room owns.
  CRoomRecordTable grown = PrivateCopy(room->instanceRecords, 1);
  uint8_t* r = grown.records[grown.count - 1];
  RoomRecord_PutI32(r, ROOM_INST_X, Room_TruncToInt32(x));
  RoomRecord_PutI32(r, ROOM_INST_Y, Room_TruncToInt32(y));
  RoomRecord_PutI32(r, ROOM_INST_OBJECT, objectIndex);
  RoomRecord_PutI32(r, ROOM_INST_ID, id);
  RoomRecord_PutF32(r, ROOM_INST_XSCALE, 1.0f);
  RoomRecord_PutF32(r, ROOM_INST_YSCALE, 1.0f);
  RoomRecord_PutF32(r, ROOM_INST_IMAGE_SPEED, 1.0f);
  // All bits set reads back as blend 0xFFFFFF with alpha 1.
  RoomRecord_PutU32(r, ROOM_INST_COLOUR, 0xFFFFFFFFu);
  // Rooms in play copied from this definition share its table: they follow.
  Room_ReplaceSharedRecords(room->instanceRecords.records, grown);
  // Freed only after the sharing rooms have been switched over, as they point into this block
  // until then. The room then takes over the grown block.
  Room_FreeRecordTable(&room->instanceRecords);
  room->instanceRecords = grown;
  return id;
}

// With createInstances the room is populated from its records, as on entry; without it, legacy
// tiles in play are copied instead, unless the room owns private data. Instances already in the
// source's lists are copied in both cases. A null source does no more than the optional clear.
void Room_CopyFrom(CRoomDef* d, const CRoomDef* s, bool clearFirst, bool createInstances) {
  if (clearFirst) Room_Clear(d);
  if (!s) return;
  CopySettings(d, s);
  // Done before instances are made, because CreatePhysicsObject is given this room. A source
  // without a world leaves the destination's in place.
  if (s->physicsWorld) {
    PhysicsWorld_Destroy(d->physicsWorld);
    d->physicsWorld = PhysicsWorld_CreateCopy(s->physicsWorld);
  }
  Layer_CopyRoomLayers(d, s);
  Room_FreeRecordTable(&d->instanceRecords);
  Room_FreeRecordTable(&d->tileRecords);
  // A room with private data gets its own record and tables, so later edits don't reach the
  // source; other rooms only point at the source's.
  if (d->privateData) {
    SetPrivateRecord(d, NewPrivateRecord(s->speed));
    d->instanceRecords = PrivateCopy(s->instanceRecords, 0);
    d->tileRecords = PrivateCopy(s->tileRecords, 0);
  } else {
    d->sourceRecord = s->sourceRecord;
    d->sourceBase = s->sourceBase;
    d->instanceRecords = SharedView(s->instanceRecords);
    d->tileRecords = SharedView(s->tileRecords);
  }
  if (createInstances && d->sourceRecord) {
    Room_FreeCreationList(d);
    // One slot per record is the upper limit, so the list never has to grow during the loop.
    const int32_t capacity = d->instanceRecords.count;
    if (capacity > 0)
      d->creationList = static_cast<CRoomCreation*>(QZ_ALLOC(sizeof(CRoomCreation) * size_t(capacity)));
    for (int32_t i = 0; i < d->instanceRecords.count; ++i) CreateFromRecord(d, d->instanceRecords.records[i], capacity);
    if (d->tileRecords.count > 0) BuildTiles(d, d->tileRecords);
  } else if (!createInstances && !d->privateData) {
    CopyTiles(d, s);
  }
  CopyInstances(d, s);
}
