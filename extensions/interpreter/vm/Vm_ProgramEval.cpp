// A program's compile-time evaluator: numbers, strings, members of the
// program's enums and the eleven arithmetic and bitwise operators over them.
#include <cstdint>
#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RuntimeError.h"

#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
constexpr const char* kCannot = "Can not evaluate this compile-time";

uint64_t Bits(int64_t v) { return static_cast<uint64_t>(v); }

// left op= right for one of the eleven codes; false for any other code.
// A quotient by zero is not computed: *divide_by_zero tells the caller.
bool CombineInPlace(int op, RValue* left, const RValue& right, bool* divide_by_zero) {
  switch (op) {
    case VRS_OP_ADD: RValue_AddAssign(left, &right); return true;
    case VRS_OP_SUB: RValue_SubAssign(left, &right); return true;
    case VRS_OP_MUL: RValue_MulAssign(left, &right); return true;
    case VRS_OP_DIV: RValue_DivAssign(left, &right); return true;
    case VRS_OP_MOD: RValue_ModAssign(left, &right); return true;
    case VRS_OP_AND: RValue_AndAssign(left, &right); return true;
    case VRS_OP_OR: RValue_OrAssign(left, &right); return true;
    case VRS_OP_XOR: RValue_XorAssign(left, &right); return true;
    case VRS_OP_IDIV: {
      const int64_t b = RValue_ToInt64(&right);
      const int64_t a = RValue_ToInt64(left);
      if (b == 0) {
        *divide_by_zero = true;
        return true;
      }
      // The least integer over -1 wraps, as the runner's division does.
      const int64_t q = b == -1 ? static_cast<int64_t>(0 - Bits(a)) : a / b;
      RValue_Free(left);
      *left = RValue_MakeReal(double(q));
      return true;
    }
    case VRS_OP_SHL:
    case VRS_OP_SHR: {
      const int64_t a = RValue_ToInt64(left);
      const int64_t n = RValue_ToInt64(&right) & 63;
      const int64_t r = op == VRS_OP_SHL ? static_cast<int64_t>(Bits(a) << n) : a >> n;
      RValue_Free(left);
      *left = RValue_MakeInt64(r);
      return true;
    }
    default: return false;
  }
}
}  // namespace

bool vrs_program::h_eval(const CEnumValue* node) {
  vrs_pos* pos = node ? node->Position() : nullptr;
  switch (node ? node->Index() : -1) {
    case VRS_NODE_NUMBER:
    case VRS_NODE_CSTRING: h_eval_value = Seek_Value(*node, "h_value"); return false;
    case VRS_NODE_FIELD: {
      CEnumRef x = Seek_Node(*node, "h_x");
      if (!x || x->Index() != VRS_NODE_IDENT) return h_error(kCannot, pos);
      const std::string name = Seek_Text(*x, "h_id");
      const std::string member = Seek_Text(*node, "h_fd");
      vrs_enum* const* found = h_enum_map.Find(name);
      if (!found) return h_error("Could not find enum " + name, pos);
      vrs_enum_ctr* const* ctr = (*found)->h_ctr_map.Find(member);
      if (!ctr) return h_error("Enum `" + name + "` does not contain field `" + member + "`", pos);
      if ((*ctr)->h_value.IsUndefined())
        return h_error("Value of " + name + "." + member + " is not known here", pos);
      h_eval_value = (*ctr)->h_value;
      return false;
    }
    case VRS_NODE_BIN_OP: {
      CEnumRef a = Seek_Node(*node, "h_a");
      if (h_eval(a.get())) return true;
      CTessValue left = h_eval_value;
      CEnumRef b = Seek_Node(*node, "h_b");
      if (h_eval(b.get())) return true;
      CTessValue right = h_eval_value;
      const CTessValue code = Seek_Value(*node, "h_o");
      const int op = RValue_Kind(code.Ptr()) == RVK_UNDEFINED ? -2 : static_cast<int>(RValue_ToInt64(code.Ptr()));
      ScopedRValue result;
      RValue_Assign(result.value(), left.Ptr());
      bool divide_by_zero = false;
      if (!CombineInPlace(op, result.value(), right.Get(), &divide_by_zero)) return h_error(kCannot, pos);
      if (divide_by_zero) {
        // The run-time error report raises it; while errors are only
        // recorded, the evaluation fails with the same text.
        RuntimeError_Show("Divide by zero");
        return h_error("Divide by zero", pos);
      }
      h_eval_value = CTessValue();
      h_eval_value.Adopt(result.value());
      return false;
    }
    default: return h_error(kCannot, pos);
  }
}
