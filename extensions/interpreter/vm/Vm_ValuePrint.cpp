#include "extensions/interpreter/vm/Vm_ValuePrint.h"

#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Value.h"

std::string vrs_value_print(const RValue& value) { return Tess_ValueText(value); }

std::string vrs_value_get_type(const RValue& value) {
  switch (RValue_Kind(&value)) {
    case RVK_UNDEFINED: return "undefined";
    case RVK_REAL: case RVK_INT32: case RVK_INT64: case RVK_BOOL: return "number";
    case RVK_STRING: return "string";
    case RVK_ARRAY: return "array";
    default: return Tess_CallBuiltin("typeof", {value}).Text();
  }
}
