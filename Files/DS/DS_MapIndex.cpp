/*
 * Keeps a hash table from each key hash to the first chain node carrying it. Find, Add and Remove
 * probe alike: start at Position, step one slot at a time and wrap by the mask until the hash or
 * an empty slot turns up. Grow leaves at least half the slots empty, so each probe ends. When
 * growth fails, Add drops the table and sets m_failed, after which Add and Remove do nothing until
 * Clear.
 */
#include "Files/DS/DS_MapIndex.h"

#include "Platform/HashMap/Hash.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr uint32_t kFirstCapacity = 16;
}  // namespace

CDSMapIndex::~CDSMapIndex() { QZ_FREE(m_slots); }

// CRC values of similar keys differ in few bits; the multiply spreads them
// over the top bits, which pick the slot.
uint32_t CDSMapIndex::Position(uint32_t hash) const {
  // Needs a table: a 64-bit shift by the initial m_shift of 64 is undefined, so callers check
  // m_slots or let Grow run first. With 16 slots m_shift is 60, leaving four bits, 0 to 15.
  return static_cast<uint32_t>((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

const CDSMapIndex::Slot* CDSMapIndex::Find(uint32_t hash) const {
  if (!m_slots) return nullptr;
  for (uint32_t i = Position(hash);; i = (i + 1) & m_mask) {
    const Slot& s = m_slots[i];
    if (s.count == 0) return nullptr;
    if (s.hash == hash) return &s;
  }
}

void CDSMapIndex::Place(const Slot& slot) {
  uint32_t i = Position(slot.hash);
  while (m_slots[i].count != 0) i = (i + 1) & m_mask;
  m_slots[i] = slot;
}

bool CDSMapIndex::Grow() {
  const uint32_t capacity = m_slots ? (m_mask + 1) * 2 : kFirstCapacity;
  auto* grown = static_cast<Slot*>(QZ_ALLOC(sizeof(Slot) * size_t(capacity)));
  // The old table is still in place here, as no member has changed yet.
  if (!grown) return false;
  Slot* old = m_slots;
  const uint32_t oldCapacity = old ? m_mask + 1 : 0;
  m_slots = grown;
  m_mask = capacity - 1;
  m_shift = 64 - static_cast<uint32_t>(__builtin_ctz(capacity));
  for (uint32_t i = 0; i < oldCapacity; ++i)
    if (old[i].count != 0) Place(old[i]);
  QZ_FREE(old);
  return true;
}

void CDSMapIndex::Add(uint32_t hash, HashNode* node) {
  if (m_failed) return;
  // With 16 slots the ninth distinct hash grows the table: (8 + 1) * 2 = 18 > 16. The first add
  // finds capacity 0 and also grows.
  if ((m_used + 1) * 2 > (m_slots ? m_mask + 1 : 0) && !Grow()) {
    Clear();
    // Set after Clear, which resets the flag.
    m_failed = true;
    return;
  }
  for (uint32_t i = Position(hash);; i = (i + 1) & m_mask) {
    Slot& s = m_slots[i];
    if (s.count == 0) {
      s = Slot{hash, 1, node, node->value};
      ++m_used;
      return;
    }
    if (s.hash == hash) {
      ++s.count;  // appended behind the first, which stays first
      return;
    }
  }
}

void CDSMapIndex::Remove(uint32_t hash, HashNode* node) {
  if (m_failed || !m_slots) return;
  uint32_t i = Position(hash);
  while (m_slots[i].count != 0 && m_slots[i].hash != hash) i = (i + 1) & m_mask;
  Slot& s = m_slots[i];
  if (s.count == 0) return;
  if (s.count > 1) {
    --s.count;
    if (s.first == node) {
      // The bucket also holds other hashes, so the walk skips them. It needs node->next, hence the
      // call before unlinking.
      HashNode* n = node->next;
      while (n && static_cast<uint32_t>(n->key) != hash) n = n->next;
      s.first = n;
      s.firstValue = n ? n->value : nullptr;
    }
    return;
  }
  // Backward shift: later slots of the run move up unless they would leave
  // the stretch between their home and their place.
  for (uint32_t j = (i + 1) & m_mask; m_slots[j].count != 0; j = (j + 1) & m_mask) {
    const uint32_t home = Position(m_slots[j].hash);
    // With the hole at i = 3 and an entry at j = 5, home 4 stays but home 3 moves, since a probe
    // from 3 would stop at the hole. When the run wraps, say i = 14 and j = 1, homes 15, 0 and 1
    // stay and home 14 moves.
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    m_slots[i] = m_slots[j];
    i = j;
  }
  m_slots[i].count = 0;
  --m_used;
}

void CDSMapIndex::Clear() {
  QZ_FREE(m_slots);
  m_slots = nullptr;
  m_mask = 0;
  m_used = 0;
  m_shift = 64;
  m_failed = false;
}
