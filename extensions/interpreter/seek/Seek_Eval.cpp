// Compile-time evaluation: the conversions, the folder and its entry points.
#include "extensions/interpreter/seek/Seek_Eval.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Math.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Seek.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
bool IsNumeric(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}
bool IsString(const RValue& v) { return RValue_Kind(&v) == RVK_STRING; }

std::string KindName(const CEnumValue* node) { return node ? vrs_std_Kind_enumConstructor(*node) : "undefined"; }

// Records the failure at the node being folded.
void Fail(const CEnumValue& node, const std::string& text) {
  CTessState& state = Tess();
  state.vrs_seek_eval_error_text = text;
  state.vrs_seek_eval_error_pos = node.Position();
}

// a op b by the runner's value operator; a run-time error it raises leaves
// the pass, as it would leave the code at run time.
CTessValue Apply(RValue* (*op)(RValue*, const RValue*), const RValue& a, const RValue& b) {
  ScopedRValue r;
  RValue_Assign(r.value(), &a);
  op(r.value(), &b);
  CTessValue out;
  out.Adopt(r.value());
  return out;
}

CTessValue Flag(bool b) { return CTessValue::Real(b ? 1 : 0); }

// The folded value of a op b over two numbers; false with *error set when
// the operation cannot be folded.
bool Compute(int op, const RValue& a, const RValue& b, CTessValue* r, std::string* error) {
  switch (op) {
    case VRS_OP_SUB: *r = Apply(RValue_SubAssign, a, b); return true;
    case VRS_OP_MUL: *r = Apply(RValue_MulAssign, a, b); return true;
    case VRS_OP_DIV: *r = Apply(RValue_DivAssign, a, b); return true;
    case VRS_OP_MOD: *r = Apply(RValue_ModAssign, a, b); return true;
    default: break;
  }
  int64_t x = RValue_ToInt64(&a);
  int64_t y = RValue_ToInt64(&b);
  auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
  switch (op) {
    case VRS_OP_IDIV:
      if (y == 0) {
        // The run-time error leaves the pass; while errors are only
        // recorded, the node stays as it is.
        RuntimeError_Show("Divide by zero");
        *error = "Divide by zero";
        return false;
      }
      // The smallest integer divided by -1 wraps around, as the machine's division would.
      *r = CTessValue::Real(static_cast<double>(y == -1 ? static_cast<int64_t>(0 - u(x)) : x / y));
      return true;
    case VRS_OP_AND: *r = CTessValue::Int64(x & y); return true;
    case VRS_OP_OR: *r = CTessValue::Int64(x | y); return true;
    case VRS_OP_XOR: *r = CTessValue::Int64(x ^ y); return true;
    case VRS_OP_SHL: *r = CTessValue::Int64(static_cast<int64_t>(u(x) << (y & 63))); return true;
    case VRS_OP_SHR: *r = CTessValue::Int64(x >> (y & 63)); return true;
    case VRS_OP_BAND: *r = Flag(Tess_Truth(a) && Tess_Truth(b)); return true;
    case VRS_OP_BOR: *r = Flag(Tess_Truth(a) || Tess_Truth(b)); return true;
    default: break;
  }
  if (op < VRS_OP_EQ || op > VRS_OP_GE) return false;
  const int c = RValue_Compare(&a, &b, g_MathEpsilon, op != VRS_OP_EQ && op != VRS_OP_NE);
  switch (op) {
    case VRS_OP_EQ: *r = Flag(c == 0); break;
    case VRS_OP_NE: *r = Flag(c != 0); break;
    case VRS_OP_LT: *r = Flag(c == -1); break;
    case VRS_OP_LE: *r = Flag(c == -1 || c == 0); break;
    case VRS_OP_GT: *r = Flag(c == 1); break;
    default: *r = Flag(c == 0 || c == 1); break;
  }
  return true;
}

std::string OpName(const CTessValue& op) { return vrs_op_get_name(op.Get()).Text(); }

// Folds both operands; false when one failed.
bool FoldOperands(CEnumValue& node, CSeekStack* stack, CEnumRef* a, CEnumRef* b) {
  *a = Seek_Node(node, "h_a");
  *b = Seek_Node(node, "h_b");
  bool ok = true;
  if (!*a || vrs_seek_eval_proc(a->get(), stack)) ok = false;
  if (!*b || vrs_seek_eval_proc(b->get(), stack)) ok = false;
  return ok;
}

bool FoldBinary(CEnumValue& node, CSeekStack* stack) {
  CTessValue o = Seek_Value(node, "h_o");
  CEnumRef an, bn;
  if (!FoldOperands(node, stack, &an, &bn)) return false;
  CTessValue a = vrs_seek_eval_node_to_value(an.get());
  CTessValue b = vrs_seek_eval_node_to_value(bn.get());
  if (!IsNumeric(a.Get()) || !IsNumeric(b.Get())) {
    Fail(node, "Can't apply " + OpName(o) + " to " + KindName(an.get()) + " and " + KindName(bn.get()));
    return false;
  }
  CTessValue r;
  std::string error;
  if (!Compute(static_cast<int>(RValue_ToInt64(o.Ptr())), a.Get(), b.Get(), &r, &error)) {
    Fail(node, error.empty() ? "Can't apply " + OpName(o) : error);
    return false;
  }
  Seek_Replace(node, vrs_node_number(node.NodePos(), r));
  return true;
}

// The string literal a cstring node holds, if node is an Add whose operand
// in field is one.
CEnumRef AddWithString(const CEnumRef& node, const char* field) {
  if (!node || node->Index() != VRS_NODE_BIN_OP) return {};
  if (RValue_ToReal(Seek_Value(*node, "h_o").Ptr()) != double(VRS_OP_ADD)) return {};
  CEnumRef operand = Seek_Node(*node, field);
  return operand && operand->Index() == VRS_NODE_CSTRING ? operand : CEnumRef();
}

std::string Joined(const RValue& a, const RValue& b) {
  return std::string(RValue_GetCString(&a)) + RValue_GetCString(&b);
}

bool FoldAdd(CEnumValue& node, CSeekStack* stack) {
  CEnumRef an, bn;
  if (!FoldOperands(node, stack, &an, &bn)) return false;
  CTessValue a = vrs_seek_eval_node_to_value(an.get());
  CTessValue b = vrs_seek_eval_node_to_value(bn.get());
  CNodePos d = node.NodePos();
  CTessValue add = CTessValue::Real(VRS_OP_ADD);
  if (IsString(a.Get())) {
    if (IsString(b.Get())) {
      Seek_Replace(node, vrs_node_cstring(d, CTessValue::String(Joined(a.Get(), b.Get()))));
      return true;
    }
    // "a" + ("b" + s) is ("ab" + s).
    if (CEnumRef inner = AddWithString(bn, "h_a")) {
      CTessValue joined = CTessValue::String(Joined(a.Get(), Seek_Value(*inner, "h_value").Get()));
      Seek_Replace(node, vrs_node_bin_op(d, add, vrs_node_cstring(d, joined), Seek_Node(*bn, "h_b")));
      return true;
    }
  } else if (IsNumeric(a.Get())) {
    if (IsNumeric(b.Get())) {
      Seek_Replace(node, vrs_node_number(d, Apply(RValue_AddAssign, a.Get(), b.Get())));
      return true;
    }
  } else if (IsString(b.Get())) {
    // (s + "b") + "c" is s + "bc".
    if (CEnumRef inner = AddWithString(an, "h_b")) {
      CTessValue joined = CTessValue::String(Joined(Seek_Value(*inner, "h_value").Get(), b.Get()));
      Seek_Replace(node, vrs_node_bin_op(d, add, Seek_Node(*an, "h_a"), vrs_node_cstring(d, joined)));
      return true;
    }
  }
  Fail(node, "Can't add " + KindName(an.get()) + " and " + KindName(bn.get()) + " at compile time");
  return false;
}

// The marked function called with the values on the evaluation thread:
// its literal replaces the call, or the failure is recorded. The call
// limit's exception and what the function raises leave the pass.
void CallAtCompileTime(CEnumValue& node, const std::string& name, const CTessValue& values, size_t n) {
  CTessState& state = Tess();
  if (!state.vrs_seek_eval_eval_thread)
    state.vrs_seek_eval_eval_thread = new vrs_thread(state.vrs_program_seek_inst, &state.vrs_seek_eval_eval_actions,
                                                     CTessValue::NewArray(), CTessValue::NewArray());
  vrs_thread* thread = state.vrs_seek_eval_eval_thread;
  CTessValue r;
  {
    CCurrentThread current(thread);
    thread->h_status.SetFromHeld(state.vrs_thread_status_running);
    if (n >= static_cast<size_t>(VM_CALL_ARGUMENT_LIMIT)) vm_vrs_thread_exec_slice_error();
    const CTessValue* callee = vrs_func_callable(name);
    r = state.vm_vrs_thread_exec_slice_funcs[n](thread->Self(), thread->Other(),
                                                callee ? callee->Get() : g_UndefinedValue, values.Get(), 0);
  }
  if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_error)) {
    Fail(node, "Could not evaluate compile-time: " + thread->h_error_text);
    return;
  }
  if (CEnumRef literal = vrs_seek_eval_value_to_node(r.Get(), node.NodePos())) {
    Seek_Replace(node, literal);
    return;
  }
  Fail(node, "Could not translate " + vrs_value_print(r.Get()) + " (" + vrs_value_get_type(r.Get()) + ") compile-time");
}

bool FoldCall(CEnumValue& node, CSeekStack* stack) {
  std::string name = Seek_Text(node, "h_funcName");
  CEnumListRef args = Seek_List(node, "h_args");
  size_t n = Seek_Count(args);
  bool ok = true;
  for (size_t i = 0; i < n && i < Seek_Count(args); ++i) {
    CEnumRef arg = args->items[i];
    if (!arg || vrs_seek_eval_proc(arg.get(), stack)) ok = false;
  }
  if (!ok) return false;
  const bool* marked = Tess().vrs_func_eval.Find(name);
  if (!marked || !*marked) return true;
  CTessValue values = CTessValue::NewArray(static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    CTessValue v = vrs_seek_eval_node_to_value(i < Seek_Count(args) ? args->items[i].get() : nullptr);
    if (vrs_seek_eval_is_invalid(v)) return true;  // not a literal: the call stays
    RValue_Assign(&values.Get().arr->m_items[i], v.Ptr());
  }
  CallAtCompileTime(node, name, values, n);
  return true;
}

// Drops the evaluation thread an entry point's run made.
struct CDropThread {
  ~CDropThread() {
    CTessState& state = Tess();
    delete state.vrs_seek_eval_eval_thread;
    state.vrs_seek_eval_eval_thread = nullptr;
  }
};
}  // namespace

bool vrs_seek_eval_is_invalid(const CTessValue& value) {
  const RValue& marker = Tess().vrs_seek_eval_invalid_value.Get();
  return RValue_Kind(value.Ptr()) == RVK_ARRAY && value.Get().arr == marker.arr;
}

CTessValue vrs_seek_eval_node_to_value(const CEnumValue* node) {
  CTessState& state = Tess();
  switch (node ? node->Index() : -1) {
    case VRS_NODE_UNDEFINED: return CTessValue();
    case VRS_NODE_NUMBER:
    case VRS_NODE_CSTRING: return Seek_Value(*node, "h_value");
    case VRS_NODE_CONST: {
      const CTessValue* value = state.vrs_const_val.Find(Seek_Text(*node, "h_id"));
      return value ? *value : CTessValue();
    }
    case VRS_NODE_ENUM_CTR: {
      auto* member = static_cast<vrs_enum_ctr*>(Seek_Record(*node, "h_ctr"));
      return member ? member->h_value : CTessValue();
    }
    case VRS_NODE_NATIVE_SCRIPT: return Seek_Value(*node, "h_id");
    default: return state.vrs_seek_eval_invalid_value;
  }
}

CEnumRef vrs_seek_eval_value_to_node(const RValue& value, CNodePos d) {
  switch (RValue_Kind(&value)) {
    case RVK_BOOL: return Seek_Number(d, Tess_Truth(value) ? 1 : 0);
    case RVK_REAL: case RVK_INT32: case RVK_INT64: return vrs_node_number(d, CTessValue(value));
    case RVK_STRING: return vrs_node_cstring(d, CTessValue(value));
    case RVK_UNDEFINED: return vrs_node_undefined(d);
    case RVK_PTR: return vrs_node_other_const(d, CTessValue(value));
    default: return {};
  }
}

bool vrs_seek_eval_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  bool ok = true;
  switch (node->Index()) {
    case VRS_NODE_UNDEFINED: case VRS_NODE_NUMBER: case VRS_NODE_CSTRING: case VRS_NODE_CONST: break;
    case VRS_NODE_BIN_OP:
      ok = RValue_ToReal(Seek_Value(*node, "h_o").Ptr()) == double(VRS_OP_ADD) ? FoldAdd(*node, stack) : FoldBinary(*node, stack);
      break;
    case VRS_NODE_CALL_FUNC: ok = FoldCall(*node, stack); break;
    default:
      if (Tess().vrs_seek_eval_eval_rec) {
        ok = !vrs_node_tools_seek(node, stack, vrs_seek_eval_proc);
      } else {
        Fail(*node, KindName(node) + " doesn't seem to be a constant expression.");
        ok = false;
      }
  }
  return !ok;
}

bool vrs_seek_eval_eval(CEnumValue* node) {
  Tess().vrs_seek_eval_eval_rec = false;
  CDropThread drop;
  return vrs_seek_eval_proc(node, nullptr);
}

bool vrs_seek_eval_opt() {
  Tess().vrs_seek_eval_eval_rec = true;
  CDropThread drop;
  Tess().vrs_program_seek_inst->h_seek(vrs_seek_eval_proc);
  return false;
}

bool vrs_seek_eval_opt_proc(CEnumValue* node, CSeekStack* stack) {
  Tess().vrs_seek_eval_eval_rec = true;
  CDropThread drop;
  return vrs_seek_eval_proc(node, stack);
}
