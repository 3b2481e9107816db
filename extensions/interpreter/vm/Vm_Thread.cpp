/*
 * Builds thread records, recycles them through a list in the shared state, forks them, and reads
 * self and other from the current scope. Each constructor takes one scope with no caller.
 * vrs_thread_keep empties a finished record before listing it, and vrs_thread_take relies on that,
 * renewing just the status and the scope.
 */
#include "extensions/interpreter/vm/Vm_Thread.h"

#include <utility>

#include "Files/Code/Code_Compare.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/vm/Vm_CallFrame.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
const RValue& OrDefault(const CTessValue& value, const CTessValue& fallback) {
  return value.IsUndefined() ? fallback.Get() : value.Get();
}

// Element i of a stack's block, undefined outside it.
const RValue& StackElement(const vrs_stack& stack, int32_t i) {
  // For other at depth 0 the index is -1, which gives undefined; at depth 1 it is 0, which gives
  // the depth itself, a real that AsObject turns into null.
  return i >= 0 && i < stack.Length() ? stack.At(i) : g_UndefinedValue;
}

QZObjectBase* AsObject(const RValue& value) { return RValue_Kind(&value) == RVK_OBJECT ? value.obj : nullptr; }
}  // namespace

vrs_thread::vrs_thread(vrs_program* program, const CActionList* actions, CTessValue args, CTessValue locals,
                       CTessValue self, CTessValue other, double offset)
    : h_status(Tess().vrs_thread_status_none) {
  CTessState& state = Tess();
  h_scope = vrs_thread_scope_take(actions, OrDefault(self, state.tess_custom_self),
                                  OrDefault(other, state.tess_custom_other), nullptr);
  h_scope->h_offset = offset;
  h_scope->h_args = std::move(args);
  h_scope->h_locals = std::move(locals);
  h_scope->h_program = program;
}

// h_args and h_locals are left alone, since the frame may bring spare arrays that the caller
// fills.
vrs_thread::vrs_thread(vrs_program* program, const CActionList* actions, CFrameArrays)
    : h_status(Tess().vrs_thread_status_none) {
  CTessState& state = Tess();
  h_scope = vrs_thread_scope_take(actions, state.tess_custom_self.Get(), state.tess_custom_other.Get(), nullptr);
  h_scope->h_program = program;
}

namespace {
constexpr size_t kMostKeptThreads = 64;
}  // namespace

vrs_thread_ref vrs_thread_take(vrs_program* program, const CActionList* actions) {
  CTessState& state = Tess();
  std::vector<vrs_thread_ref>& kept = state.vm_group_call_kept_threads;
  if (kept.empty()) return vrs_thread_make(program, actions, vrs_thread::CFrameArrays{});
  vrs_thread_ref thread = std::move(kept.back());
  kept.pop_back();
  // vrs_thread_keep does not clear the status, so the old run's is overwritten here.
  thread->h_status.SetFromHeld(state.vrs_thread_status_none);
  thread->h_scope = vrs_thread_scope_take(actions, state.tess_custom_self.Get(), state.tess_custom_other.Get(), nullptr);
  thread->h_scope->h_program = program;
  return thread;
}

void vrs_thread_keep(vrs_thread_ref thread) {
  std::vector<vrs_thread_ref>& kept = Tess().vm_group_call_kept_threads;
  // The by-value parameter is itself one hold, so a count of 1 means nobody else still shares the
  // record. With 64 already kept, a further one is just dropped.
  if (!thread || thread.use_count() != 1 || kept.size() >= kMostKeptThreads) return;
  // Emptied as a new record is: nothing it held stays reachable.
  vrs_thread& t = *thread;
  t.h_result.SetUndefined();
  t.h_callback = nullptr;
  if (t.h_scope) vrs_thread_scope_keep(std::move(t.h_scope));
  t.h_wait_time.SetUndefined();
  t.h_time_tag.SetUndefined();
  t.h_error_text.clear();
  t.h_error_pos = nullptr;
  kept.push_back(std::move(thread));
}

vrs_thread_ref vrs_thread::h_fork() {
  const vrs_thread_scope& scope = *h_scope;
  const vrs_stack& inst = scope.h_inst;
  const int32_t e = inst.Depth();
  // Arguments and locals are copied so that neither thread's writes to them reach the other. An
  // instance stack of depth 4 gives element 4 as self and element 3 as other.
  auto made = vrs_thread_make(scope.h_program, scope.h_actions, vrs_value_list_copy(scope.h_args.Get()),
                                           vrs_value_list_copy(scope.h_locals.Get()),
                                           CTessValue(StackElement(inst, e)), CTessValue(StackElement(inst, e - 1)),
                                           scope.h_offset);
  made->h_callback = h_callback;
  vrs_thread_scope& copy = *made->h_scope;
  copy.h_code = scope.h_code;
  // Replaces the pair the constructor set, defaults taken for undefined included, so the fork
  // starts with the same instance stack as its original.
  copy.h_inst = inst;
  copy.h_stack = scope.h_stack;
  copy.h_with = vrs_with_scope_copy(scope.h_with);
  return made;
}

QZObjectBase* vrs_thread::Self() const {
  return h_scope ? AsObject(StackElement(h_scope->h_inst, h_scope->h_inst.Depth())) : nullptr;
}

QZObjectBase* vrs_thread::Other() const {
  return h_scope ? AsObject(StackElement(h_scope->h_inst, h_scope->h_inst.Depth() - 1)) : nullptr;
}

bool vrs_thread_status_is_value(const CTessValue& status, const CTessValue& which) {
  const RValue& a = status.Get();
  const RValue& b = which.Get();
  // Two arrays with equal items still differ, and an array never matches a non-array; other kinds
  // are compared by value.
  if (RValue_Kind(&a) == RVK_ARRAY || RValue_Kind(&b) == RVK_ARRAY)
    return RValue_Kind(&a) == RVK_ARRAY && RValue_Kind(&b) == RVK_ARRAY && a.arr == b.arr;
  return RValue_Compare(&a, &b, 0.0, false) == 0;
}

// Guards must end in the reverse order of their start, as nested C++ scopes do, because each puts
// back the thread it found.
CCurrentThread::CCurrentThread(vrs_thread* thread) : m_saved(Tess().vrs_thread_current) {
  Tess().vrs_thread_current = thread;
}

CCurrentThread::~CCurrentThread() { Tess().vrs_thread_current = m_saved; }

void vrs_thread_error(const std::string& text) { Tess_Throw(text); }

void vm_vrs_thread_exec_slice_error() {
  vrs_thread_error("Calls only support up to " + std::to_string(VM_CALL_ARGUMENT_LIMIT) + " arguments at this time");
}

void vm_impl_vrs_thread_construct_error() { vm_vrs_thread_exec_slice_error(); }
