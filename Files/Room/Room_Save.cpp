/*
 * Writes a room to a buffer and reads it back. The fields carry no names, so each Write function
 * and its Read counterpart must go through the same fields in the same order; a change to one
 * alone shifts everything after it. Room_Serialise and Room_Deserialise run the same sections:
 * settings, tiles, layers, active instances, deactivated instances. A field that fails to read is
 * noted in the reader's ok, which is tested per section or entry rather than after each field, and
 * the first section that fails ends the load.
 */
#include "Files/Room/Room_Save.h"

#include <string>

#include "Files/Buffer/Buffer_Record.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The least bytes a saved tile, layer and instance take.
constexpr int64_t kRoomTileBytes = 56, kLayerBytes = 64, kInstanceBytes = 64;

// Flags are stored as whole 32-bit fields; ReadBackground takes any nonzero value as true.
void WriteBackground(IBuffer* b, const RoomBackground& g) {
  Buffer_PutS32(b, g.visible);
  Buffer_PutS32(b, g.foreground);
  Buffer_PutS32(b, g.index);
  Buffer_PutF32(b, g.x);
  Buffer_PutF32(b, g.y);
  Buffer_PutS32(b, g.htiled);
  Buffer_PutS32(b, g.vtiled);
  Buffer_PutF32(b, g.hspeed);
  Buffer_PutF32(b, g.vspeed);
  Buffer_PutF32(b, g.xscale);
  Buffer_PutF32(b, g.yscale);
  Buffer_PutS32(b, g.blend);
  Buffer_PutF32(b, g.alpha);
}

void WriteView(IBuffer* b, const RoomView& v) {
  Buffer_PutS32(b, v.visible);
  // The view rectangle is saved in whole units, so a fraction is lost: 100.5 is written as 100 and
  // ReadView gives 100.0.
  for (float f : {v.viewX, v.viewY, v.viewWidth, v.viewHeight}) Buffer_PutS32(b, Room_TruncToInt32(f));
  for (int32_t i : {v.portX, v.portY, v.portWidth, v.portHeight}) Buffer_PutS32(b, i);
  Buffer_PutF32(b, v.angle);
  for (int32_t i : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surfaceId, v.camera}) Buffer_PutS32(b, i);
}

// Fourteen fields of four bytes each make the 56 of kRoomTileBytes, which has to change with them.
void WriteTile(IBuffer* b, const RoomTile& t) {
  Buffer_PutF32(b, t.x);
  Buffer_PutF32(b, t.y);
  for (int32_t i : {t.index, t.left, t.top, t.width, t.height}) Buffer_PutS32(b, i);
  Buffer_PutF32(b, t.depth);
  Buffer_PutS32(b, t.id);
  Buffer_PutF32(b, t.xscale);
  Buffer_PutF32(b, t.yscale);
  Buffer_PutS32(b, t.blend);
  Buffer_PutF32(b, t.alpha);
  Buffer_PutS32(b, t.visible);
}

// The record reader, with texts into owned slots (the null text's mark gives null).
struct CRoomSaveReader : CBufferRecordReader {
  // A failed read leaves the slot's old text in place; after a good one the old text is freed and
  // the slot owns a copy.
  void Text(char** slot) {
    std::string text;
    bool present = false;
    // Qualified because this Text hides the base's.
    if (!CBufferRecordReader::Text(&text, &present)) return;
    QZ_FREE(*slot);
    *slot = present ? String_Duplicate(text.c_str()) : nullptr;
  }
};

void ReadBackground(CRoomSaveReader& r, RoomBackground* g) {
  g->visible = r.S32() != 0;
  g->foreground = r.S32() != 0;
  g->index = r.S32();
  g->x = r.F32();
  g->y = r.F32();
  g->htiled = r.S32() != 0;
  g->vtiled = r.S32() != 0;
  g->hspeed = r.F32();
  g->vspeed = r.F32();
  g->xscale = r.F32();
  g->yscale = r.F32();
  g->blend = r.S32();
  g->alpha = r.F32();
}

void ReadView(CRoomSaveReader& r, RoomView* v) {
  v->visible = r.S32() != 0;
  for (float* f : {&v->viewX, &v->viewY, &v->viewWidth, &v->viewHeight}) *f = static_cast<float>(r.S32());
  for (int32_t* i : {&v->portX, &v->portY, &v->portWidth, &v->portHeight}) *i = r.S32();
  v->angle = r.F32();
  for (int32_t* i : {&v->hborder, &v->vborder, &v->hspeed, &v->vspeed, &v->object, &v->surfaceId, &v->camera})
    *i = r.S32();
}

void ReadTile(CRoomSaveReader& r, RoomTile* t) {
  t->x = r.F32();
  t->y = r.F32();
  for (int32_t* i : {&t->index, &t->left, &t->top, &t->width, &t->height}) *i = r.S32();
  t->depth = r.F32();
  t->id = r.S32();
  t->xscale = r.F32();
  t->yscale = r.F32();
  t->blend = r.S32();
  t->alpha = r.F32();
  t->visible = r.S32() != 0;
}

bool ReadSettings(CRoomSaveReader& r, CRoomDef* room) {
  r.Text(&room->caption);
  room->width = r.S32();
  room->height = r.S32();
  room->speed = r.S32();
  room->persistent = r.S32() != 0;
  room->backgroundColour = static_cast<int32_t>(r.U32());
  room->showBackgroundColour = r.S32() != 0;
  r.Text(&room->creationCodeName);
  // No count is stored for backgrounds or views, so the lengths of these arrays are part of the
  // format.
  for (RoomBackground& g : room->backgrounds) ReadBackground(r, &g);
  room->viewsEnabled = r.S32() != 0;
  for (RoomView& v : room->views) ReadView(r, &v);
  return r.ok;
}

bool ReadTiles(CRoomSaveReader& r, CRoomDef* room) {
  int32_t count = 0;
  if (!r.Count(kRoomTileBytes, &count)) return false;
  // Starts over, so that the tiles read replace those the room had.
  room->tileCount = 0;
  for (int32_t i = 0; i < count && r.ok; ++i) ReadTile(r, Room_AddTile(room));
  // The index of the last tile: 2 for three tiles, -1 for none.
  room->lastTile = count - 1;
  return r.ok;
}

// A blank instance filled from its record; one that does not read is
// left to the collector, in no list.
CInstance* ReadInstance(IBuffer* b, bool joinLists) {
  auto* instance = new CInstance(0, 0, 0, -1, false);
  if (instance->LoadFromBuffer(b, joinLists)) return instance;
  instance->UnlinkFromLists();
  return nullptr;
}

void Enter(CRoomDef* room, CInstance* instance, bool addToTables) {
  if (!addToTables) return;
  Room_AddToIdTable(instance);
  Layer_PlaceInstance(room, instance);
}

bool ReadInstances(CRoomSaveReader& r, CRoomDef* room, bool addToTables) {
  int32_t count = 0;
  if (!r.Count(kInstanceBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = ReadInstance(r.b, addToTables);
    if (!instance) {
      // The instance reads from the buffer itself, so its failure has to be copied into ok.
      r.ok = false;
      return false;
    }
    // Rooted only after a full load, so that a failed instance can still be collected.
    GC_AddRoot(instance);
    Room_InsertByDepth(room, instance);
    Enter(room, instance, addToTables);
  }
  if (!r.Count(kInstanceBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = ReadInstance(r.b, addToTables);
    if (!instance) {
      r.ok = false;
      return false;
    }
    GC_AddRoot(instance);
    instance->flags |= INSTANCE_IN_DEACTIVATED_LIST;
    Room_AppendInstance(&room->deactivated, instance);
    Enter(room, instance, addToTables);
  }
  return true;
}

}  // namespace

void Room_Serialise(CRoomDef* room, IBuffer* b) {
  if (room->physicsWorld) RuntimeError_Show("ERROR: game_save unavailable for rooms using physics");
  b->WriteString(room->caption);
  Buffer_PutS32(b, room->width);
  Buffer_PutS32(b, room->height);
  Buffer_PutS32(b, room->speed);
  Buffer_PutS32(b, room->persistent);
  Buffer_PutU32(b, static_cast<uint32_t>(room->backgroundColour));
  Buffer_PutS32(b, room->showBackgroundColour);
  b->WriteString(room->creationCodeName);
  for (const RoomBackground& g : room->backgrounds) WriteBackground(b, g);
  Buffer_PutS32(b, room->viewsEnabled);
  for (const RoomView& v : room->views) WriteView(b, v);
  Buffer_PutS32(b, room->tileCount);
  for (int32_t i = 0; i < room->tileCount; ++i) WriteTile(b, room->tiles[i]);
  // The reader goes by this count, so it must match the number of layers in the list.
  Buffer_PutS32(b, room->layers.count);
  for (const CRoomLayer* layer = room->layers.first; layer; layer = layer->next) Layer_WriteToBuffer(layer, b);
  Buffer_PutS32(b, room->active.count);
  // From the tail, unlike the deactivated list below: the reader places active instances by depth,
  // but appends deactivated ones in the order they were written.
  for (CInstance* at = room->active.tail; at; at = at->roomPrev) at->SaveToBuffer(b);
  Buffer_PutS32(b, room->deactivated.count);
  for (CInstance* at = room->deactivated.head; at; at = at->roomNext) at->SaveToBuffer(b);
}

bool Room_Deserialise(CRoomDef* room, IBuffer* b, bool addToTables) {
  if (!room || !b) return false;
  CRoomSaveReader r{b};
  if (!ReadSettings(r, room) || !ReadTiles(r, room)) return false;
  int32_t layers = 0;
  if (!r.Count(kLayerBytes, &layers)) return false;
  // Layers are read from the buffer directly; the reader works on the same buffer, so both go on
  // from one position.
  for (int32_t i = 0; i < layers; ++i)
    if (!Layer_ReadFromBuffer(room, b)) return false;
  // Comes last because Layer_PlaceInstance needs the layers that the loop above has read.
  return ReadInstances(r, room, addToTables);
}
