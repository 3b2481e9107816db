#include "extensions/interpreter/vm/Vm_Code.h"

#include <cmath>
#include <iterator>

#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_LoopTables.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace {
// A slot or index as the handlers read it: a real from 0 up, truncated
// (what vm_param_int makes of it), within int32.
bool SlotOf(const RValue& v, int32_t* out) {
  if (RValue_Kind(&v) != RVK_REAL || !(v.real >= 0 && v.real < 2147483648.0)) return false;
  *out = static_cast<int32_t>(v.real);
  return true;
}

// A whole real from 0 up within int32 (argument indexes, counts).
bool WholeOf(const RValue& v, int32_t* out) {
  int32_t k = 0;
  if (!SlotOf(v, &k) || double(k) != v.real) return false;
  *out = k;
  return true;
}

// A jump target: a whole real within the list or at its end.
bool TargetOf(const RValue& v, int32_t n, int32_t* out) {
  int32_t k = 0;
  if (!WholeOf(v, &k) || k > n) return false;
  *out = k;
  return true;
}

// An operator code whose form on two reals the loop computes.
bool RealCodeOf(const RValue& v, uint8_t* out) {
  const int code = vm_group_op_code(v);
  if (!vm_group_op_is_real_code(code)) return false;
  *out = static_cast<uint8_t>(code);
  return true;
}

bool IsJump(EVmOp op) { return op == VM_OP_JUMP_IF || op == VM_OP_JUMP_UNLESS; }
bool IsField(EVmOp op) {
  return op == VM_OP_FIELD || op == VM_OP_FIELD_SET || op == VM_OP_FIELD_AOP || op == VM_OP_CALL_FIELD;
}

// The entry of one record alone.
CVmOp Single(CEnumValue* action, int32_t n) {
  CVmOp op;
  op.action = action;
  if (!action) return op;
  EVmOp form = VM_OP_RECORD;
  const RValue& p1 = action->ValueAt(1);
  switch (action->Index()) {
    case VRS_ACTION_NUMBER:
    case VRS_ACTION_CSTRING:
    case VRS_ACTION_CONST:
      op.p = &p1;
      op.d = RValue_Kind(&p1) == RVK_REAL ? p1.real : 0;
      form = RValue_Kind(&p1) == RVK_REAL ? VM_OP_PUSH_REAL : VM_OP_PUSH_VALUE;
      break;
    case VRS_ACTION_UNDEFINED: form = VM_OP_UNDEFINED; break;
    case VRS_ACTION_SELF: form = VM_OP_SELF; break;
    case VRS_ACTION_OTHER: form = VM_OP_OTHER; break;
    case VRS_ACTION_RESULT: form = VM_OP_RESULT; break;
    case VRS_ACTION_LOCAL:
      if (SlotOf(p1, &op.a)) form = VM_OP_LOCAL;
      break;
    case VRS_ACTION_LOCAL_SET:
      if (SlotOf(p1, &op.a)) form = VM_OP_LOCAL_SET;
      break;
    case VRS_ACTION_LOCAL_AOP:
      if (RealCodeOf(p1, &op.code) && SlotOf(action->ValueAt(2), &op.a)) form = VM_OP_LOCAL_AOP;
      break;
    case VRS_ACTION_ARG_CONST:
      if (WholeOf(p1, &op.a)) form = VM_OP_ARG;
      break;
    case VRS_ACTION_ARG_CONST_AOP:
      if (RealCodeOf(p1, &op.code) && WholeOf(action->ValueAt(2), &op.a)) form = VM_OP_ARG_AOP;
      break;
    case VRS_ACTION_BIN_OP:
      if (RealCodeOf(p1, &op.code)) form = VM_OP_BIN_OP;
      break;
    case VRS_ACTION_JUMP:
    case VRS_ACTION_BREAK:
    case VRS_ACTION_CONTINUE:
      if (TargetOf(p1, n, &op.a)) form = VM_OP_JUMP;
      break;
    case VRS_ACTION_JUMP_IF:
      if (TargetOf(p1, n, &op.a)) form = VM_OP_JUMP_IF;
      break;
    case VRS_ACTION_JUMP_UNLESS:
      if (TargetOf(p1, n, &op.a)) form = VM_OP_JUMP_UNLESS;
      break;
    case VRS_ACTION_EQU_OP:
    case VRS_ACTION_NEQ_OP:
      op.when = action->Index() == VRS_ACTION_EQU_OP ? 1 : 0;
      form = VM_OP_EQUALITY;
      break;
    case VRS_ACTION_BOOL_OR:
    case VRS_ACTION_BOOL_AND:
      op.when = action->Index() == VRS_ACTION_BOOL_OR ? 1 : 0;
      if (TargetOf(p1, n, &op.a)) form = VM_OP_SHORT_CIRCUIT;
      break;
    case VRS_ACTION_RETURN: form = VM_OP_RETURN; break;
    case VRS_ACTION_DISCARD: form = VM_OP_DISCARD; break;
    case VRS_ACTION_INDEX: form = VM_OP_INDEX; break;
    case VRS_ACTION_INDEX_SET: form = VM_OP_INDEX_SET; break;
    case VRS_ACTION_CALL_SCRIPT:
      op.p = vm_group_call_script_of(*action, &op.a);
      if (op.p) form = VM_OP_CALL_SCRIPT;
      break;
    case VRS_ACTION_FIELD:
    case VRS_ACTION_FIELD_SET:
      op.p = &p1;
      if (RValue_Kind(&p1) == RVK_STRING) form = action->Index() == VRS_ACTION_FIELD ? VM_OP_FIELD : VM_OP_FIELD_SET;
      break;
    case VRS_ACTION_CALL_FIELD:
      op.p = &p1;
      if (RValue_Kind(&p1) == RVK_STRING && WholeOf(action->ValueAt(2), &op.a)) form = VM_OP_CALL_FIELD;
      break;
    case VRS_ACTION_CALL_FUNC:
      // The builtin is found again at each call: what the record's value calls then.
      op.p = &p1;
      if (vm_group_call_builtin_of(*action) && WholeOf(action->ValueAt(2), &op.a)) {
        op.when = vm_group_call_builtin_checks(*action) ? 1 : 0;
        op.code = Tess_Truth(action->ValueAt(6)) ? 1 : 0;
        form = VM_OP_CALL_BUILTIN;
      }
      break;
    case VRS_ACTION_FIELD_AOP:
      op.p = &action->ValueAt(2);
      if (RealCodeOf(p1, &op.code) && RValue_Kind(&action->ValueAt(2)) == RVK_STRING) form = VM_OP_FIELD_AOP;
      break;
    default: break;
  }
  op.op = form;
  return op;
}

// A jump joined after the entries at i .. i + span - 1 of a joined entry,
// its target into *target.
bool JoinJump(const std::vector<CVmOp>& singles, size_t at, CVmOp* joined, int32_t* target) {
  if (at >= singles.size() || !IsJump(singles[at].op)) return false;
  *target = singles[at].a;
  joined->when = singles[at].op == VM_OP_JUMP_IF ? 1 : 0;
  joined->span += 1;
  return true;
}

// A push a pair takes as an operand: a local, an argument or a real.
bool IsOperand(EVmOp op) { return op == VM_OP_LOCAL || op == VM_OP_ARG || op == VM_OP_PUSH_REAL; }

// The second push of a pair into y, b and (a real) d; the first's real
// keeps d, so at most one of the two is a real.
bool TakeSecond(const CVmOp& second, CVmOp* joined) {
  if (!IsOperand(second.op) || (second.op == VM_OP_PUSH_REAL && joined->x == VM_OP_PUSH_REAL)) return false;
  joined->y = second.op;
  joined->b = second.a;
  if (second.op == VM_OP_PUSH_REAL) joined->d = second.d;
  return true;
}

// The entry at i with the records after it it can take (singles are the
// records' own forms).
CVmOp Joined(const std::vector<CVmOp>& singles, size_t i) {
  CVmOp op = singles[i];
  const auto at = [&](size_t k) { return i + k < singles.size() ? singles[i + k].op : VM_OP_END; };
  const EVmOp first = op.op;
  op.x = first;
  if (IsOperand(first) && at(2) == VM_OP_BIN_OP && TakeSecond(singles[i + 1], &op)) {
    op.code = singles[i + 2].code;
    op.span = 3;
    op.op = JoinJump(singles, i + 3, &op, &op.c) ? VM_OP_PAIR_OP_JUMP : VM_OP_PAIR_OP;
  } else if ((first == VM_OP_LOCAL || first == VM_OP_ARG) && at(2) == VM_OP_INDEX && TakeSecond(singles[i + 1], &op)) {
    op.span = 3;
    op.op = VM_OP_ELEMENT;
  } else if (first == VM_OP_LOCAL && at(1) == VM_OP_LOCAL_AOP) {
    op.b = singles[i + 1].a;
    op.code = singles[i + 1].code;
    op.span = 2;
    op.op = VM_OP_LOCAL_AOP_LOCAL;
  } else if (first == VM_OP_PUSH_REAL && at(1) == VM_OP_BIN_OP) {
    op.code = singles[i + 1].code;
    op.span = 2;
    op.op = JoinJump(singles, i + 2, &op, &op.b) ? VM_OP_REAL_OP_JUMP : VM_OP_REAL_OP;
  } else if (first == VM_OP_PUSH_REAL && at(1) == VM_OP_LOCAL_AOP) {
    op.b = singles[i + 1].a;
    op.code = singles[i + 1].code;
    op.span = 2;
    op.op = VM_OP_REAL_AOP;
  } else if (first == VM_OP_BIN_OP && at(1) == VM_OP_LOCAL_AOP) {
    op.b = singles[i + 1].a;
    op.code2 = singles[i + 1].code;
    op.span = 2;
    op.op = VM_OP_OP_AOP;
  } else if (first == VM_OP_BIN_OP && JoinJump(singles, i + 1, &op, &op.b)) {
    op.op = VM_OP_OP_JUMP;
  }
  // A joined entry that cannot run joined runs its first record alone;
  // a single one through the record's handler.
  op.single = op.span > 1 ? first : VM_OP_RECORD;
  return op;
}
}  // namespace

CVmCode::CVmCode(const CActionList& list) : m_list(&list), m_data(list.data()), m_size(list.size()) {
  const auto n = static_cast<int32_t>(list.size());
  std::vector<CVmOp> singles;
  singles.reserve(list.size());
  for (const CEnumRef& action : list) singles.push_back(Single(action.get(), n));
  m_ops.reserve(list.size() + 1);
  for (size_t i = 0; i < singles.size(); ++i) m_ops.push_back(Joined(singles, i));
  // A cache for each field entry, in a block that does not move.
  size_t fields = 0;
  for (const CVmOp& op : m_ops) fields += IsField(op.op) ? 1 : 0;
  m_fields.resize(fields);
  fields = 0;
  for (CVmOp& op : m_ops) {
    if (IsField(op.op)) op.field = &m_fields[fields++];
  }
  CVmOp end;
  end.op = VM_OP_END;
  m_ops.push_back(end);
}

const CVmCode* vm_code_make(const vrs_script& script) {
  if (!script.h_actions) return nullptr;
  auto made = std::make_unique<CVmCode>(*script.h_actions);
  const CVmCode* code = made.get();
  script.h_code = std::move(made);
  return code;
}

const CStockKinds& vm_loop_stock_kinds() {
  static const CStockKinds kinds = [] {
    CStockKinds made;
    const auto mark = [&](const CInPlaceKind& k, uint64_t* bits) {
      const auto i = static_cast<size_t>(k.kind);
      if (!made.handlers[i]) made.kinds[made.count++] = static_cast<uint8_t>(i);
      made.handlers[i] = k.handler;
      bits[i >> 6] |= uint64_t{1} << (i & 63);
    };
    for (const CInPlaceKind& k : kVmInPlaceKinds) mark(k, made.in_place);
    for (const CInPlaceKind& k : kVmCodeKinds) mark(k, made.code);
    for (size_t k = 0; k < std::size(kVmRealOpCodes); ++k) made.operators[k] = vm_group_op_stock(kVmRealOpCodes[k]);
    return made;
  }();
  return kinds;
}

namespace {
CLoopTables MakeLoopTables(const CTessState& state) {
  const RValue& status = state.vrs_thread_status_error.Get();
  CLoopTables tables{state.vm_v2_vrs_thread_v2_handlers.data(),
                     state.vm_v2_vrs_thread_v2_handlers.size(),
                     {0, 0},
                     false,
                     vm_group_op_entries(state),
                     state.vrs_thread_proc_result_error.get(),
                     state.vrs_thread_proc_result_sync_scope.get(),
                     &state.vrs_thread_status_error,
                     RValue_Kind(&status) == RVK_ARRAY ? status.arr : nullptr};
  const CStockKinds& stock = vm_loop_stock_kinds();
  // A bit per kind whose handler is not its start-up one (kinds the table
  // does not reach count as changed).
  uint64_t changed[2] = {0, 0};
  for (size_t k = 0; k < stock.count; ++k) {
    const size_t i = stock.kinds[k];
    if (i >= tables.count || tables.handlers[i] != stock.handlers[i]) changed[i >> 6] |= uint64_t{1} << (i & 63);
  }
  for (int w = 0; w < 2; ++w) tables.in_place[w] = stock.in_place[w] & ~changed[w];
  tables.code = !state.vm_code_off && tables.operators && !(stock.code[0] & changed[0]) && !(stock.code[1] & changed[1]);
  for (size_t k = 0; tables.code && k < std::size(kVmRealOpCodes); ++k) {
    if (tables.operators[kVmRealOpCodes[k]] != stock.operators[k]) tables.code = false;
  }
  return tables;
}

}  // namespace

namespace {
// What the outermost run that runs now took, for the runs nested in it.
struct CTaken {
  const CTessState* state = nullptr;
  CLoopTables tables{};
};
CTaken g_taken;
}  // namespace

void vm_loop_tables_forget() { g_taken = CTaken{}; }

CLoopTables vm_loop_tables(CTessState& state) {
  // A run nested in another's instruction (a literal's call, a fork) takes
  // what the outermost run of this state took, while its tables are there.
  CTaken& taken = g_taken;
  if (state.vrs_thread_exec_depth > 1 && taken.state == &state &&
      taken.tables.handlers == state.vm_v2_vrs_thread_v2_handlers.data() &&
      taken.tables.count == state.vm_v2_vrs_thread_v2_handlers.size() &&
      taken.tables.operators == vm_group_op_entries(state))
    return taken.tables;
  const CLoopTables tables = MakeLoopTables(state);
  if (state.vrs_thread_exec_depth <= 1) taken = CTaken{&state, tables};
  return tables;
}
