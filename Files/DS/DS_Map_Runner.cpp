// The map functions other parts of the runner call: creating maps for
// asynchronous events, adding pairs under the lock, and the marked adds.
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"

namespace {
// A text key (or value) for one call.
class TextValue {
 public:
  explicit TextValue(const char* text) {
    m_value = RValue_MakeUnset();
    RValue_CreateString(&m_value, text);
    m_value.flags = 0;
  }
  ~TextValue() { RValue_Release(&m_value); }
  TextValue(const TextValue&) = delete;
  TextValue& operator=(const TextValue&) = delete;
  // The pointer is good only while this object lives. The map stores its own copies, so the
  // temporary may go right after the add.
  const RValue* get() const { return &m_value; }

 private:
  RValue m_value;
};

// Callers hold the lock from this lookup until they finish with the map, so DSMap_Destroy, which
// takes the same lock, can't delete it in between.
CDS_Map* CheckedMap(int32_t id) {
  CDS_Map* map = g_DSMaps.Get(id);
  if (!map) DS_ReportBadIndex();
  return map;
}

// False means either a bad id, which is reported, or a key already present, which is not; in the
// second case the old value stays.
bool AddValue(int32_t id, const char* key, const RValue* value) {
  DSLockScope lock;
  CDS_Map* map = CheckedMap(id);
  if (!map) return false;
  TextValue k(key);
  return map->Add(k.get(), value);
}
}  // namespace

// Takes no lock itself; DSMap_AddList calls it with the lock held, so the target check and the add
// see the same tables.
bool DSMap_AddMarked(CDS_Map* map, const RValue* key, const RValue* id, uint32_t mark) {
  bool isList = mark == RVK_MARK_LIST;
  // The kind must match exactly, so an id that already carries a mark is refused.
  bool valid = id->kind == RVK_REAL;
  if (valid) {
    int32_t target = Real_TruncToInt32(id->real);
    valid = isList ? g_DSLists.Get(target) != nullptr : g_DSMaps.Get(target) != nullptr;
  }
  if (!valid) {
    RuntimeError_Show("%s", isList ? "Invalid list index for value" : "Invalid map index for value");
    return false;
  }
  // The mark goes on a local copy, leaving the caller's id a plain real. Only the kind changes;
  // the number stays the id.
  RValue marked = *id;
  marked.kind |= mark;
  return map->Add(key, &marked);
}

int32_t DSMap_Create(int32_t buckets) {
  auto* map = new CDS_Map(buckets);
  DSLockScope lock;
  return g_DSMaps.Add(map);
}

int32_t DSMap_CreateFromPairs(int32_t count, const DSMapPair* pairs) {
  auto* map = new CDS_Map(DS_MAP_DEFAULT_BUCKETS);
  // The map is filled before it enters the table, so no other thread can reach it half built, and
  // the lock is held only for the table change. A count of 0 gives an empty map.
  for (int32_t i = 0; i < count; ++i) map->AddNamed(pairs[i].key, pairs[i].real, pairs[i].text, pairs[i].value);
  DSLockScope lock;
  return g_DSMaps.Add(map);
}

void DSMap_Clear(int32_t id) {
  DSLockScope lock;
  if (CDS_Map* map = CheckedMap(id)) map->Clear();
}

void DSMap_Destroy(int32_t id) {
  DSLockScope lock;
  if (!g_DSMaps.InRange(id)) {
    DS_ReportBadIndex();
    return;
  }
  // Where the slot is already empty, deleting null does nothing and no error is shown. The slot is
  // then emptied so that later lookups don't find a deleted map.
  delete g_DSMaps.slots[id];
  g_DSMaps.slots[id] = nullptr;
}

bool DSMap_AddStringLocked(int32_t id, const char* key, const char* text) {
  TextValue v(text);
  return AddValue(id, key, v.get());
}

bool DSMap_AddRealLocked(int32_t id, const char* key, double value) {
  RValue v = RValue_MakeReal(value);
  return AddValue(id, key, &v);
}

bool DSMap_AddInt64Locked(int32_t id, const char* key, int64_t value) {
  RValue v = RValue_MakeInt64(value);
  return AddValue(id, key, &v);
}

namespace {
// Unlike AddValue, this reports nothing for a bad id, and it answers true even when the key was
// present and Add changed nothing.
bool TryAdd(int32_t id, const char* key, const RValue* value) {
  if (!key) return false;
  DSLockScope lock;
  CDS_Map* map = g_DSMaps.Get(id);
  if (!map) return false;
  TextValue k(key);
  map->Add(k.get(), value);
  return true;
}
}  // namespace

bool DSMap_TryAddBool(int32_t id, const char* key, bool value) {
  RValue v = RValue_MakeReal(value ? 1.0 : 0.0);
  // The payload remains the real 1.0 or 0.0; only the kind says bool.
  v.kind = RVK_BOOL;
  return TryAdd(id, key, &v);
}

bool DSMap_TryAddReal(int32_t id, const char* key, double value) {
  RValue v = RValue_MakeReal(value);
  return TryAdd(id, key, &v);
}

bool DSMap_AddReal(int32_t id, const char* key, double value) { return DSMap_AddRealLocked(id, key, value); }

// A double holds each int32_t exactly, so nothing is lost.
bool DSMap_AddInt(int32_t id, const char* key, int32_t value) { return DSMap_AddRealLocked(id, key, double(value)); }

// Kept as an integer because a real is exact only up to 2^53: 9007199254740993 would become
// 9007199254740992.
bool DSMap_AddInt64(int32_t id, const char* key, int64_t value) { return DSMap_AddInt64Locked(id, key, value); }

bool DSMap_AddString(int32_t id, const char* key, const char* text) { return DSMap_AddStringLocked(id, key, text); }

bool DSMap_AddList(int32_t id, const char* key, int32_t listId) {
  DSLockScope lock;
  // The map id is checked first, so a bad one is reported before the list id is looked at.
  CDS_Map* map = CheckedMap(id);
  if (!map) return false;
  TextValue k(key);
  RValue list = RValue_MakeReal(double(listId));
  return DSMap_AddMarked(map, k.get(), &list, RVK_MARK_LIST);
}

bool DSMap_AddFast(int32_t id, const RValue* key, const RValue* value) {
  DSLockScope lock;
  CDS_Map* map = g_DSMaps.Get(id);
  if (!map) {
    RuntimeError_Show("Data structure with index %d, does not exist", id);
    return false;
  }
  // A key already present also gives false, but without a message.
  return map->Add(key, value);
}
