/*
 * Keeps script key and value pairs in a bucketed hash table, with an index beside it that leads
 * from a hash to its first node. Lookups hash the key and compare it only with stored keys of the
 * same hash. New pairs enter through Append, which updates table and index together, and removals
 * must do the same. The proxy has to be ensured before a pair is written, because keys and values
 * are stored with it. Ordered walks follow the buckets, not the order of insertion or of the keys.
 */
#include "Files/DS/DS_Map.h"

#include <cstring>
#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Support/CRC32.h"

namespace {
// Hashes the bytes of the double, so reals that differ in any bit can get different hashes even
// when they compare equal within the precision.
uint32_t HashReal(double d) { return CRC32_Compute(&d, sizeof d); }

// RValue_Compare(stored, given, ...) == 0, with text keys compared here:
// two texts compare equal exactly when strcmp finds them equal (a null text
// as the empty one), and a shared record needs no compare at all.
bool KeysEqual(const RValue* stored, const RValue* given) {
  if (RValue_Kind(stored) == RVK_STRING && RValue_Kind(given) == RVK_STRING) {
    if (stored->str == given->str) return true;
    const char* a = stored->str && stored->str->text ? stored->str->text : "";
    const char* b = given->str && given->str->text ? given->str->text : "";
    return std::strcmp(a, b) == 0;
  }
  return RValue_Compare(stored, given, g_DSPrecision, false) == 0;
}

void FreeElement(DSMapElement* e) {
  RValue_Release(&e->key);
  RValue_Release(&e->value);
  QZ_FREE(e);
}
}  // namespace

// Keys that should match across kinds must hash alike: an int64 5 is hashed as the real 5.0, so
// either finds the other. Undefined and unset keys share hash 0.
uint32_t DSMap_HashKey(const RValue* key) {
  switch (RValue_Kind(key)) {
    case RVK_STRING:
      return CRC32_ComputeString(RValue_GetCString(key));
    case RVK_REAL:
      return HashReal(key->real);
    case RVK_ARRAY:
    case RVK_PTR:
    case RVK_VEC3:
    case RVK_OBJECT:
    case RVK_VEC4:
    case RVK_VEC44:
    case RVK_ACCESSOR: {
      // These kinds are hashed by the low 32 bits of their stored word, not by their contents.
      uint32_t low = static_cast<uint32_t>(key->bits);
      return CRC32_Compute(&low, sizeof low);
    }
    case RVK_UNDEFINED:
    case RVK_UNSET:
      return 0;
    default:  // int32, int64, bool, null, iterator: as the real they convert to
      return HashReal(RValue_ToReal(key));
  }
}

// Rounds up to a power of two, so that a bucket can be picked by masking the hash: 5 becomes 8.
// Zero and negative requests give 1.
int32_t DSMap_BucketCountFor(int64_t requested) {
  if (requested <= 1) return 1;
  int64_t n = 1;
  while (n < requested && n < DS_MAP_MAX_BUCKETS) n <<= 1;
  return int32_t(n);
}

CDS_Map::CDS_Map(int32_t buckets) : m_hash(new Hash<DSMapElement>(DSMap_BucketCountFor(buckets))) {}

CDS_Map::~CDS_Map() { Destroy(); }

void CDS_Map::Destroy() {
  // A second call returns here, so an explicit Destroy followed by the destructor is fine. Append,
  // First and Clear read m_hash without a check, so Destroy must be the last use of the map.
  if (!m_hash) return;
  Clear();
  delete m_hash;
  m_hash = nullptr;
  DSProxy_Detach(&m_proxy);
}

// The first node of the key's bucket whose hash matches and whose key
// compares equal. The index names the first node of that hash and how many
// there are, so the walk stops after the last of them.
HashNode* CDS_Map::FindNode(const RValue* key, uint32_t hash) const {
  HashNode* n;
  // Without a valid index the number of matching nodes is unknown, so the walk runs to the end of
  // the bucket.
  uint32_t left = UINT32_MAX;
  if (m_index.Valid()) {
    const CDSMapIndex::Slot* slot = m_index.Find(hash);
    if (!slot) return nullptr;
    n = slot->first;
    left = slot->count;
  } else {
    n = m_hash->Bucket(int32_t(hash & uint32_t(m_hash->Mask()))).head;
  }
  for (; n && left != 0; n = n->next) {
    // One bucket holds nodes of different hashes; only those of this hash count against left.
    if (uint32_t(n->key) != hash) continue;
    --left;
    auto* e = static_cast<DSMapElement*>(n->value);
    if (KeysEqual(&e->key, key)) return n;
  }
  return nullptr;
}

// FindNode's answer as an element. Most hashes belong to one key, whose
// element the index holds: then no node is read.
DSMapElement* CDS_Map::FindElement(const RValue* key, uint32_t hash) const {
  if (m_index.Valid()) {
    const CDSMapIndex::Slot* slot = m_index.Find(hash);
    if (!slot) return nullptr;
    auto* e = static_cast<DSMapElement*>(slot->firstValue);
    if (KeysEqual(&e->key, key)) return e;
    // The only key of this hash has just failed the comparison. With more than one, FindNode walks
    // the rest.
    if (slot->count == 1) return nullptr;
  }
  HashNode* n = FindNode(key, hash);
  return n ? static_cast<DSMapElement*>(n->value) : nullptr;
}

DSMapElement* CDS_Map::Find(const RValue* key) const { return FindElement(key, DSMap_HashKey(key)); }

void CDS_Map::EnsureProxyFor(const RValue* key, const RValue* value) {
  // A null value is allowed and means that only the key is examined.
  if (!m_proxy && (DS_NeedsProxy(key) || (value && DS_NeedsProxy(value)))) DSProxy_Ensure(&m_proxy, DS_KIND_MAP, this);
}

// Does not look for an existing key; callers that want unique keys must search first. The proxy
// must already be in place for both values.
void CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash) {
  auto* e = static_cast<DSMapElement*>(QZ_ALLOC(sizeof(DSMapElement)));
  DS_ConstructValue(&e->key, key, m_proxy);
  DS_ConstructValue(&e->value, value, m_proxy);
  m_index.Add(hash, m_hash->Add(int32_t(hash), e));
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
  uint32_t hash = DSMap_HashKey(key);
  if (FindElement(key, hash)) return false;
  EnsureProxyFor(key, value);
  Append(key, value, hash);
  return true;
}

// On a match the stored key is replaced too, so setting with the real 5.0 over an int64 5 leaves a
// real key. For a new key, old receives the new value itself.
void CDS_Map::Set(const RValue* key, const RValue* value, RValue* old) {
  uint32_t hash = DSMap_HashKey(key);
  EnsureProxyFor(key, value);
  if (DSMapElement* e = FindElement(key, hash)) {
    if (old) RValue_Assign(old, &e->value);
    DS_StoreValue(&e->key, key, m_proxy);
    DS_StoreValue(&e->value, value, m_proxy);
    return;
  }
  if (old) RValue_Assign(old, value);
  Append(key, value, hash);
}

// Answers true when the key was there and false when the pair had to be added. Unlike Set, it
// leaves the stored key as it is.
bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  uint32_t hash = DSMap_HashKey(key);
  DSMapElement* e = FindElement(key, hash);
  if (!e) {
    EnsureProxyFor(key, value);
    Append(key, value, hash);
    return false;
  }
  // The stored key stays, so undefined stands in for it and only the new value is examined.
  EnsureProxyFor(&g_UndefinedValue, value);
  DS_StoreValue(&e->value, value, m_proxy);
  return true;
}

// Adds without a search, so the same key can be held more than once; Delete then removes one pair
// per call.
void CDS_Map::Insert(const RValue* key, const RValue* value) {
  EnsureProxyFor(key, value);
  Append(key, value, DSMap_HashKey(key));
}

void CDS_Map::Delete(const RValue* key) {
  const uint32_t hash = DSMap_HashKey(key);
  HashNode* n = FindNode(key, hash);
  if (!n) return;
  // The index is told about the node before the table removes it. RemoveNode hands back the
  // element, which is still to be freed.
  m_index.Remove(hash, n);
  FreeElement(static_cast<DSMapElement*>(m_hash->RemoveNode(n)));
}

// Empties table and index but frees no element. The caller must have collected the elements first,
// as Clear and Copy do, or they can no longer be reached.
void CDS_Map::DetachAll() {
  m_hash->Clear(HASH_KEEP);
  m_index.Clear();
}

void CDS_Map::Clear() {
  DSLockScope lock;
  // Unlink first: releasing a value may not reach back into this map, but
  // the table must be consistent if it does.
  std::vector<DSMapElement*> elements;
  elements.reserve(size_t(m_hash->Count()));
  ForEach([&](DSMapElement* e) { elements.push_back(e); });
  DetachAll();
  for (DSMapElement* e : elements) FreeElement(e);
  DSProxy_Detach(&m_proxy);
}

void CDS_Map::Copy(const CDS_Map* source) {
  if (source == this) return;
  std::vector<DSMapElement*> old;
  old.reserve(size_t(m_hash->Count()));
  ForEach([&](DSMapElement* e) { old.push_back(e); });
  // The map keeps its own bucket count and each pair is hashed into it again, so the copy may walk
  // in a different order from the source.
  DetachAll();
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_MAP, this);
  source->ForEach([&](DSMapElement* e) { Append(&e->key, &e->value, DSMap_HashKey(&e->key)); });
  for (DSMapElement* e : old) FreeElement(e);
}

// Skips empty buckets, so the cost grows with the bucket count even when the map holds few pairs.
DSMapElement* CDS_Map::First() const {
  for (int32_t b = 0; b < m_hash->BucketCount(); ++b)
    if (HashNode* n = m_hash->Bucket(b).head) return static_cast<DSMapElement*>(n->value);
  return nullptr;
}

DSMapElement* CDS_Map::Last() const {
  for (int32_t b = m_hash->BucketCount() - 1; b >= 0; --b)
    if (HashNode* n = m_hash->Bucket(b).tail) return static_cast<DSMapElement*>(n->value);
  return nullptr;
}

// Scans from the start of the walk. With keys a, b, c in bucket order, Next of b notes the match
// at b and stops at c. The last key and an unknown key both give null.
DSMapElement* CDS_Map::Next(const RValue* key) const {
  bool matched = false;
  return FindInOrder([&](DSMapElement* e) {
    if (matched) return true;
    matched = RValue_Compare(key, &e->key, g_DSPrecision, false) == 0;
    return false;
  });
}

// Remembers the element before the match. A null answer means either that the key comes first or
// that it is not in the map.
DSMapElement* CDS_Map::Previous(const RValue* key) const {
  DSMapElement* previous = nullptr;
  DSMapElement* match = FindInOrder([&](DSMapElement* e) {
    if (RValue_Compare(key, &e->key, g_DSPrecision, false) == 0) return true;
    previous = e;
    return false;
  });
  return match ? previous : nullptr;
}

void CDS_Map::MarkValues() const {
  ForEach([](DSMapElement* e) {
    GC_MarkRValue(&e->key);
    GC_MarkRValue(&e->value);
  });
}

// Takes the first source given: value, then text, then real. The answer is Add's, so an existing
// key keeps its value and gives false.
bool CDS_Map::AddNamed(const char* key, double real, const char* text, const RValue* value) {
  ScopedRValue k;
  RValue_CreateString(k.value(), key);
  k->flags = 0;
  if (value) return Add(k.value(), value);
  if (!text) {
    RValue v = RValue_MakeReal(real);
    return Add(k.value(), &v);
  }
  ScopedRValue v;
  RValue_CreateString(v.value(), text);
  v->flags = 0;
  return Add(k.value(), v.value());
}
