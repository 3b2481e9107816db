// Chained hash table with a fixed power-of-two bucket count, keyed by signed
// 32-bit integers (instance ids, object indices). Each bucket is a doubly
// linked list of nodes in insertion order; a key may be added more than once
// and lookups take the first node from the head.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/MemoryManager/MemoryManager.h"

struct HashNode {
  HashNode* previous;
  HashNode* next;
  int32_t key;
  void* value;
};

struct HashBucket {
  HashNode* head;
  HashNode* tail;
};

// What Clear and Remove do with a node's value.
enum HashDisposeMode {
  HASH_KEEP = 0,           // left alone
  HASH_DELETE = 1,         // delete (virtual destructor)
  HASH_FREE = 2,           // freed with the memory manager
  HASH_DESTROY_FREE = 3,   // destructor run in place, then freed with the memory manager
};

// The untyped table; Hash<T> gives its values a type.
class CHashTable {
 public:
  using ValueDisposer = void (*)(void* value, int mode);

  // bucketCount must be a power of two.
  explicit CHashTable(int32_t bucketCount);
  // Frees the nodes and buckets; values are kept.
  ~CHashTable();
  CHashTable(const CHashTable&) = delete;
  CHashTable& operator=(const CHashTable&) = delete;

  HashNode* FindNode(int32_t key) const;
  // Appends a node at the tail of the key's bucket.
  HashNode* AddNode(int32_t key, void* value);
  // Unlinks and frees the node; returns the value it held.
  void* RemoveNode(HashNode* node);
  // Frees every node, last bucket first, disposing of each non-null value by
  // mode (dispose is not called for HASH_KEEP).
  void ClearNodes(int mode, ValueDisposer dispose);

  int32_t Count() const { return m_count; }
  int32_t Mask() const { return m_mask; }
  int32_t BucketCount() const { return m_mask + 1; }
  const HashBucket& Bucket(int32_t index) const { return m_buckets[index]; }

 private:
  HashBucket* m_buckets;
  int32_t m_mask;
  int32_t m_count;
};

template <typename T>
class Hash : public CHashTable {
  static_assert(std::is_object_v<T>, "values are objects the modes can dispose of");

 public:
  using CHashTable::CHashTable;

  T* Find(int32_t key) const {
    HashNode* node = FindNode(key);
    return node ? static_cast<T*>(node->value) : nullptr;
  }
  HashNode* Add(int32_t key, T* value) { return AddNode(key, value); }
  // Removes the first node of the key, disposing of its value by mode.
  bool Remove(int32_t key, int mode = HASH_KEEP) {
    HashNode* node = FindNode(key);
    if (!node) return false;
    void* value = RemoveNode(node);
    if (mode != HASH_KEEP) Dispose(value, mode);
    return true;
  }
  void Clear(int mode) { ClearNodes(mode, &Dispose); }

 private:
  static void Dispose(void* value, int mode) {
    if (!value) return;
    T* object = static_cast<T*>(value);
    switch (mode) {
      case HASH_DELETE: delete object; break;
      case HASH_FREE: QZ_FREE(value); break;
      case HASH_DESTROY_FREE: object->~T(); QZ_FREE(value); break;
      default: break;
    }
  }
};

// Walks a table bucket by bucket. NextBucket finds the first non-empty bucket
// at or after `bucket`; the caller may then follow that bucket's nodes with
// NextInBucket and resume with bucket + 1. Next does the whole walk.
template <typename T>
struct HashIterator {
  int32_t bucket = 0;          // -1 once the table is exhausted
  HashNode* node = nullptr;
  const CHashTable* table;

  explicit HashIterator(const CHashTable* t) : table(t) {}

  T* NextBucket() {
    for (int32_t last = table->BucketCount(); bucket >= 0 && bucket < last; ++bucket) {
      node = table->Bucket(bucket).head;
      if (node) return static_cast<T*>(node->value);
    }
    bucket = -1;
    node = nullptr;
    return nullptr;
  }
  // The next node of the current bucket, or null (node too) at its end.
  T* NextInBucket() {
    node = node ? node->next : nullptr;
    return node ? static_cast<T*>(node->value) : nullptr;
  }
  // Every node of the table, buckets in order, each bucket head to tail;
  // the first call gives the first node.
  T* Next() {
    if (bucket < 0) return nullptr;
    if (node) {
      if (node->next) return NextInBucket();
      ++bucket;
    }
    return NextBucket();
  }
};
