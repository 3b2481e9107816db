// What the instruction handlers share: the four step results, the current
// scope and its operand stack, an instruction's numeric parameters, and
// slots of the interpreter's own arrays (locals, arguments) read and
// written in place.
#pragma once

#include <cstdint>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

inline CEnumValue* vm_result_ok() { return Tess().vrs_thread_proc_result_ok.get(); }
inline CEnumValue* vm_result_error() { return Tess().vrs_thread_proc_result_error.get(); }
inline CEnumValue* vm_result_sync_pos() { return Tess().vrs_thread_proc_result_sync_pos.get(); }

inline vrs_stack& vm_stack(vrs_thread* thread) { return thread->h_scope->h_stack; }

// Parameter i of the instruction as a whole number: a real truncated, any
// other kind through the runner's conversion (undefined is 0).
inline int64_t vm_param_int(const CEnumValue* action, int i) {
  const RValue& v = action->ValueAt(i);
  // Reals well inside the int64 range directly; the rest (NaN too) as the runner converts them.
  if (RValue_Kind(&v) == RVK_REAL && v.real > -9.0e18 && v.real < 9.0e18) return static_cast<int64_t>(v.real);
  return RValue_Kind(&v) == RVK_UNDEFINED ? 0 : RValue_ToInt64(&v);
}

// Element i of an array the interpreter keeps (a scope's locals or
// arguments), read in place: the runner's out-of-range error past its end.
const RValue& vm_array_read_checked(const CTessValue& array, int64_t i);
inline const RValue& vm_array_read(const CTessValue& array, int64_t i) {
  const RValue& v = array.Get();
  if (RValue_Kind(&v) == RVK_ARRAY && v.arr && i >= 0 && i < v.arr->m_length) return v.arr->m_items[i];
  return vm_array_read_checked(array, i);
}

// Element i (from 0) of such an array when it is within it, else null.
[[gnu::always_inline]] inline RValue* vm_array_at(const CTessValue& array, int32_t i) {
  const RValue& v = array.Get();
  if (RValue_Kind(&v) != RVK_ARRAY || !v.arr || i >= v.arr->m_length) return nullptr;
  return &v.arr->m_items[i];
}

// Element index of such an array when index is a real within it (where
// vm_param_int and vm_array_read take it without a conversion), else null.
[[gnu::always_inline]] inline RValue* vm_array_at_real(const CTessValue& array, const RValue& index) {
  // Every array is shorter than 2^31 elements.
  if (RValue_Kind(&index) != RVK_REAL || !(index.real >= 0 && index.real < 2147483648.0)) return nullptr;
  return vm_array_at(array, static_cast<int32_t>(index.real));
}

// Element i of such an array when a number may be written over it as it
// lies (within the array, which is not immutable, and holding neither a
// reference nor a collected value), else null.
inline RValue* vm_array_plain_slot(const CTessValue& array, int64_t i) {
  const RValue& v = array.Get();
  if (RValue_Kind(&v) != RVK_ARRAY || !v.arr || i < 0 || i >= v.arr->m_length ||
      (v.arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE))
    return nullptr;
  RValue& slot = v.arr->m_items[i];
  return CTessValue::IsPlain(slot) ? &slot : nullptr;
}

// Element i := value in place, the array grown when i lies at or past its
// end (no copy is made first: every holder sees the write). The runner's
// array store does it; a number over a number within the array needs
// neither its write barrier nor its property setters.
void vm_array_write_stored(const CTessValue& array, int64_t i, const RValue& value);
inline void vm_array_write(const CTessValue& array, int64_t i, const RValue& value) {
  if (CTessValue::IsPlain(value)) {
    if (RValue* slot = vm_array_plain_slot(array, i)) {
      *slot = value;
      return;
    }
  }
  vm_array_write_stored(array, i, value);
}
