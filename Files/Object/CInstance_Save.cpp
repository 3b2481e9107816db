// The instance's save-game record: typed little-endian writes field by
// field, read back with every count bounded by the bytes left.
#include <algorithm>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/RValue.h"
#include "Files/Object/CInstance.h"

namespace {
// The least a member takes: its id and the value's kind word.
constexpr int64_t kMinMemberBytes = 8;

void PutS32(IBuffer* b, int32_t v) {
  RValue r = RValue_MakeInt32(v);
  b->Write(BUFFER_S32, &r);
}
void PutU32(IBuffer* b, uint32_t v) {
  // Goes through a double, which holds every unsigned 32-bit value exactly; a signed 32-bit value
  // would turn the upper half negative.
  RValue r = RValue_MakeReal(double(v));
  b->Write(BUFFER_U32, &r);
}
void PutF32(IBuffer* b, float v) {
  RValue r = RValue_MakeReal(double(v));
  b->Write(BUFFER_F32, &r);
}

// Reads stop at the first failure; later fields then read as zero.
struct Reader {
  IBuffer* b;
  bool ok = true;
  double Next(int type) {
    if (!ok) return 0;
    RValue r = RValue_MakeUnset();
    if (b->Read(type, &r) != BUFFER_OK) {
      ok = false;
      return 0;
    }
    double v = RValue_ToReal(&r);
    RValue_Release(&r);
    return v;
  }
  int32_t S32() { return int32_t(Next(BUFFER_S32)); }
  // The step through int64_t keeps the conversion defined for a negative double, which then wraps:
  // -1 becomes 0xFFFFFFFF.
  uint32_t U32() { return uint32_t(int64_t(Next(BUFFER_U32))); }
  float F32() { return float(Next(BUFFER_F32)); }
};

// The first word tells whether a record follows: 1 with the fields after it, or 0 and nothing
// more. LoadPath reads the same fields in the same order, so the two must change together.
void SavePath(IBuffer* b, const InstancePath* p) {
  PutS32(b, p ? 1 : 0);
  if (!p) return;
  PutS32(b, p->pathIndex);
  for (float v : {p->position, p->positionPrevious, p->speed, p->scale, p->orientation}) PutF32(b, v);
  PutS32(b, p->endAction);
  PutF32(b, p->startX);
  PutF32(b, p->startY);
  PutS32(b, p->timelineIndex);
  for (float v : {p->timelinePositionPrevious, p->timelinePosition, p->timelineSpeed}) PutF32(b, v);
}

// Writes the member count, then an id and a value for each entry; a null map is written as a count
// of 0. LoadMembers reads exactly as many pairs as the count says.
void SaveMembers(IBuffer* b, CVariableMap* map) {
  PutS32(b, map ? map->Used() : 0);
  if (!map) return;
  int32_t it = 0, id = 0;
  while (auto* e = map->NextEntry(&it, &id)) {
    PutS32(b, id);
    RValue_WriteToBuffer(e->value, b);
  }
}
}  // namespace

void CInstance::SaveToBuffer(IBuffer* b) {
  // Brought up to date before the four box edges are written further down.
  if (flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(this, true);
  PutS32(b, id);
  PutU32(b, flags);
  PutS32(b, object_index);
  PutS32(b, sprite_index);
  for (float v : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) PutF32(b, v);
  PutU32(b, image_blend);
  PutS32(b, mask_index);
  PutF32(b, depth);
  for (float v : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity,
                  hspeed, vspeed})
    PutF32(b, v);
  for (int32_t v : {bbox_left, bbox_right, bbox_top, bbox_bottom}) PutS32(b, v);
  // Repeats a bit of the flags word as a field of its own. The loader reads past it, so dropping
  // it on one side only would shift every later field.
  PutS32(b, (flags & INSTANCE_PERSISTENT) ? 1 : 0);
  for (int32_t a : alarm) PutS32(b, a);
  SavePath(b, pathRec);
  PutS32(b, layerId);
  SaveMembers(b, m_variableMap);
}

namespace {
void LoadPath(Reader& r, CInstance* inst) {
  // A failed read also gives 0, so a record that ends here leaves the path record untouched.
  if (r.S32() == 0 || !r.ok) return;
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
  // The setters above have already made the record, so pathRec can be used directly from here on.
  inst->pathRec->timelinePositionPrevious = r.F32();
  inst->pathRec->timelinePosition = r.F32();
  inst->pathRec->timelineSpeed = r.F32();
}

// Returns false on a bad count or a failed read; members stored before the failure stay on the
// instance.
bool LoadMembers(Reader& r, CInstance* inst) {
  int32_t count = r.S32();
  if (!r.ok) return false;
  // Rejects a count that the buffer cannot hold before the loop starts: with 80 bytes left,
  // anything above 10 fails.
  if (count < 0 || count > r.b->BytesLeft() / kMinMemberBytes) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = r.S32();
    if (!r.ok) return false;
    RValue value = RValue_MakeUnset();
    bool read = RValue_ReadFromBuffer(&value, r.b);
    RValue* slot = inst->FindOrAllocSlot(id);
    RValue_Assign(slot, &value);
    RValue_Release(&value);
    if (!read) return false;
  }
  return true;
}
}  // namespace

// Reads the fields in the order SaveToBuffer writes them. On false the instance may be partly
// loaded, since fields are stored as they are read.
bool CInstance::LoadFromBuffer(IBuffer* b, bool joinLists) {
  Reader r{b};
  id = r.S32();
  uint32_t readFlags = r.U32();
  // The layer bit is kept from the instance as it stands now; the other flags come from the
  // record.
  flags = (readFlags & ~uint32_t(INSTANCE_ON_LAYER)) | (flags & INSTANCE_ON_LAYER);
  int32_t objectIndex = r.S32();
  // Tested before binding because failed reads give 0, and a cut-off record would otherwise bind
  // the instance to object 0.
  if (!r.ok) return false;
  BindObject(objectIndex, joinLists && !(readFlags & INSTANCE_DEACTIVATED));
  // A frame count cached for the earlier sprite must not outlive the sprite index read next.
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
  // The first failure stays in r.ok, so this one test covers all the field reads since the bind.
  return LoadMembers(r, this) && r.ok;
}
