// The arguments of a call read in place: a slice of a runner array or of an
// operand stack's block, never copied into an array of their own. Reads
// outside the source are undefined.
#pragma once

#include <cstdint>

#include "Files/Code/Array.h"
#include "extensions/interpreter/support/Support_Value.h"

class CArgList {
 public:
  // A runner array's elements (none for any other value).
  CArgList(const RValue& array)  // NOLINT: arrays pass as argument lists
      : m_array(RValue_Kind(&array) == RVK_ARRAY && array.arr ? array.arr->m_items : nullptr),
        m_length(m_array ? array.arr->m_length : 0) {}
  // A block of held values.
  CArgList(const CTessValue* items, int32_t length) : m_held(items), m_length(length) {}
  // A block of plain slots (an operand stack's, element 0 its depth).
  CArgList(const RValue* items, int32_t length) : m_array(items), m_length(length) {}

  int32_t Length() const { return m_length; }
  const RValue& operator[](int64_t i) const {
    if (i < 0 || i >= m_length) return g_UndefinedValue;
    return m_array ? m_array[i] : m_held[i].Get();
  }

 private:
  const RValue* m_array = nullptr;
  const CTessValue* m_held = nullptr;
  int32_t m_length = 0;
};
