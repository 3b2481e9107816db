// The instance's save-game record: typed little-endian writes field by
// field, read back with every count bounded by the bytes left.
#include <algorithm>

#include "Files/Buffer/Buffer_Record.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/RValue.h"
#include "Files/Object/CInstance.h"

namespace {
// The least a member takes: its id and the value's kind word.
constexpr int64_t kMinMemberBytes = 8;

using Reader = CBufferRecordReader;

void SavePath(IBuffer* b, const InstancePath* p) {
  // The leading word tells LoadPath whether a record follows. The order of fields here and there
  // must stay the same, as nothing in the stream names them. The timeline's state lives in the
  // same record and is lost with it when there is none.
  Buffer_PutS32(b, p ? 1 : 0);
  if (!p) return;
  Buffer_PutS32(b, p->pathIndex);
  for (float v : {p->position, p->positionPrevious, p->speed, p->scale, p->orientation}) Buffer_PutF32(b, v);
  Buffer_PutS32(b, p->endAction);
  Buffer_PutF32(b, p->startX);
  Buffer_PutF32(b, p->startY);
  Buffer_PutS32(b, p->timelineIndex);
  for (float v : {p->timelinePositionPrevious, p->timelinePosition, p->timelineSpeed}) Buffer_PutF32(b, v);
}

void SaveMembers(IBuffer* b, CVariableMap* map) {
  // An instance without a map writes a count of 0, which LoadMembers reads as an empty list. The
  // count must equal the entries the loop writes, or the reader loses its place.
  Buffer_PutS32(b, map ? map->Used() : 0);
  if (!map) return;
  int32_t it = 0, id = 0;
  while (auto* e = map->NextEntry(&it, &id)) {
    Buffer_PutS32(b, id);
    RValue_WriteToBuffer(e->value, b);
  }
}
}  // namespace

void CInstance::SaveToBuffer(IBuffer* b) {
  // The box is written below, so a stale one is brought up to date first.
  if (flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(this, true);
  Buffer_PutS32(b, id);
  Buffer_PutU32(b, flags);
  Buffer_PutS32(b, object_index);
  Buffer_PutS32(b, sprite_index);
  for (float v : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) Buffer_PutF32(b, v);
  Buffer_PutU32(b, image_blend);
  Buffer_PutS32(b, mask_index);
  Buffer_PutF32(b, depth);
  for (float v : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity,
                  hspeed, vspeed})
    Buffer_PutF32(b, v);
  for (int32_t v : {bbox_left, bbox_right, bbox_top, bbox_bottom}) Buffer_PutS32(b, v);
  Buffer_PutS32(b, (flags & INSTANCE_PERSISTENT) ? 1 : 0);
  for (int32_t a : alarm) Buffer_PutS32(b, a);
  SavePath(b, pathRec);
  Buffer_PutS32(b, layerId);
  SaveMembers(b, m_variableMap);
}

namespace {
void LoadPath(Reader& r, CInstance* inst) {
  // No record is made when the word is 0 or could not be read.
  if (r.S32() == 0 || !r.ok) return;
  // This setter goes first because it makes the record; the direct writes through pathRec further
  // down need it.
  inst->SetPathIndex(r.S32());
  inst->SetPathPosition(r.F32());
  inst->SetPathPositionPrevious(r.F32());
  inst->SetPathSpeed(r.F32());
  inst->SetPathScale(r.F32());
  inst->SetPathOrientation(r.F32());
  inst->SetPathEndAction(r.S32());
  inst->SetPathStartX(r.F32());
  inst->SetPathStartY(r.F32());
  inst->SetTimelineIndex(r.S32());
  inst->pathRec->timelinePositionPrevious = r.F32();
  inst->pathRec->timelinePosition = r.F32();
  inst->pathRec->timelineSpeed = r.F32();
}

bool LoadMembers(Reader& r, CInstance* inst) {
  int32_t count = r.S32();
  if (!r.ok) return false;
  // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100 bytes
  // left at most 12 members are accepted, so a corrupt count is refused before the loop starts.
  if (count < 0 || count > r.b->BytesLeft() / kMinMemberBytes) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = r.S32();
    if (!r.ok) return false;
    // Starting unset gives the assign and the release a valid value even when the read fails.
    RValue value = RValue_MakeUnset();
    bool read = RValue_ReadFromBuffer(&value, r.b);
    RValue* slot = inst->FindOrAllocSlot(id);
    RValue_Assign(slot, &value);
    RValue_Release(&value);
    // The value is read straight from the buffer, not through the reader, so its own result is
    // tested, and only after the release, so that a failure leaks nothing.
    if (!read) return false;
  }
  return true;
}
}  // namespace

bool CInstance::LoadFromBuffer(IBuffer* b, bool joinLists) {
  Reader r{b};
  id = r.S32();
  uint32_t readFlags = r.U32();
  // Being on a layer describes the instance as it stands now, so that bit keeps its present value
  // and the others come from the record.
  flags = (readFlags & ~uint32_t(INSTANCE_ON_LAYER)) | (flags & INSTANCE_ON_LAYER);
  int32_t objectIndex = r.S32();
  if (!r.ok) return false;
  // A deactivated instance is bound to its object without joining the lists, whatever the caller
  // asked.
  BindObject(objectIndex, joinLists && !(readFlags & INSTANCE_DEACTIVATED));
  frameCountCache = -1;
  sprite_index = r.S32();
  for (float* f : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha}) *f = r.F32();
  image_blend = r.U32();
  mask_index = r.S32();
  depth = r.F32();
  for (float* f : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                   &gravity_direction, &gravity, &hspeed, &vspeed})
    *f = r.F32();
  for (int32_t* v : {&bbox_left, &bbox_right, &bbox_top, &bbox_bottom}) *v = r.S32();
  r.S32();  // persistent: the flags word already holds it
  for (int32_t& a : alarm) a = r.S32();
  LoadPath(r, this);
  layerId = r.S32();
  // The reads above are not checked one by one; a failure shows here. By then the instance is
  // partly overwritten, so a caller must not treat false as unchanged.
  return LoadMembers(r, this) && r.ok;
}
