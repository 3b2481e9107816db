// An object record of the game data file. Offsets in it are absolute in
// the file image; every count is bounded by the bytes that remain, so a
// damaged record is refused instead of read past the image.
//
// Record: name, sprite, visible, solid, depth, persistent, parent, mask
// (eight words); from version 6 the physics fields (uses physics, sensor,
// shape, density, restitution, group, linear and angular damping, point
// count; from version 9 friction, awake, kinematic), the points; then the
// event table: u32 count T and T offsets, one list per event type, each
// {u32 count, offsets of entries {u32 subtype, action list}}.
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Link.h"
#include "Files/Object/Object_Def.h"

namespace {

struct CImage {
  const uint8_t* data;
  size_t size;
  bool U32(uint64_t at, uint32_t* out) const {
    if (!Bytes_Fit(size, at, 4)) return false;
    *out = Bytes_ReadU32(data + at);
    return true;
  }
  bool I32(uint64_t at, int32_t* out) const {
    uint32_t v = 0;
    if (!U32(at, &v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
  }
  bool F32(uint64_t at, float* out) const {
    uint32_t v = 0;
    if (!U32(at, &v)) return false;
    std::memcpy(out, &v, 4);
    return true;
  }
  // A u32 count at `at` followed by that many words that must fit.
  bool Count(uint64_t at, uint32_t* out) const {
    return U32(at, out) && Bytes_Fit(size, at + 4, 4ull * *out);
  }
};

constexpr uint32_t kFirstActionCodeWord = 32;
constexpr int kPhysicsVersion = 6;
constexpr int kPhysicsExtrasVersion = 9;

// A sprite index keeps bit 31 only when one of bits 28-30 is set too.
int32_t SpriteIndexOf(uint32_t word) {
  if ((word & 0x70000000u) == 0) word &= 0x7FFFFFFFu;
  return static_cast<int32_t>(word);
}

bool ReadBasics(CObjectDef* def, const CImage& f, uint64_t r) {
  uint32_t sprite = 0, visible = 0, solid = 0, persistent = 0;
  if (!f.U32(r + 4, &sprite) || !f.U32(r + 8, &visible) || !f.U32(r + 12, &solid) || !f.I32(r + 16, &def->depth) ||
      !f.U32(r + 20, &persistent) || !f.I32(r + 24, &def->parentIndex) || !f.I32(r + 28, &def->maskIndex)) {
    return false;
  }
  def->spriteIndex = SpriteIndexOf(sprite);
  def->flags &= ~(OBJECTDEF_VISIBLE | OBJECTDEF_SOLID | OBJECTDEF_PERSISTENT);
  if (visible) def->flags |= OBJECTDEF_VISIBLE;
  if (solid) def->flags |= OBJECTDEF_SOLID;
  if (persistent) def->flags |= OBJECTDEF_PERSISTENT;
  return true;
}

// The physics fields and points; *next becomes the event table's offset.
bool ReadPhysics(CObjectDef* def, const CImage& f, uint64_t r, int version, uint64_t* next) {
  uint32_t uses = 0, sensor = 0, awake = 1, kinematic = 0;
  int32_t points = 0;
  if (!f.U32(r + 32, &uses) || !f.U32(r + 36, &sensor) || !f.I32(r + 40, &def->physicsShape) ||
      !f.F32(r + 44, &def->physicsDensity) || !f.F32(r + 48, &def->physicsRestitution) ||
      !f.I32(r + 52, &def->physicsGroup) || !f.F32(r + 56, &def->physicsLinearDamping) ||
      !f.F32(r + 60, &def->physicsAngularDamping) || !f.I32(r + 64, &points)) {
    return false;
  }
  uint64_t at = r + 68;
  if (version >= kPhysicsExtrasVersion) {
    if (!f.F32(r + 68, &def->physicsFriction) || !f.U32(r + 72, &awake) || !f.U32(r + 76, &kinematic)) return false;
    at = r + 80;
  }
  if (points < 0 || !Bytes_Fit(f.size, at, 8ull * static_cast<uint32_t>(points))) return false;
  def->usesPhysics = uses ? 1 : 0;
  def->physicsSensor = sensor != 0;
  def->physicsAwake = awake != 0;
  def->physicsKinematic = kinematic != 0;
  def->physicsPoints.resize(static_cast<size_t>(points));
  for (int32_t i = 0; i < points; ++i) {
    f.F32(at, &def->physicsPoints[static_cast<size_t>(i)].first);
    f.F32(at + 4, &def->physicsPoints[static_cast<size_t>(i)].second);
    at += 8;
  }
  *next = at;
  return true;
}

bool ReadEventList(CObjectDef* def, const CImage& f, int32_t type, uint64_t list) {
  uint32_t count = 0;
  if (!f.Count(list, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = 0;
    int32_t subtype = 0;
    f.U32(list + 4 + 4ull * i, &entry);
    if (!f.I32(entry, &subtype)) return false;
    auto* event = new CObjectEvent(nullptr, def->objectIndex);
    if (!event->LoadFromChunk(f.data, f.size, entry + 4ull)) {
      delete event;
      return false;
    }
    ObjectDef_SetEvent(def, type, subtype, event);
  }
  return true;
}

bool ReadEvents(CObjectDef* def, const CImage& f, uint64_t table) {
  uint32_t types = 0;
  if (!f.Count(table, &types)) return false;
  for (uint32_t t = 0; t < types; ++t) {
    uint32_t list = 0;
    f.U32(table + 4 + 4ull * t, &list);
    if (!ReadEventList(def, f, static_cast<int32_t>(t), list)) return false;
  }
  return true;
}

}  // namespace

bool CObjectEvent::LoadFromChunk(const uint8_t* image, size_t imageSize, uint64_t actionList) {
  const CImage f{image, imageSize};
  uint32_t actions = 0, first = 0, codeIndex = 0;
  if (!f.Count(actionList, &actions)) return false;
  if (actions == 0) return true;
  if (!f.U32(actionList + 4, &first) || !f.U32(first + uint64_t{kFirstActionCodeWord}, &codeIndex)) return false;
  delete m_code;
  m_code = nullptr;
  if (g_CompiledCodeFlag || Code_HasChunk()) m_code = new CCode(static_cast<int>(codeIndex), 0);
  return true;
}

bool ObjectDef_LoadFromChunk(CObjectDef* def, const uint8_t* image, size_t imageSize, uint64_t record,
                             int formatVersion) {
  ObjectDef_Clear(def);
  const CImage f{image, imageSize};
  uint64_t events = record + 32;
  bool ok = ReadBasics(def, f, record);
  if (ok && formatVersion >= kPhysicsVersion) ok = ReadPhysics(def, f, record, formatVersion, &events);
  if (ok) ok = ReadEvents(def, f, events);
  if (!ok) ObjectDef_Clear(def);
  return ok;
}
