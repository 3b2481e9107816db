// Open-addressing hash map with Robin Hood displacement over a power-of-two
// bucket count. Holds object variable maps (id -> cell), the collector's sets
// (object -> object) and the name tables (text -> index).
//
// An entry is filled when its stored hash is non-zero; stored hashes have bit
// 31 clear. The map grows before an insert once more than int(size * 0.6)
// entries are in use, so lookups stay short and never meet a full table.
// A map whose entry array cannot be had (the allocator answered null) is an
// empty map that refuses inserts; one that cannot grow stays as it was and
// fills up before it refuses them.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Platform/HashMap/HashMap_Keys.h"
#include "Platform/MemoryManager/MemoryManager.h"

template <typename KeyTraits, typename Value>
class CHashMap {
 public:
  using Key = typename KeyTraits::Key;

  struct Entry {
    Value value;
    Key key;
    uint32_t hash;  // 0 when empty
    bool IsFilled() const { return hash != 0; }
  };

  // Called with (&entry->key, entry) before an entry of an existing key is
  // overwritten and before an entry is removed, so an owning map can release
  // the old key and value.
  using ReplaceCallback = void (*)(Key* key, Entry* entry);

  static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_copyable_v<Key>,
                "entries are moved as raw memory");

  // size must be a power of two.
  explicit CHashMap(int32_t size = 8, ReplaceCallback onReplace = nullptr);
  // Frees the entry array only; call Clear() first when the map owns entries.
  ~CHashMap() { QZ_FREE(m_entries); }
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;

  // Inserts, or replaces the value of an existing key. Returns the key's entry
  // (valid until the next insert or remove); null when a new key finds no
  // room and none can be had.
  Entry* Insert(Key key, Value value);
  Entry* InsertPtr(Key object, Value value) { return Insert(object, value); }

  Entry* Find(Key key);
  const Entry* Find(Key key) const { return const_cast<CHashMap*>(this)->Find(key); }

  // Removes the key's entry when present (backward shift); true if it was.
  bool Remove(Key key);
  bool RemovePtr(Key object) { return Remove(object); }

  // Removes every entry (through the callback), keeping the bucket count.
  void Clear();

  // Allocates a zero-filled entry array for the current size (the old one is
  // not freed; null when none can be had) and resets mask, used and threshold.
  void AllocBuckets();

  // Iteration in array order: *iterator starts at 0; each call moves it past
  // the next filled entry, stores its key (when keyOut is given) and returns
  // the entry; null at the end.
  Entry* NextEntry(int32_t* iterator, Key* keyOut);

  // The collector's shrink rules; both return true when the map was rebuilt.
  // A remembered set: above 16 buckets with used * 16 < size, at least 16.
  bool ShrinkRememberedSet() { return m_size > 16 && int64_t(m_used) * 16 < m_size && ShrinkTo(16); }
  // The root container's set: used * 4 < size, at least 8.
  bool ShrinkRootContainer() { return int64_t(m_used) * 4 < m_size && ShrinkTo(8); }

  // Entries in the array (0 while it cannot be had).
  int32_t Size() const { return m_entries ? m_size : 0; }
  int32_t Used() const { return m_used; }
  int32_t Mask() const { return m_mask; }
  int32_t Threshold() const { return m_threshold; }
  Entry* Entries() { return m_entries; }
  const Entry* Entries() const { return m_entries; }
  ReplaceCallback OnReplace() const { return m_onReplace; }
  void SetOnReplace(ReplaceCallback onReplace) { m_onReplace = onReplace; }

  // The hash an entry of this key carries.
  static uint32_t StoredHash(Key key) {
    uint32_t h = KeyTraits::Hash(key) & 0x7FFFFFFFu;
    return h != 0 ? h : HASHMAP_ZERO_HASH_STAND_IN;
  }
  // How far the filled entry at position sits from its home bucket.
  int32_t ProbeDistance(int32_t position) const {
    return (m_size + position - static_cast<int32_t>(m_entries[position].hash & uint32_t(m_mask))) & m_mask;
  }

 private:
  static int32_t ThresholdFor(int32_t size) { return static_cast<int32_t>(static_cast<float>(size) * 0.6f); }
  Entry* Place(uint32_t hash, Key key, Value value);
  // False, and the map as it was, when the new array cannot be had.
  bool Rebuild(int32_t newSize);
  bool ShrinkTo(int32_t minimum);

  int32_t m_size;
  int32_t m_used;
  int32_t m_mask;
  int32_t m_threshold;
  Entry* m_entries;
  ReplaceCallback m_onReplace;
};

// Common instantiations.
template <typename Value>
using CIntHashMap = CHashMap<HashMapIntKey, Value>;
template <typename Object, typename Value>
using CPtrHashMap = CHashMap<HashMapPtrKey<Object>, Value>;
template <typename Value>
using CStringHashMap = CHashMap<HashMapStringKey, Value>;

// ---- implementation -------------------------------------------------------

template <typename KeyTraits, typename Value>
CHashMap<KeyTraits, Value>::CHashMap(int32_t size, ReplaceCallback onReplace)
    : m_size(size), m_used(0), m_mask(0), m_threshold(0), m_entries(nullptr), m_onReplace(onReplace) {
  assert(size > 0 && (size & (size - 1)) == 0);
  AllocBuckets();
}

template <typename KeyTraits, typename Value>
void CHashMap<KeyTraits, Value>::AllocBuckets() {
  m_entries = static_cast<Entry*>(QZ_ALLOC(sizeof(Entry) * static_cast<size_t>(m_size)));
  m_mask = m_size - 1;
  m_used = 0;
  m_threshold = ThresholdFor(m_size);
}

template <typename KeyTraits, typename Value>
auto CHashMap<KeyTraits, Value>::Insert(Key key, Value value) -> Entry* {
  if (!m_entries) AllocBuckets();
  if (!m_entries) return nullptr;
  // Placing a new key needs an empty entry to end on; an existing key's
  // entry is found before any.
  if (m_used > m_threshold && !Rebuild(m_size * 2) && m_used + 1 >= m_size && !Find(key)) return nullptr;
  ++m_used;
  return Place(StoredHash(key), key, value);
}

// Robin Hood probe: the carried entry takes the place of any resident that
// sits closer to its own home; an equal key at the same distance is replaced.
template <typename KeyTraits, typename Value>
auto CHashMap<KeyTraits, Value>::Place(uint32_t hash, Key key, Value value) -> Entry* {
  Entry carried{value, key, hash};
  Entry* placed = nullptr;  // where the new key landed
  int32_t position = static_cast<int32_t>(hash & uint32_t(m_mask));
  for (int32_t distance = 0;; ++distance, position = (position + 1) & m_mask) {
    Entry& entry = m_entries[position];
    if (!entry.IsFilled()) {
      entry = carried;
      return placed ? placed : &entry;
    }
    int32_t resident = ProbeDistance(position);
    if (resident < distance) {
      Entry evicted = entry;
      entry = carried;
      carried = evicted;
      distance = resident;
      if (!placed) placed = &entry;
    } else if (!placed && resident == distance && entry.hash == hash && KeyTraits::Equal(entry.key, key)) {
      if (m_onReplace) m_onReplace(&entry.key, &entry);
      entry = carried;
      --m_used;
      return &entry;
    }
  }
}

template <typename KeyTraits, typename Value>
auto CHashMap<KeyTraits, Value>::Find(Key key) -> Entry* {
  if (!m_entries) return nullptr;
  uint32_t hash = StoredHash(key);
  int32_t position = static_cast<int32_t>(hash & uint32_t(m_mask));
  for (int32_t probes = 0;; ++probes, position = (position + 1) & m_mask) {
    Entry& entry = m_entries[position];
    if (!entry.IsFilled() || probes > ProbeDistance(position)) return nullptr;
    if (entry.hash == hash && KeyTraits::Equal(entry.key, key)) return &entry;
  }
}

template <typename KeyTraits, typename Value>
bool CHashMap<KeyTraits, Value>::Remove(Key key) {
  Entry* found = Find(key);
  if (!found) return false;
  if (m_onReplace) m_onReplace(&found->key, found);
  int32_t position = static_cast<int32_t>(found - m_entries);
  // Pull the rest of the run one place towards home; it ends at an empty
  // entry or one already at home.
  for (int32_t step = 1; step < m_size; ++step) {
    int32_t next = (position + 1) & m_mask;
    if (!m_entries[next].IsFilled() || ProbeDistance(next) == 0) break;
    m_entries[position] = m_entries[next];
    position = next;
  }
  std::memset(static_cast<void*>(&m_entries[position]), 0, sizeof(Entry));
  --m_used;
  return true;
}

template <typename KeyTraits, typename Value>
void CHashMap<KeyTraits, Value>::Clear() {
  if (!m_entries) return;
  if (m_onReplace) {
    for (int32_t i = 0; i < m_size; ++i)
      if (m_entries[i].IsFilled()) m_onReplace(&m_entries[i].key, &m_entries[i]);
  }
  std::memset(static_cast<void*>(m_entries), 0, sizeof(Entry) * static_cast<size_t>(m_size));
  m_used = 0;
}

template <typename KeyTraits, typename Value>
auto CHashMap<KeyTraits, Value>::NextEntry(int32_t* iterator, Key* keyOut) -> Entry* {
  for (int32_t i = *iterator; m_entries && i < m_size; ++i) {
    if (!m_entries[i].IsFilled()) continue;
    *iterator = i + 1;
    if (keyOut) *keyOut = m_entries[i].key;
    return &m_entries[i];
  }
  *iterator = m_size;
  return nullptr;
}

// Re-inserts every filled entry, in array order, into a fresh array. The
// array is had first: a failed request (null, or the failure report thrown
// through here) leaves every field as it was.
template <typename KeyTraits, typename Value>
bool CHashMap<KeyTraits, Value>::Rebuild(int32_t newSize) {
  auto* fresh = static_cast<Entry*>(QZ_ALLOC(sizeof(Entry) * static_cast<size_t>(newSize)));
  if (!fresh) return false;
  Entry* old = m_entries;
  int32_t oldSize = old ? m_size : 0;
  m_entries = fresh;
  m_size = newSize;
  m_mask = newSize - 1;
  m_used = 0;
  m_threshold = ThresholdFor(newSize);
  for (int32_t i = 0; i < oldSize; ++i) {
    if (!old[i].IsFilled()) continue;
    ++m_used;
    Place(old[i].hash, old[i].key, old[i].value);
  }
  QZ_FREE(old);
  return true;
}

template <typename KeyTraits, typename Value>
bool CHashMap<KeyTraits, Value>::ShrinkTo(int32_t minimum) {
  int32_t wanted = static_cast<int32_t>(static_cast<float>(m_used) * 1.6666666f);
  int32_t newSize = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(wanted > 1 ? wanted : 1)));
  if (newSize < minimum) newSize = minimum;
  if (newSize > m_size) return false;
  return Rebuild(newSize);
}
