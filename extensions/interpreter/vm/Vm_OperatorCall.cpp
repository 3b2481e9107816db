#include "extensions/interpreter/vm/Vm_OperatorCall.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"

#include "extensions/interpreter/core/Core_State.h"

CTessValue vm_group_op_call(const RValue& code, const RValue& left, const RValue& right) {
  const std::vector<COperatorImpl>& table = Tess().vm_group_op_funcs;
  const int32_t o = RValue_ToInt32(&code);
  const int32_t n = static_cast<int32_t>(table.size());
  if (o < 0 || o >= n) {
    RuntimeError_Show("index out of bounds request %d maximum size is %d", o, n);
    return CTessValue();  // only while errors are collected
  }
  return table[static_cast<size_t>(o)](left, right);
}
