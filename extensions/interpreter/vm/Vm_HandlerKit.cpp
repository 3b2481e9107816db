// Slots of the interpreter's own arrays, read and written in place.
#include "extensions/interpreter/vm/Vm_HandlerKit.h"

#include <limits>

#include "Files/Code/RuntimeError.h"

namespace {
bool FitsInt32(int64_t i) { return i >= 0 && i <= std::numeric_limits<int32_t>::max(); }

int32_t LengthOf(const RValue& v) { return RValue_Kind(&v) == RVK_ARRAY && v.arr ? v.arr->m_length : 0; }

// The runner's error; while errors are collected it returns and the read
// gives undefined.
const RValue& OutOfRange(int64_t i, int32_t length) {
  RuntimeError_Show("index out of bounds request %lld maximum size is %d", static_cast<long long>(i), length);
  return g_UndefinedValue;
}
}  // namespace

const RValue& vm_array_read_checked(const CTessValue& array, int64_t i) {
  const RValue& v = array.Get();
  if (RValue_Kind(&v) != RVK_ARRAY || !v.arr) return *RValue_ArrayItem(const_cast<RValue*>(&v), 0);
  if (i >= 0 && i < v.arr->m_length) return v.arr->m_items[i];
  return OutOfRange(i, v.arr->m_length);
}

void vm_array_write_stored(const CTessValue& array, int64_t i, const RValue& value) {
  RValue& v = const_cast<RValue&>(array.Get());
  if (!FitsInt32(i)) {
    OutOfRange(i, LengthOf(v));
    return;
  }
  RValue copy = value;  // the store takes a non-const value and only reads it
  Array_SetElement(&v, &copy, nullptr, static_cast<int32_t>(i));
}
