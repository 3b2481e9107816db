#include "extensions/interpreter/vm/Vm_CodeRun.h"

#include <cstdint>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Math.h"

#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_CallFrame.h"
#include "extensions/interpreter/vm/Vm_Collect.h"
#include "extensions/interpreter/vm/Vm_FieldCache.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"
#include "extensions/interpreter/vm/Vm_LiteralFrame.h"
#include "extensions/interpreter/vm/Vm_LoopSteps.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_StepBudget.h"

namespace {
// The entry an offset names: a whole number within the code, its end included.
bool EntryOf(double offset, int32_t n, int32_t* pc) {
  if (!(offset >= 0 && offset <= double(n))) return false;
  const auto k = static_cast<int32_t>(offset);
  if (double(k) != offset) return false;
  *pc = k;
  return true;
}

// Where the loop runs: the scope and its code.
struct CAt {
  vrs_thread_scope* scope = nullptr;
  const CVmOp* ops = nullptr;
  int32_t n = 0;
};

// The thread's current scope with its code; false when no code fits it.
bool Take(const vrs_thread& thread, CAt& at) {
  vrs_thread_scope* scope = thread.h_scope.get();
  const CVmCode* code = vm_code_fitting(*scope);
  if (!code) return false;
  at = CAt{scope, code->Ops(), code->Size()};
  return true;
}

// The call of script with n arguments: the callee's frame current, its
// code where the loop runs; false, nothing done, at the chain's depth
// limit. Out of the loop: one call a call, everything inside inline.
[[gnu::noinline, gnu::flatten]] bool CallInto(vrs_thread& thread, const vrs_script& script, int32_t n, CAt& at) {
  if (!vm_group_call_script_enter(thread, script, n)) return false;
  vrs_thread_scope* callee = thread.h_scope.get();
  at = CAt{callee, callee->h_code->Ops(), callee->h_code->Size()};
  return true;
}

// The value a scope's list ends with (the top of its stack, or 0), taken
// off the stack with the reference the stack held.
[[gnu::always_inline]] inline RValue TakeListResult(vrs_stack& stack) {
  const int32_t d = stack.Depth();
  if (d == 0) return RValue_MakeReal(0);
  RValue top = stack.Slot(d);
  stack.Slot(d) = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  return top;
}

// The end of a list whose scope has a caller (vm_loop_end_list's work, the
// result held where it goes): the caller current again and its offset in
// *pc; false when the record loop takes it on. A caller whose next entry
// takes the result (call_script, then result) has it put on its stack
// here, past that entry: a reference moves as it lay, from one block the
// root marks to another, and the thread's result is left 0 in its place
// (only a result entry reads it before the thread's outermost list ends).
// Fuzz builds dispatch that entry, to count its step.
[[gnu::noinline, gnu::flatten]] bool ReturnFrom(vrs_thread& thread, CAt& at, int32_t* pc) {
  vrs_thread_scope& ended = *at.scope;
  RValue result = TakeListResult(ended.h_stack);
  vm_loop_release_with(ended);
  vm_group_call_recycle(ended);
  vm_group_call_literal_leave(thread, ended);
  vm_group_call_return(thread);
  const bool resumed = Take(thread, at) && EntryOf(at.scope->h_offset, at.n, pc);
#ifndef QZ_TESSLET_STEP_BUDGET
  if (resumed && at.ops[*pc].op == VM_OP_RESULT && RValue_Kind(&result) != RVK_ACCESSOR) {
    vrs_stack& stack = at.scope->h_stack;
    const int32_t n = stack.Depth() + 1;
    stack.Reserve(n);
    TessSlot_Release(stack.Slot(n));
    stack.Slot(n) = result;
    stack.SetDepth(n);
    thread.h_result.Set(RValue_MakeReal(0));
    ++*pc;
    return true;
  }
#endif
  thread.h_result.Adopt(&result);
  return resumed;
}

// At its end entry a scope's list is over (the entry's index is the list's
// length): whether it has a caller to go back to, the thread still running.
[[gnu::always_inline]] inline bool ReturnsToCaller(const vrs_thread& thread, const vrs_thread_scope& scope) {
  return scope.h_next && vrs_thread_status_is(thread.h_status, Tess().vrs_thread_status_running);
}

// What a local or an argument entry pushes, or null when its record would
// not push it in place (the record's handler then does).
[[gnu::always_inline]] inline const RValue* Pushed(const vrs_thread_scope& scope, EVmOp single, int32_t i) {
  if (single == VM_OP_LOCAL) return vm_array_at(scope.h_locals, i);
  const RValue& a = scope.h_args.Get();
  if (RValue_Kind(&a) != RVK_ARRAY || !a.arr || i >= a.arr->m_length || !(g_MathEpsilon < 0.5)) return nullptr;
  return &a.arr->m_items[i];
}

// A pair's operand: the real of a local, an argument or the entry's own;
// null when it is no real or its push would not run in place.
[[gnu::always_inline]] inline const double* Operand(const vrs_thread_scope& scope, EVmOp kind, int32_t i,
                                                    const double& constant) {
  if (kind == VM_OP_PUSH_REAL) return &constant;
  const RValue* v = Pushed(scope, kind, i);
  return v && RValue_Kind(v) == RVK_REAL ? &v->real : nullptr;
}

// A real or a bool: what the runner compares and tests as a number.
[[gnu::always_inline]] inline bool IsNumber(const RValue& v) {
  return RValue_Kind(&v) == RVK_REAL || RValue_Kind(&v) == RVK_BOOL;
}
[[gnu::always_inline]] inline RValue Bool(bool yes) {
  RValue v = RValue_MakeReal(yes ? 1 : 0);
  v.kind = RVK_BOOL;
  return v;
}

// A local slot a number may be combined into: a real of locals that are
// not immutable.
[[gnu::always_inline]] inline RValue* RealLocal(const vrs_thread_scope& scope, int32_t i) {
  RValue* slot = vm_array_at(scope.h_locals, i);
  if (!slot || RValue_Kind(slot) != RVK_REAL || (scope.h_locals.Get().arr->m_arrayFlags & ARRAY_FLAG_IMMUTABLE))
    return nullptr;
  return slot;
}
}  // namespace

template <bool kAllow>
ECodeStop vm_code_run(vrs_thread& thread, const CLoopTables& tables) {
  CTessState& state = Tess();
  CAt at;
  int32_t pc = 0;
  if (!Take(thread, at) || !EntryOf(at.scope->h_offset, at.n, &pc)) return ECodeStop::Records;
  const CVmOp* op = nullptr;
  CActionHandler handler = nullptr;

  static void* const kLabels[VM_OP_COUNT] = {
      &&L_RECORD, &&L_END,         &&L_PUSH_REAL,   &&L_PUSH_VALUE,  &&L_UNDEFINED,  &&L_SELF,
      &&L_OTHER,  &&L_RESULT,      &&L_LOCAL,       &&L_LOCAL_SET,   &&L_LOCAL_AOP,  &&L_ARG,
      &&L_ARG_AOP, &&L_BIN_OP, &&L_JUMP,        &&L_JUMP_IF,     &&L_JUMP_UNLESS, &&L_RETURN,     &&L_DISCARD,
      &&L_INDEX,  &&L_INDEX_SET,   &&L_CALL_SCRIPT, &&L_FIELD,       &&L_FIELD_SET,  &&L_FIELD_AOP,
      &&L_CALL_FIELD, &&L_PAIR_OP, &&L_PAIR_OP,    &&L_ELEMENT,     &&L_OP_AOP,     &&L_REAL_OP,
      &&L_REAL_OP, &&L_OP_JUMP,    &&L_REAL_AOP,    &&L_LOCAL_AOP_LOCAL, &&L_EQUALITY, &&L_SHORT_CIRCUIT,
      &&L_CALL_BUILTIN,
  };
  static_assert(VM_OP_CALL_FIELD + 1 == VM_OP_PAIR_OP && VM_OP_PAIR_OP_JUMP == VM_OP_PAIR_OP + 1 &&
                    VM_OP_ELEMENT == VM_OP_PAIR_OP + 2 && VM_OP_OP_AOP == VM_OP_PAIR_OP + 3 &&
                    VM_OP_REAL_OP == VM_OP_PAIR_OP + 4 && VM_OP_REAL_OP_JUMP == VM_OP_REAL_OP + 1 &&
                    VM_OP_EQUALITY == VM_OP_LOCAL_AOP_LOCAL + 1 && VM_OP_SHORT_CIRCUIT + 1 == VM_OP_CALL_BUILTIN &&
                    VM_OP_CALL_BUILTIN + 1 == VM_OP_COUNT,
                "the labels follow the operations");

#ifdef QZ_TESSLET_STEP_BUDGET
  // Every entry takes one step (a joined one too), the end none.
#define QZ_VM_NEXT()                                                                 \
  do {                                                                               \
    op = &at.ops[pc];                                                                \
    if (op->op != VM_OP_END && !vm_step_budget_take()) goto L_BUDGET_SPENT;          \
    goto* kLabels[op->op];                                                           \
  } while (0)
#else
#define QZ_VM_NEXT()          \
  do {                        \
    op = &at.ops[pc];         \
    goto* kLabels[op->op];    \
  } while (0)
#endif
  // A record's own form that cannot run as it is: its handler does.
#define QZ_VM_RECORD() goto L_RECORD
  // A joined entry that cannot run joined: its first record alone.
#define QZ_VM_SINGLE() goto* kLabels[op->single]

  QZ_VM_NEXT();

L_RECORD:
  if (!op->action) {
    // A hole in the list: the record loop reports it.
    at.scope->h_offset = double(pc);
    return ECodeStop::Records;
  }
  handler = vm_loop_handler_of(tables, op->action);
L_HANDLER : {
  at.scope->h_offset = double(pc + 1);
  CEnumValue* r = vm_loop_run_one<kAllow>(thread, handler, op->action);
  if (r == tables.error || vm_loop_in_error(thread, tables)) return ECodeStop::Stopped;
  vm_collect_point(state);
  if (r == tables.sync_scope && !Take(thread, at)) return ECodeStop::Records;
  if (!EntryOf(at.scope->h_offset, at.n, &pc)) return ECodeStop::Records;
  QZ_VM_NEXT();
}
L_CALL_SCRIPT:
  at.scope->h_offset = double(pc + 1);
  if (!CallInto(thread, *static_cast<const vrs_script*>(op->p), op->a, at)) {
    // At the depth limit: the handler refuses the call.
    handler = vm_group_call_on_call_script;
    goto L_HANDLER;
  }
  vm_collect_point(state);
  pc = 0;
  QZ_VM_NEXT();

L_END:
  at.scope->h_offset = double(pc);
  if (!ReturnsToCaller(thread, *at.scope)) return ECodeStop::Stopped;
  if (!ReturnFrom(thread, at, &pc)) return ECodeStop::Records;
  QZ_VM_NEXT();

L_PUSH_REAL:
  vrs_stack_push(at.scope->h_stack, RValue_MakeReal(op->d));
  ++pc;
  QZ_VM_NEXT();
L_PUSH_VALUE:
  vrs_stack_push(at.scope->h_stack, *static_cast<const RValue*>(op->p));
  ++pc;
  QZ_VM_NEXT();
L_UNDEFINED:
  vrs_stack_push(at.scope->h_stack, g_UndefinedValue);
  ++pc;
  QZ_VM_NEXT();
L_SELF:
  vrs_stack_push_rooted(at.scope->h_stack, at.scope->h_inst.Peek(0));
  ++pc;
  QZ_VM_NEXT();
L_OTHER:
  vrs_stack_push_rooted(at.scope->h_stack, at.scope->h_inst.Peek(1));
  ++pc;
  QZ_VM_NEXT();
L_RESULT:
  vrs_stack_push(at.scope->h_stack, thread.h_result.Get());
  ++pc;
  QZ_VM_NEXT();

L_LOCAL : {
  const RValue* slot = vm_array_at(at.scope->h_locals, op->a);
  if (!slot) QZ_VM_RECORD();
  vrs_stack_push(at.scope->h_stack, *slot);
  ++pc;
  QZ_VM_NEXT();
}
L_LOCAL_SET:
  if (!vm_in_place_local_set_into(*at.scope, vm_array_at(at.scope->h_locals, op->a))) QZ_VM_RECORD();
  ++pc;
  QZ_VM_NEXT();
L_LOCAL_AOP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  RValue* slot = RValue_Kind(&top) == RVK_REAL ? RealLocal(*at.scope, op->a) : nullptr;
  double r = 0;
  if (!slot || !vm_group_op_real(op->code, slot->real, top.real, &r)) QZ_VM_RECORD();
  *slot = RValue_MakeReal(r);
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  ++pc;
  QZ_VM_NEXT();
}
L_ARG : {
  const RValue* arg = Pushed(*at.scope, VM_OP_ARG, op->a);
  if (!arg) QZ_VM_RECORD();
  vrs_stack_push(at.scope->h_stack, *arg);
  ++pc;
  QZ_VM_NEXT();
}
L_ARG_AOP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  RValue* slot = RValue_Kind(&top) == RVK_REAL && g_MathEpsilon < 0.5 ? vm_array_plain_slot(at.scope->h_args, op->a)
                                                                      : nullptr;
  double r = 0;
  if (!slot || RValue_Kind(slot) != RVK_REAL || !vm_group_op_real(op->code, slot->real, top.real, &r)) QZ_VM_RECORD();
  *slot = RValue_MakeReal(r);
  top = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  ++pc;
  QZ_VM_NEXT();
}
L_BIN_OP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d - 1);
  RValue& y = stack.Slot(d);
  double r = 0;
  if (RValue_Kind(&x) != RVK_REAL || RValue_Kind(&y) != RVK_REAL || !vm_group_op_real(op->code, x.real, y.real, &r))
    QZ_VM_RECORD();
  x = RValue_MakeReal(r);
  y = RValue_MakeReal(0);
  stack.SetDepth(d - 1);
  ++pc;
  QZ_VM_NEXT();
}
  // Two numbers (reals or bools) or two strings compared as the runner
  // compares them: the bool where the left one was.
L_EQUALITY : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d - 1);
  RValue& y = stack.Slot(d);
  bool equal = false;
  if (IsNumber(x) && IsNumber(y)) {
    equal = vm_group_op_compare_reals(x.real, y.real, g_MathEpsilon) == 0;
  } else if (RValue_Kind(&x) == RVK_STRING && RValue_Kind(&y) == RVK_STRING) {
    // The runner's order of two texts, a null one read as empty.
    const char* tx = RValue_GetCString(&x);
    const char* ty = RValue_GetCString(&y);
    equal = tx == ty || std::strcmp(tx ? tx : "", ty ? ty : "") == 0;
    TessSlot_Release(x);
  } else {
    QZ_VM_RECORD();
  }
  x = Bool(equal == (op->when == 1));
  TessSlot_Clear(y);
  stack.SetDepth(d - 1);
  ++pc;
  QZ_VM_NEXT();
}
  // A number's truth: kept as the expression's value with the jump, else
  // dropped for the right side.
L_SHORT_CIRCUIT : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& top = stack.Slot(d);
  if (!IsNumber(top)) QZ_VM_RECORD();
  if ((top.real > 0.5) == (op->when == 1)) {
    pc = op->a;
  } else {
    top = RValue_MakeReal(0);
    stack.SetDepth(d - 1);
    ++pc;
  }
  QZ_VM_NEXT();
}
L_JUMP:
  pc = op->a;
  QZ_VM_NEXT();
L_JUMP_IF:
L_JUMP_UNLESS : {
  const int truth = vm_in_place_truth_pop(*at.scope);
  if (truth < 0) QZ_VM_RECORD();
  pc = (truth == 1) == (op->op == VM_OP_JUMP_IF) ? op->a : pc + 1;
  QZ_VM_NEXT();
}
  // The end entry takes no step: reached without its dispatch.
L_RETURN:
  pc = at.n;
  goto L_END;
L_DISCARD:
  vrs_stack_discard(at.scope->h_stack);
  ++pc;
  QZ_VM_NEXT();
L_INDEX:
  if (!vm_in_place_index(*at.scope, true)) QZ_VM_RECORD();
  ++pc;
  QZ_VM_NEXT();
L_INDEX_SET:
  if (!vm_in_place_index_set(*at.scope)) QZ_VM_RECORD();
  ++pc;
  QZ_VM_NEXT();

  // A struct's own cell of the field's name, through the entry's cache.
L_FIELD : {
  vrs_stack& stack = at.scope->h_stack;
  RValue& top = stack.Slot(stack.Depth());
  QZObjectBase* object = vm_field_struct(top);
  RValue* cell = object ? vm_field_own_cell(object, *static_cast<const RValue*>(op->p), *op->field) : nullptr;
  if (!cell || !vm_field_readable(*cell)) QZ_VM_RECORD();
  // The read's owner stamp, as the variable builtins' read leaves it.
  if (RValue_Kind(cell) == RVK_ARRAY && cell->arr) Array_StampOwner(cell->arr);
  TessSlot_Set(top, *cell);
  ++pc;
  QZ_VM_NEXT();
}
L_FIELD_SET : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& target = stack.Slot(d - 1);
  RValue& value = stack.Slot(d);
  QZObjectBase* object = vm_field_struct(target);
  RValue* cell = object ? vm_field_own_cell(object, *static_cast<const RValue*>(op->p), *op->field) : nullptr;
  // A member's first write (a constructor's fields) makes its cell here too.
  if (!cell && object) cell = vm_field_add_cell(object, *op->field);
  if (!cell || vm_field_is_property(*cell)) QZ_VM_RECORD();
  vm_field_store(object, *cell, value);
  TessSlot_Clear(value);
  TessSlot_Clear(target);
  stack.SetDepth(d - 2);
  ++pc;
  QZ_VM_NEXT();
}
L_FIELD_AOP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& target = stack.Slot(d - 1);
  RValue& right = stack.Slot(d);
  QZObjectBase* object = RValue_Kind(&right) == RVK_REAL ? vm_field_struct(target) : nullptr;
  RValue* cell = object ? vm_field_own_cell(object, *static_cast<const RValue*>(op->p), *op->field) : nullptr;
  double r = 0;
  if (!cell || RValue_Kind(cell) != RVK_REAL || !vm_group_op_real(op->code, cell->real, right.real, &r)) QZ_VM_RECORD();
  *cell = RValue_MakeReal(r);
  right = RValue_MakeReal(0);
  TessSlot_Clear(target);
  stack.SetDepth(d - 2);
  ++pc;
  QZ_VM_NEXT();
}

  // A function literal's value in a struct's own field, called directly.
L_CALL_FIELD : {
  CEnumValue* r = nullptr;
  at.scope->h_offset = double(pc + 1);
  if (!vm_group_call_field_literal(thread, op->action, *static_cast<const RValue*>(op->p), op->a, *op->field, &r))
    QZ_VM_RECORD();
  if (r == tables.error || vm_loop_in_error(thread, tables)) return ECodeStop::Stopped;
  vm_collect_point(state);
  // The body's frame, when it runs in this loop.
  if (r == tables.sync_scope && (!Take(thread, at) || !EntryOf(at.scope->h_offset, at.n, &pc)))
    return ECodeStop::Records;
  if (r != tables.sync_scope) ++pc;
  QZ_VM_NEXT();
}

  // A builtin's own function value called in place; its record when the
  // value no longer calls one.
L_CALL_BUILTIN : {
  const CScriptRef* ref = vm_group_call_native_of(*static_cast<const RValue*>(op->p));
  if (!ref) QZ_VM_RECORD();
  at.scope->h_offset = double(pc + 1);
  const CVmBuiltinCall call{op->a, op->when == 1, op->code == 1};
  CEnumValue* r = vm_loop_run_step<kAllow>(
      thread, op->action, [&] { return vm_group_call_builtin_in_place(thread, *op->action, *ref, call); });
  if (r == tables.error || vm_loop_in_error(thread, tables)) return ECodeStop::Stopped;
  vm_collect_point(state);
  if (!EntryOf(at.scope->h_offset, at.n, &pc)) return ECodeStop::Records;
  QZ_VM_NEXT();
}

  // Two pushes (locals, arguments, a number) and the bin_op taking them
  // (and a jump): the result pushed, or the jump taken on it, the operands
  // never on the stack.
L_PAIR_OP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  const double* x = Operand(*at.scope, op->x, op->a, op->d);
  const double* y = x ? Operand(*at.scope, op->y, op->b, op->d) : nullptr;
  // The second push would have grown a full block.
  double r = 0;
  if (!y || d + 2 >= stack.Length() || !vm_group_op_real(op->code, *x, *y, &r)) QZ_VM_SINGLE();
  if (op->op == VM_OP_PAIR_OP_JUMP) {
    pc = (r > 0.5) == (op->when == 1) ? op->c : pc + 4;
  } else {
    stack.Slot(d + 1) = RValue_MakeReal(r);
    stack.SetDepth(d + 1);
    pc += 3;
  }
  QZ_VM_NEXT();
}
  // An array (a local or an argument) and an index pushed, then index: the
  // element pushed in their place, the array never on the stack (its
  // pushed copy would go again at once; the read's owner stamp is kept).
L_ELEMENT : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  const RValue* array = Pushed(*at.scope, op->x, op->a);
  const double* x = array ? Operand(*at.scope, op->y, op->b, op->d) : nullptr;
  RefDynamicArrayOfRValue* a = x ? vm_in_place_array_within(*array, RValue_MakeReal(*x)) : nullptr;
  // The second push would have grown a full block.
  if (!a || d + 2 >= stack.Length()) QZ_VM_SINGLE();
  Array_StampOwner(a);
  TessSlot_Set(stack.Slot(d + 1), a->m_items[static_cast<int32_t>(*x)]);
  stack.SetDepth(d + 1);
  pc += 3;
  QZ_VM_NEXT();
}
  // bin_op, then the local_aop that takes its result.
L_OP_AOP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d - 1);
  RValue& y = stack.Slot(d);
  RValue* slot = RValue_Kind(&x) == RVK_REAL && RValue_Kind(&y) == RVK_REAL ? RealLocal(*at.scope, op->b) : nullptr;
  double r = 0, s = 0;
  if (!slot || !vm_group_op_real(op->code, x.real, y.real, &r) || !vm_group_op_real(op->code2, slot->real, r, &s))
    QZ_VM_SINGLE();
  *slot = RValue_MakeReal(s);
  x = RValue_MakeReal(0);
  y = RValue_MakeReal(0);
  stack.SetDepth(d - 2);
  pc += 2;
  QZ_VM_NEXT();
}
  // number and the bin_op taking it as its right operand (and a jump).
L_REAL_OP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d);
  // The push would have grown a full block.
  double r = 0;
  if (RValue_Kind(&x) != RVK_REAL || d + 1 >= stack.Length() || !vm_group_op_real(op->code, x.real, op->d, &r))
    QZ_VM_SINGLE();
  if (op->op == VM_OP_REAL_OP_JUMP) {
    x = RValue_MakeReal(0);
    stack.SetDepth(d - 1);
    pc = (r > 0.5) == (op->when == 1) ? op->b : pc + 3;
  } else {
    x = RValue_MakeReal(r);
    pc += 2;
  }
  QZ_VM_NEXT();
}
  // bin_op and the jump that takes its result.
L_OP_JUMP : {
  vrs_stack& stack = at.scope->h_stack;
  const int32_t d = stack.Depth();
  RValue& x = stack.Slot(d - 1);
  RValue& y = stack.Slot(d);
  double r = 0;
  if (RValue_Kind(&x) != RVK_REAL || RValue_Kind(&y) != RVK_REAL || !vm_group_op_real(op->code, x.real, y.real, &r))
    QZ_VM_SINGLE();
  x = RValue_MakeReal(0);
  y = RValue_MakeReal(0);
  stack.SetDepth(d - 2);
  pc = (r > 0.5) == (op->when == 1) ? op->b : pc + 2;
  QZ_VM_NEXT();
}
  // number and the local_aop that takes it.
L_REAL_AOP : {
  RValue* slot = RealLocal(*at.scope, op->b);
  // The push would have grown a full block.
  double r = 0;
  if (!slot || at.scope->h_stack.Depth() + 1 >= at.scope->h_stack.Length() ||
      !vm_group_op_real(op->code, slot->real, op->d, &r))
    QZ_VM_SINGLE();
  *slot = RValue_MakeReal(r);
  pc += 2;
  QZ_VM_NEXT();
}
  // local and the local_aop that takes its value.
L_LOCAL_AOP_LOCAL : {
  const RValue* pushed = vm_array_at(at.scope->h_locals, op->a);
  RValue* slot = RealLocal(*at.scope, op->b);
  if (!pushed || RValue_Kind(pushed) != RVK_REAL || !slot ||
      at.scope->h_stack.Depth() + 1 >= at.scope->h_stack.Length())
    QZ_VM_SINGLE();
  double r = 0;
  if (!vm_group_op_real(op->code, slot->real, pushed->real, &r)) QZ_VM_SINGLE();
  *slot = RValue_MakeReal(r);
  pc += 2;
  QZ_VM_NEXT();
}

#ifdef QZ_TESSLET_STEP_BUDGET
L_BUDGET_SPENT:
  at.scope->h_offset = double(pc + 1);
  thread.h_proc_error("The instruction budget is spent", op->action);
  return ECodeStop::Stopped;
#endif
#undef QZ_VM_NEXT
#undef QZ_VM_RECORD
#undef QZ_VM_SINGLE
}

template ECodeStop vm_code_run<true>(vrs_thread& thread, const CLoopTables& tables);
template ECodeStop vm_code_run<false>(vrs_thread& thread, const CLoopTables& tables);
