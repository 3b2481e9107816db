// The ds_list: a growable array of script values held by id in the list
// table. Items may carry a mark saying they hold a map id (bit 31 of the
// kind word) or a list id (bit 30), which is how nested JSON data is kept.
// A slot fresh from growing reads as the real 0; one emptied by a clear
// reads as undefined.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class DS_GCProxy;

class CDS_List {
 public:
  CDS_List() = default;
  // Clears, frees the array and detaches the proxy.
  virtual ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  // Appends a copy. False (nothing changes) when the list is at its limit.
  bool Add(const RValue* value);
  // Nothing unless 0 <= p <= count; at count it appends.
  bool Insert(int32_t p, const RValue* value);
  // Nothing unless 0 <= p < count.
  void Replace(int32_t p, const RValue* value);
  void Delete(int32_t p);
  // p >= 0: the list grows to hold p (new items as their slots read), old
  // receives the item that was there (when given), then the item becomes a
  // copy of value. False when p is past the element limit.
  bool Set(int32_t p, const RValue* value, RValue* old);
  // The first position equal within the structure precision, else -1.
  int32_t FindIndex(const RValue* value) const;
  // Sets the mark bit of item p; out receives a copy without marks. False
  // outside the list.
  bool SetMark(int32_t p, uint32_t mark, RValue* out);
  void Sort(bool ascending);
  // count x 8 swaps of two drawn positions.
  void Shuffle();
  // Becomes a copy of the source (a list copied onto itself is unchanged).
  void Copy(const CDS_List* source);
  // Releases every item (slots become undefined), count 0, proxy detached;
  // the array stays. Takes "DsMutex".
  void Clear();
  // Rebuilds the list with exactly count slots, every item real 0 (the text
  // form then fills them). False when count is outside 0..limit.
  bool ResetForRead(int64_t count);

  RValue* GetItem(int32_t p) { return p >= 0 && p < m_count ? &m_items[p] : nullptr; }
  int32_t Size() const { return m_count; }
  // For the proxy: queues every item for marking.
  void MarkValues() const;

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
  DS_GCProxy* m_proxy = nullptr;
  // Slots below hold values: the items, then spare slots as they read (the
  // real 0 of a fresh slot, undefined after a clear). Slots from here to the
  // capacity are not written yet: growing leaves them so, and each becomes
  // the real 0 when it first becomes part of the list.
  int32_t m_filled = 0;

 private:
  // Grows the array to newCapacity slots (the new ones not written).
  bool GrowTo(int64_t newCapacity);
  // Makes the count n (n >= count), unwritten slots below it the real 0.
  void ExtendTo(int32_t n);
};

// Runner entry points over list ids.
int32_t DSList_Create();
void DSList_Clear(int32_t id);
// Destroys the list of a valid id and empties its slot.
void DSList_Destroy(int32_t id);
// Appends an int64 value; a bad id is reported as the builtins do.
void DSList_AddInt64(int32_t id, int64_t value);
// Under "DsMutex": appends the map id as a real and marks it as a map.
void DSList_AddMap(int32_t id, int32_t mapId);
