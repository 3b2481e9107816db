// The ds_map: an unordered dictionary of script values held by id in the
// map table, and the carrier of every asynchronous event's data. Keys hash
// with CRC-32 without the final inversion (strings over their text, reals
// over their 8 bytes, integers and bools as the reals they convert to,
// references over the low 4 bytes of the pointer); a key's bucket is the
// hash AND the mask, and a bucket keeps its entries in insertion order.
// Iteration, the key and value arrays, the text form and JSON all list the
// entries buckets ascending, each bucket first to last. The bucket array
// never grows; a side index from hash to node keeps lookups from walking
// long chains.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/DS/DS_MapIndex.h"
#include "Platform/HashMap/Hash.h"

class DS_GCProxy;

// One entry: the key and the stored value, both owned copies.
struct DSMapElement {
  RValue key;
  RValue value;
};

inline constexpr int32_t DS_MAP_DEFAULT_BUCKETS = 256;
// Bucket counts asked of ds_map_create are raised to a power of two within
// 1 .. this (the mask is bucket count - 1).
inline constexpr int32_t DS_MAP_MAX_BUCKETS = 1 << 20;

uint32_t DSMap_HashKey(const RValue* key);
// The bucket count a request becomes: below 1 gives 1; others rise to the
// next power of two, at most DS_MAP_MAX_BUCKETS.
int32_t DSMap_BucketCountFor(int64_t requested);

class CDS_Map {
 public:
  explicit CDS_Map(int32_t buckets = DS_MAP_DEFAULT_BUCKETS);
  // Destroy, then the map itself goes.
  ~CDS_Map();
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  DSMapElement* Find(const RValue* key) const;
  // False (nothing changes) when the key is present.
  bool Add(const RValue* key, const RValue* value);
  // Adds or overwrites key and value; old receives the old value when the
  // key was present, else the value given (when old is not null).
  void Set(const RValue* key, const RValue* value, RValue* old);
  // True when the key was present (its value replaced), false when added.
  bool Replace(const RValue* key, const RValue* value);
  void Delete(const RValue* key);
  // Appends an entry without looking for the key first (the old text form).
  void Insert(const RValue* key, const RValue* value);
  // Releases every entry and detaches the proxy; the buckets stay.
  void Clear();
  // Clears, frees the table and detaches the proxy; the owner then deletes
  // the map and empties its slot. A second call does nothing.
  void Destroy();
  // Becomes a copy of the source, entries in the source's order re-hashed
  // by this map's mask (a map copied onto itself is unchanged).
  void Copy(const CDS_Map* source);

  // Walking in iteration order: the first entry, then each one's successor.
  DSMapElement* First() const;
  DSMapElement* Last() const;
  // The entry after (before) the first entry whose key equals the given one.
  DSMapElement* Next(const RValue* key) const;
  DSMapElement* Previous(const RValue* key) const;
  // Calls visit(element) in iteration order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (int32_t b = 0; b < m_hash->BucketCount(); ++b)
      for (HashNode* n = m_hash->Bucket(b).head; n; n = n->next) visit(static_cast<DSMapElement*>(n->value));
  }
  // The same until visit answers true; that element is returned.
  template <typename Visit>
  DSMapElement* FindInOrder(Visit visit) const {
    for (int32_t b = 0; b < m_hash->BucketCount(); ++b)
      for (HashNode* n = m_hash->Bucket(b).head; n; n = n->next)
        if (visit(static_cast<DSMapElement*>(n->value))) return static_cast<DSMapElement*>(n->value);
    return nullptr;
  }

  int32_t Size() const { return m_hash->Count(); }
  int32_t BucketCount() const { return m_hash->BucketCount(); }
  // For the proxy: queues every key and value for marking.
  void MarkValues() const;

  // runner helpers: add a (text key, text or real) pair as ds_map_add does
  bool AddNamed(const char* key, double real, const char* text, const RValue* value = nullptr);

  Hash<DSMapElement>* m_hash;
  DS_GCProxy* m_proxy = nullptr;

 private:
  HashNode* FindNode(const RValue* key, uint32_t hash) const;
  DSMapElement* FindElement(const RValue* key, uint32_t hash) const;
  void Append(const RValue* key, const RValue* value, uint32_t hash);
  void EnsureProxyFor(const RValue* key, const RValue* value);
  // Unlinks every node, keeping the elements (the caller frees them).
  void DetachAll();

  CDSMapIndex m_index;
};

// ds_map_add_list and ds_map_add_map: the value must be a plain real (no
// marks) naming an existing list (mark RVK_MARK_LIST) or map (RVK_MARK_MAP);
// else "Invalid list index for value" / "Invalid map index for value" and
// false. Stored with the mark; answers what Add answers.
bool DSMap_AddMarked(CDS_Map* map, const RValue* key, const RValue* id, uint32_t mark);

// Runner entry points over map ids. The id of a new map is chosen and its
// slot filled under one hold of "DsMutex".
int32_t DSMap_Create(int32_t buckets = DS_MAP_DEFAULT_BUCKETS);
// A new map (256 buckets) from count entries of (text key, real, text or
// null, value or null): the value when given (a string shared, not copied),
// else the text when given, else the real; a repeated key keeps its first
// value.
struct DSMapPair {
  const char* key;
  double real;
  const char* text;
  const RValue* value = nullptr;
};
int32_t DSMap_CreateFromPairs(int32_t count, const DSMapPair* pairs);
void DSMap_Clear(int32_t id);
void DSMap_Destroy(int32_t id);
// Under "DsMutex": add to the map of an id the caller created; true when added.
bool DSMap_AddStringLocked(int32_t id, const char* key, const char* text);
bool DSMap_AddRealLocked(int32_t id, const char* key, double value);
bool DSMap_AddInt64Locked(int32_t id, const char* key, int64_t value);
// False for a null key or a bad id; else adds and answers true.
bool DSMap_TryAddBool(int32_t id, const char* key, bool value);
bool DSMap_TryAddReal(int32_t id, const char* key, double value);
// ds_map_add (ds_map_add_list for a list) with a text key, as the platform
// integration calls it; a bad id is reported as the builtins do.
bool DSMap_AddReal(int32_t id, const char* key, double value);
bool DSMap_AddInt(int32_t id, const char* key, int32_t value);  // stored as a real
bool DSMap_AddInt64(int32_t id, const char* key, int64_t value);
bool DSMap_AddString(int32_t id, const char* key, const char* text);
bool DSMap_AddList(int32_t id, const char* key, int32_t listId);
// ds_map_add for translated script code; a bad id reports
// "Data structure with index %d, does not exist" and answers false.
bool DSMap_AddFast(int32_t id, const RValue* key, const RValue* value);
