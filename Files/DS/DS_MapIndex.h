// The side index of a ds_map: from a key hash to the first node of the
// map's chains that carries it, and how many nodes carry it. The chains
// keep the order iteration follows; the index only lets a lookup go
// straight to the right node instead of walking a bucket that holds
// n / bucket-count entries. Nodes of one hash all sit in one bucket (the
// bucket is hash AND mask), in insertion order, so the first node and a
// walk along the bucket from it find every one of them.
//
// Open addressing with linear probing, grown at half full, removals by
// backward shift (no tombstones).
#pragma once

#include <cstdint>

struct HashNode;

class CDSMapIndex {
 public:
  struct Slot {
    uint32_t hash;
    uint32_t count;   // nodes with this hash; 0 marks an empty slot
    HashNode* first;  // the first of them in bucket order
    void* firstValue;  // its value, so a lookup need not read the node
  };

  CDSMapIndex() = default;
  ~CDSMapIndex();
  CDSMapIndex(const CDSMapIndex&) = delete;
  CDSMapIndex& operator=(const CDSMapIndex&) = delete;

  // The slot of a hash, or null when no node carries it.
  const Slot* Find(uint32_t hash) const;
  // False once a growth found no memory: the index then answers nothing
  // and the map walks its chains until the next Clear.
  bool Valid() const { return !m_failed; }
  // A node just appended at the tail of its bucket.
  void Add(uint32_t hash, HashNode* node);
  // A node about to be unlinked from its bucket (still linked).
  void Remove(uint32_t hash, HashNode* node);
  // Forgets every node and frees the slots.
  void Clear();

 private:
  uint32_t Position(uint32_t hash) const;
  bool Grow();
  void Place(const Slot& slot);

  Slot* m_slots = nullptr;
  uint32_t m_mask = 0;  // capacity - 1; capacity 0 until the first add
  uint32_t m_used = 0;
  uint32_t m_shift = 64;
  bool m_failed = false;
};
