// The store of a text-keyed map: entries in the order they were first
// stored, found by their exact name. The engine API's start-up fills some
// twenty maps with thousands of names each, so a store makes few blocks:
// entries live in chunks that double in size (entry i stays where it is
// for the store's life; an entry is made when it is appended, so a chunk's
// unused end is never written), names in shared text blocks, and the index is one
// open-addressed table of entry numbers (linear probing, a removal shifts
// the run behind it back). A removed entry gives up its value and leaves
// the order; its place and its name's bytes are kept until the store is
// cleared.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename T>
class CTessMapStore {
 public:
  CTessMapStore() = default;
  ~CTessMapStore() { DestroyEntries(); }
  CTessMapStore(const CTessMapStore&) = delete;
  CTessMapStore& operator=(const CTessMapStore&) = delete;

  T* Find(std::string_view key) {
    const size_t slot = SlotOf(key, Hash(key));
    return slot == kNone ? nullptr : &At(m_slots[slot] - 1).value;
  }
  const T* Find(std::string_view key) const { return const_cast<CTessMapStore*>(this)->Find(key); }
  // Find from a guess: the entry numbered *hint (what an earlier call left
  // there) when it is live under that name, the one entry that can be;
  // else the name is looked up and *hint names its entry.
  T* FindFrom(std::string_view key, size_t* hint) {
    if (*hint < m_count) {
      CEntry& guess = At(*hint);
      if (guess.live && guess.key == key) return &guess.value;
    }
    const size_t slot = SlotOf(key, Hash(key));
    if (slot == kNone) return nullptr;
    *hint = m_slots[slot] - 1;
    return &At(*hint).value;
  }
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  void Set(std::string_view key, T value) { Store(key, std::move(value), true); }
  // Set under a name whose bytes stay put as long as this store may read
  // them (another store's KeptName): the name is not copied.
  void SetBorrowingName(std::string_view key, T value) { Store(key, std::move(value), false); }
  // The store's own copy of the name, which stays where it is until the
  // store is cleared; empty when the name is not there.
  std::string_view KeptName(std::string_view key) const {
    const size_t slot = SlotOf(key, Hash(key));
    return slot == kNone ? std::string_view() : At(m_slots[slot] - 1).key;
  }
  // Whether the name was there; it is gone afterwards either way.
  bool Remove(std::string_view key) {
    const size_t slot = SlotOf(key, Hash(key));
    if (slot == kNone) return false;
    CEntry& entry = At(m_slots[slot] - 1);
    entry.value = T();
    entry.live = false;
    ShiftBack(slot);
    --m_live;
    return true;
  }
  void Clear() {
    DestroyEntries();
    m_chunks.clear();
    m_names.clear();
    m_slots.clear();
    m_count = m_live = m_nameUsed = 0;
  }
  size_t Size() const { return m_live; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    names.reserve(m_live);
    for (size_t i = 0; i < m_count; ++i)
      if (At(i).live) names.emplace_back(At(i).key);
    return names;
  }
  // f(name, value) for every entry in order.
  template <typename F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < m_count; ++i) {
      const CEntry& entry = At(i);
      if (entry.live) f(entry.key, entry.value);
    }
  }

 private:
  struct CEntry {
    std::string_view key;
    uint32_t hash = 0;
    bool live = false;
    T value{};
  };

  static constexpr size_t kNone = SIZE_MAX;
  static constexpr size_t kFirstChunk = 8;
  static constexpr size_t kFirstSlots = 16;
  static constexpr size_t kFirstNameBlock = 64;
  static constexpr size_t kNameBlock = 4096;

  void Store(std::string_view key, T value, bool copyName) {
    const uint32_t hash = Hash(key);
    if (const size_t slot = SlotOf(key, hash); slot != kNone) {
      At(m_slots[slot] - 1).value = std::move(value);
      return;
    }
    if ((m_live + 1) * 2 > m_slots.size()) Grow();
    CEntry& entry = Append();
    entry.key = copyName ? KeepName(key) : key;
    entry.hash = hash;
    entry.value = std::move(value);
    entry.live = true;
    Place(static_cast<uint32_t>(m_count));
    ++m_live;
  }

  static uint32_t Hash(std::string_view key) {
    return static_cast<uint32_t>(std::hash<std::string_view>{}(key));
  }

  // Chunk c holds entries kFirstChunk * (2^c - 1) up to twice as many.
  static size_t ChunkOf(size_t i) { return static_cast<size_t>(std::bit_width(i / kFirstChunk + 1)) - 1; }
  static size_t ChunkStart(size_t c) { return kFirstChunk * ((size_t{1} << c) - 1); }
  CEntry& At(size_t i) const {
    const size_t c = ChunkOf(i);
    return std::launder(reinterpret_cast<CEntry*>(m_chunks[c].get()))[i - ChunkStart(c)];
  }
  CEntry& Append() {
    const size_t c = ChunkOf(m_count);
    // Each entry is made by its own initialisers only: a chunk may hold
    // thousands.
    // A chunk's entries are made as they are appended: the doubling chunk's
    // far end stays untouched until the map grows into it.
    if (c == m_chunks.size()) m_chunks.emplace_back(new unsigned char[sizeof(CEntry) * (kFirstChunk << c)]);
    const size_t i = m_count - ChunkStart(c);
    new (m_chunks[c].get() + i * sizeof(CEntry)) CEntry();
    return At(m_count++);
  }

  std::string_view KeepName(std::string_view key) {
    if (key.empty()) return {};
    if (m_names.empty() || m_nameUsed + key.size() > m_nameCapacity) {
      // Blocks double up to their full size: a script's map of a few
      // arguments or locals takes a small one.
      const size_t next = m_names.empty() ? kFirstNameBlock : std::min(m_nameCapacity * 2, kNameBlock);
      m_nameCapacity = std::max(key.size(), next);
      m_names.emplace_back(new char[m_nameCapacity]);
      m_nameUsed = 0;
    }
    char* at = m_names.back().get() + m_nameUsed;
    std::memcpy(at, key.data(), key.size());
    m_nameUsed += key.size();
    return {at, key.size()};
  }

  size_t SlotOf(std::string_view key, uint32_t hash) const {
    if (m_slots.empty()) return kNone;
    const size_t mask = m_slots.size() - 1;
    for (size_t s = hash & mask; m_slots[s] != 0; s = (s + 1) & mask) {
      const CEntry& entry = At(m_slots[s] - 1);
      if (entry.hash == hash && entry.key == key) return s;
    }
    return kNone;
  }
  // Entry i into the first empty slot of its run.
  void Place(uint32_t number) {
    const size_t mask = m_slots.size() - 1;
    size_t s = At(number - 1).hash & mask;
    while (m_slots[s] != 0) s = (s + 1) & mask;
    m_slots[s] = number;
  }
  void Grow() {
    m_slots.assign(m_slots.empty() ? kFirstSlots : m_slots.size() * 2, 0);
    for (size_t i = 0; i < m_count; ++i)
      if (At(i).live) Place(static_cast<uint32_t>(i + 1));
  }
  // Empties the slot and moves back every later entry of the run that
  // would no longer be found past the gap.
  void ShiftBack(size_t gap) {
    const size_t mask = m_slots.size() - 1;
    for (size_t s = (gap + 1) & mask; m_slots[s] != 0; s = (s + 1) & mask) {
      const size_t home = At(m_slots[s] - 1).hash & mask;
      if (((s - home) & mask) >= ((s - gap) & mask)) {
        m_slots[gap] = m_slots[s];
        gap = s;
      }
    }
    m_slots[gap] = 0;
  }

  void DestroyEntries() {
    for (size_t i = 0; i < m_count; ++i) At(i).~CEntry();
    m_count = 0;
  }

  static_assert(alignof(CEntry) <= alignof(std::max_align_t), "chunks are the allocator's blocks");
  std::vector<std::unique_ptr<unsigned char[]>> m_chunks;  // room for the entries, made as appended
  std::vector<std::unique_ptr<char[]>> m_names;
  std::vector<uint32_t> m_slots;  // entry number + 1, 0 for an empty slot
  size_t m_count = 0;             // entries appended, removed ones included
  size_t m_live = 0;
  size_t m_nameUsed = 0;
  size_t m_nameCapacity = 0;
};
