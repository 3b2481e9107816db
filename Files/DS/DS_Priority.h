// The ds_priority: pairs of (value, priority) in no order; the extremes are
// found by a scan in which the lowest index wins among equal priorities, and
// a removed pair's slot takes the last pair.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class DS_GCProxy;

class CDS_Priority {
 public:
  CDS_Priority() = default;
  virtual ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  bool Add(const RValue* value, const RValue* priority);
  // The first pair whose value equals the given one, or -1.
  int32_t IndexOf(const RValue* value) const;
  void ChangePriority(const RValue* value, const RValue* priority);
  // A copy of the value's priority, or untouched when absent.
  void FindPriority(const RValue* value, RValue* out) const;
  void DeleteValue(const RValue* value);
  // The index of the highest (lowest) priority, or -1 when empty.
  int32_t ExtremeIndex(bool maximum) const;
  // out := the value at index (moved out); the last pair fills the slot.
  void RemoveAt(int32_t index, RValue* out);
  void Clear();
  void Copy(const CDS_Priority* source);
  bool ResetForRead(int64_t count);
  void MarkValues() const;

  int32_t m_count = 0;
  int32_t m_valueCapacity = 0;
  RValue* m_values = nullptr;
  int32_t m_priorityCapacity = 0;
  RValue* m_priorities = nullptr;
  DS_GCProxy* m_proxy = nullptr;

 private:
  void RemovePair(int32_t index);
};
