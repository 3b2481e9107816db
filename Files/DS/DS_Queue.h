// The ds_queue: first in, first out, over slots head .. tail - 1 (oldest
// first). A dequeue that leaves more than half of the written slots spent,
// and at least 17, moves the rest down to slot 0.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class DS_GCProxy;

class CDS_Queue {
 public:
  CDS_Queue() = default;
  virtual ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  bool Enqueue(const RValue* value);
  // out becomes the oldest value (moved out), or undefined when empty.
  void Dequeue(RValue* out);
  void Head(RValue* out) const;
  void Tail(RValue* out) const;
  int32_t Size() const { return m_tail - m_head; }
  // Releases every slot; head, tail and capacity 0; the array is kept.
  void Clear();
  void Copy(const CDS_Queue* source);
  // Rebuilds with the slots of a text form (all real 0 to start); false
  // when the counters do not describe slots inside the array.
  bool ResetForRead(int64_t tail, int64_t head, int64_t slots);
  void MarkValues() const;

  int32_t m_tail = 0;
  int32_t m_head = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
  DS_GCProxy* m_proxy = nullptr;
};

// ds_queue_dequeue / ds_queue_size for ids >= 0; nothing / 0 for negative ids.
void DSQueue_Dequeue(int32_t id, RValue* out);
int32_t DSQueue_Size(int32_t id);
