#include "extensions/interpreter/vm/Vm_ArrayIndex.h"

#include <limits>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Math.h"

int32_t vm_group_array_read_index(const RValue& x) {
  // The integer conversion keeps only the low 32 bits of a wider integer.
  const uint32_t kind = RValue_Kind(&x);
  if (kind == RVK_INT64 && (x.i64 < std::numeric_limits<int32_t>::min() || x.i64 > std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::min();
  return RValue_ToInt32(&x);
}

int32_t vm_group_array_write_index(const RValue& x) {
  return Real_TruncToInt32(RValue_Kind(&x) == RVK_REAL ? x.real : RValue_ToReal(&x));
}

CTessValue vm_group_array_read(const RValue& array, int32_t i) {
  // The read only stamps the array's owner; the value itself is not changed.
  return CTessValue(*RValue_ArrayItem(const_cast<RValue*>(&array), i));
}

void vm_group_array_write(const RValue& array, int32_t i, const RValue& value) {
  RValue copy = value;
  Array_Set(const_cast<RValue*>(&array), i, &copy);
}
