/*
 * Keeps value pointers under integer keys: adding appends at a bucket's tail, lookup scans one
 * bucket from its head, and removal relinks the node's neighbours without a scan. Each step finds
 * the bucket from the key, so a stored node's key must not change.
 */
#include "Platform/HashMap/Hash.h"

#include <cassert>

CHashTable::CHashTable(int32_t bucketCount)
    : m_buckets(static_cast<HashBucket*>(QZ_ALLOC(sizeof(HashBucket) * static_cast<size_t>(bucketCount)))),
      m_mask(bucketCount - 1),
      m_count(0) {
  assert(bucketCount > 0 && (bucketCount & (bucketCount - 1)) == 0);
}

CHashTable::~CHashTable() {
  // HASH_KEEP means the null disposer is never called.
  ClearNodes(HASH_KEEP, nullptr);
  QZ_FREE(m_buckets);
}

HashNode* CHashTable::FindNode(int32_t key) const {
  // Masking as unsigned covers negative keys: with 8 buckets the mask is 7, so key -1 lands in
  // bucket 7.
  for (HashNode* node = m_buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(m_mask)].head; node;
       node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

HashNode* CHashTable::AddNode(int32_t key, void* value) {
  auto* node = static_cast<HashNode*>(QZ_ALLOC(sizeof(HashNode)));
  HashBucket& bucket = m_buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(m_mask)];
  node->previous = bucket.tail;
  node->next = nullptr;
  node->key = key;
  node->value = value;
  if (bucket.tail) bucket.tail->next = node;
  else bucket.head = node;
  bucket.tail = node;
  ++m_count;
  return node;
}

void* CHashTable::RemoveNode(HashNode* node) {
  HashBucket& bucket = m_buckets[static_cast<uint32_t>(node->key) & static_cast<uint32_t>(m_mask)];
  if (node->previous) node->previous->next = node->next;
  else bucket.head = node->next;
  if (node->next) node->next->previous = node->previous;
  else bucket.tail = node->previous;
  void* value = node->value;
  QZ_FREE(node);
  --m_count;
  return value;
}

void CHashTable::ClearNodes(int mode, ValueDisposer dispose) {
  for (int32_t i = m_mask; i >= 0; --i) {
    HashNode* node = m_buckets[i].head;
    // The chain is detached first, so a lookup made from dispose cannot reach its nodes as they
    // are freed.
    m_buckets[i].head = nullptr;
    m_buckets[i].tail = nullptr;
    while (node) {
      HashNode* next = node->next;
      if (mode != HASH_KEEP && dispose) dispose(node->value, mode);
      QZ_FREE(node);
      --m_count;
      node = next;
    }
  }
}
