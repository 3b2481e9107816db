// What the instruction loop reads for every instruction, taken from the
// state once a run (the tables are set up before code runs), and the kinds
// it runs in place while the handler table still holds their start-up
// handlers (Vm_InPlace.h, Vm_LoopJoin.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

// The kinds the loop runs in place, with the handlers whose direct paths
// it takes for them.
struct CInPlaceKind {
  int kind;
  CActionHandler handler;
};
inline constexpr CInPlaceKind kVmInPlaceKinds[] = {
    {VRS_ACTION_NUMBER, vm_group_literal_on_number},    {VRS_ACTION_LOCAL, vm_group_local_on_local},
    {VRS_ACTION_LOCAL_SET, vm_group_local_on_local_set}, {VRS_ACTION_LOCAL_AOP, vm_group_local_on_local_aop},
    {VRS_ACTION_BIN_OP, vm_group_op_on_bin_op},          {VRS_ACTION_ARG_CONST, vm_group_arg_on_arg_const},
    {VRS_ACTION_INDEX, vm_group_array_on_index},         {VRS_ACTION_INDEX_SET, vm_group_array_on_index_set},
    {VRS_ACTION_JUMP, vm_group_jump_on_jump},            {VRS_ACTION_JUMP_IF, vm_group_jump_on_jump_if},
    {VRS_ACTION_JUMP_UNLESS, vm_group_jump_on_jump_unless}, {VRS_ACTION_RESULT, vm_group_literal_on_result},
    {VRS_ACTION_RETURN, vm_group_jump_on_return},
};

// The kinds the compact loop runs itself (Vm_CodeRun.h), with their
// start-up handlers: it runs only while the table holds every one of them.
inline constexpr CInPlaceKind kVmCodeKinds[] = {
    {VRS_ACTION_NUMBER, vm_group_literal_on_number},       {VRS_ACTION_CSTRING, vm_group_literal_on_cstring},
    {VRS_ACTION_CONST, vm_group_literal_on_const},         {VRS_ACTION_UNDEFINED, vm_group_literal_on_undefined},
    {VRS_ACTION_SELF, vm_group_literal_on_self},           {VRS_ACTION_OTHER, vm_group_literal_on_other},
    {VRS_ACTION_RESULT, vm_group_literal_on_result},       {VRS_ACTION_LOCAL, vm_group_local_on_local},
    {VRS_ACTION_LOCAL_SET, vm_group_local_on_local_set},   {VRS_ACTION_LOCAL_AOP, vm_group_local_on_local_aop},
    {VRS_ACTION_ARG_CONST, vm_group_arg_on_arg_const},     {VRS_ACTION_BIN_OP, vm_group_op_on_bin_op},
    {VRS_ACTION_ARG_CONST_AOP, vm_group_arg_on_arg_const_aop},
    {VRS_ACTION_JUMP, vm_group_jump_on_jump},              {VRS_ACTION_BREAK, vm_group_jump_on_break},
    {VRS_ACTION_CONTINUE, vm_group_jump_on_continue},      {VRS_ACTION_JUMP_IF, vm_group_jump_on_jump_if},
    {VRS_ACTION_JUMP_UNLESS, vm_group_jump_on_jump_unless}, {VRS_ACTION_RETURN, vm_group_jump_on_return},
    {VRS_ACTION_DISCARD, vm_group_stack_on_discard},       {VRS_ACTION_INDEX, vm_group_array_on_index},
    {VRS_ACTION_INDEX_SET, vm_group_array_on_index_set},   {VRS_ACTION_CALL_SCRIPT, vm_group_call_on_call_script},
    {VRS_ACTION_FIELD, vm_group_field_on_field},           {VRS_ACTION_FIELD_SET, vm_group_field_on_field_set},
    {VRS_ACTION_FIELD_AOP, vm_group_field_on_field_aop},    {VRS_ACTION_CALL_FIELD, vm_group_call_on_call_field},
    {VRS_ACTION_EQU_OP, vm_group_op_on_equ_op},            {VRS_ACTION_NEQ_OP, vm_group_op_on_neq_op},
    {VRS_ACTION_BOOL_OR, vm_group_jump_on_bool_or},        {VRS_ACTION_BOOL_AND, vm_group_jump_on_bool_and},
    {VRS_ACTION_CALL_FUNC, vm_group_call_on_call_func},
};

// What the instruction loop reads for every instruction, taken from the
// state once a run (the tables are set up before code runs): the handler
// table and which of the in-place kinds still have their start-up handler
// there, whether the compact loop may run (every kind it runs itself has
// its start-up handler, every operator it computes its start-up entry, and
// the state does not ask for the records alone), the two results that stop
// or move the loop, the error status's array (statuses are told apart by
// identity; null when it is no array).
struct CLoopTables {
  const CActionHandler* handlers;
  size_t count;
  uint64_t in_place[2];  // a bit per kind index below 128
  bool code;
  const COperatorImpl* operators;  // vm_group_op_entries
  const CEnumValue* error;
  const CEnumValue* sync_scope;
  const CTessValue* error_status;
  const RefDynamicArrayOfRValue* error_array;

  [[gnu::always_inline]] bool InPlace(int kind) const {
    const auto k = static_cast<unsigned>(kind);
    return k < 128 && ((in_place[k >> 6] >> (k & 63)) & 1);
  }
};

// The start-up handler of each kind the loops run themselves (null for the
// rest), and which kinds the record loop runs in place and the compact loop
// runs itself: made once from the lists above.
struct CStockKinds {
  static constexpr size_t kCount = 128;
  CActionHandler handlers[kCount] = {};
  uint64_t in_place[2] = {0, 0};
  uint64_t code[2] = {0, 0};
  uint8_t kinds[kCount] = {};  // the kinds that have one, count of them
  size_t count = 0;
  COperatorImpl operators[std::size(kVmRealOpCodes)] = {};  // the start-up entries of kVmRealOpCodes
};
const CStockKinds& vm_loop_stock_kinds();

// Taken once a run: the handler and operator tables' entries of the kinds
// and codes the loops run themselves against the start-up's (the tables
// are set up before code runs; a run nested in another's instruction takes
// what the outermost run took).
CLoopTables vm_loop_tables(CTessState& state);
// The outermost run ended: what it took is no run's any more (a later
// state may sit where this one was, its tables and values other ones).
void vm_loop_tables_forget();

inline CActionHandler vm_loop_handler_of(const CLoopTables& tables, const CEnumValue* action) {
  // A negative index turns into one past any table.
  const auto index = static_cast<size_t>(static_cast<unsigned>(action->Index()));
  CActionHandler handler = index < tables.count ? tables.handlers[index] : nullptr;
  return handler ? handler : vm_v2_vrs_thread_v2_on_unknown;
}

// vrs_thread_status_is(status, error): against an array, the same array.
inline bool vm_loop_in_error(const vrs_thread& thread, const CLoopTables& tables) {
  const RValue& status = thread.h_status.Get();
  if (tables.error_array) return status.arr == tables.error_array && RValue_Kind(&status) == RVK_ARRAY;
  return vrs_thread_status_is(thread.h_status, *tables.error_status);
}
