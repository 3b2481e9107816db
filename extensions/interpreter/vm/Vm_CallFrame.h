// The frames of the program's script calls, the steps both loops take for
// every call: the callee's frame is a frame the state keeps (with its
// shared count and the emptied argument and local arrays of its last call,
// Vm_Scope.h) filled from the caller's stack, and it is kept again when its
// list ends. Inline: a call runs each once, millions of times a second.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Files/Code/Array.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

// Whether an array is of the collector's youngest generation. A call's
// array that a collection has promoted would put every younger value a
// call stores in it (a tree's node, a new struct) into the collector's
// remembered sets, where each store costs more than a new array.
inline bool vm_call_young(const RefDynamicArrayOfRValue* a) {
  return a->m_generation <= Tess().vm_group_call_young_generation;
}

// The array a frame kept from its last call, emptied and young, or null.
inline RefDynamicArrayOfRValue* vm_call_emptied(const CTessValue& array) {
  RefDynamicArrayOfRValue* a = array.Kind() == RVK_ARRAY ? array.Get().arr : nullptr;
  return a && a->m_length == 0 && a->m_refs == 1 && !(a->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) && vm_call_young(a)
             ? a
             : nullptr;
}

// Array_Empty's work on an array nothing else holds: every element
// released, the block kept. False for any other value.
inline bool vm_call_empty(const CTessValue& array) {
  RefDynamicArrayOfRValue* a = array.Kind() == RVK_ARRAY ? array.Get().arr : nullptr;
  if (!a || a->m_refs != 1 || (a->m_arrayFlags & ARRAY_FLAG_IMMUTABLE)) return false;
  for (int32_t i = 0; i < a->m_length; ++i) TessSlot_Release(a->m_items[i]);
  a->m_length = 0;
  return true;
}

// target := an array of that length, each element the real 0 (zero bytes,
// as Array_SetLength writes them): the emptied one it holds grown within
// its block, else a spare of the state's or a new one, moved in once.
void vm_call_take_array_into(CTessValue& target, int32_t length);
inline void vm_call_take_array(CTessValue& target, int32_t length) {
  RefDynamicArrayOfRValue* own = vm_call_emptied(target);
  if (!own || length > own->m_capacity) return vm_call_take_array_into(target, length);
  for (int32_t i = 0; i < length; ++i) own->m_items[i] = RValue_MakeReal(0);
  own->m_length = length;
}

// args := the top n values of the stack in an array as above, taken off
// the stack; an accessor among them sends them all the general way.
void vm_call_take_held_arguments(CTessValue& args, vrs_stack& stack, int32_t n);
inline void vm_call_take_arguments(CTessValue& args, vrs_stack& stack, int32_t n) {
  const int32_t first = stack.Depth() - n + 1;
  for (int32_t i = 0; i < n; ++i) {
    if (RValue_Kind(&stack.At(first + i)) == RVK_ACCESSOR) return vm_call_take_held_arguments(args, stack, n);
  }
  // The emptied array the frame kept takes them over its old elements'
  // places (no zeros written first), else one taken as vm_call_take_array's.
  RefDynamicArrayOfRValue* a = vm_call_emptied(args);
  if (!a || n > a->m_capacity) {
    vm_call_take_array_into(args, n);
    a = args.Get().arr;
  }
  // Each value moves as its bits with the reference the stack held. The
  // array is of the youngest generation (no remembered set needs it), and
  // the stack is a block the root marks: a mark that has passed the root
  // found the value there, or was told of it when the stack took it. An
  // array keeps the owner stamp a copy would give it.
  for (int32_t i = 0; i < n; ++i) {
    RValue& slot = stack.Slot(first + i);
    if (RValue_Kind(&slot) == RVK_ARRAY && slot.arr) Array_StampOwner(slot.arr);
    a->m_items[i] = slot;
    slot = RValue_MakeReal(0);
  }
  a->m_length = n;
  stack.SetDepth(first - 1);
}

// A frame of the state's kept ones, made new for actions at offset 0 with
// self and other on its instance stack and no caller; a spare or new frame
// when none is kept.
inline vrs_thread_scope_ref vm_call_take_frame(const CActionList* actions, const RValue& self,
                                                                     const RValue& other) {
  std::vector<vrs_thread_scope_ref>& kept = Tess().vm_group_call_kept_scopes;
  if (kept.empty()) return vrs_thread_scope_take(actions, self, other, nullptr);
  vrs_thread_scope_ref scope = std::move(kept.back());
  kept.pop_back();
  scope->Reuse(actions, self, other, nullptr);
  return scope;
}

inline bool vm_group_call_script_enter(vrs_thread& thread, const vrs_script& script, int32_t n) {
  vrs_thread_scope& caller = *thread.h_scope;
  if (caller.h_depth >= Tess().vrs_thread_scope_depth_limit) return false;
  // The callee's frame with the caller's self and other, not yet current.
  const vrs_stack& inst = caller.h_inst;
  const int32_t e = inst.Depth();
  vrs_thread_scope_ref callee =
      vm_call_take_frame(script.h_actions.get(), inst.At(e), e >= 1 ? inst.At(e - 1) : g_UndefinedValue);
  callee->h_code = vm_code_of(script);
  callee->h_program = caller.h_program;
  callee->h_recycle = true;
  // The arguments go straight into the callee's frame, padded in place to
  // the script's argument count (an undefined value for each one missing).
  vm_call_take_arguments(callee->h_args, caller.h_stack, n);
  const RValue& args = callee->h_args.Get();
  const auto count = static_cast<int32_t>(script.h_arguments);
  if (!(RValue_Kind(&args) == RVK_ARRAY && args.arr && args.arr->m_length >= count))
    vrs_value_list_pad_to_size_with_null(args, count);
  vm_call_take_array(callee->h_locals, static_cast<int32_t>(script.h_locals));
  // Then it is the thread's current scope, the caller's its next.
  callee->h_depth = caller.h_depth + 1;
  callee->h_next = std::move(thread.h_scope);
  thread.h_scope = std::move(callee);
  return true;
}

inline void vm_group_call_recycle(vrs_thread_scope& scope) {
  if (!scope.h_recycle) return;
  scope.h_recycle = false;
  // Emptied where they are: the frame keeps them for its next call.
  const bool args = vm_call_empty(scope.h_args);
  const bool locals = vm_call_empty(scope.h_locals);
  scope.h_spares = args || locals;
}

inline void vrs_thread_scope_keep(vrs_thread_scope_ref scope) {
  std::vector<vrs_thread_scope_ref>& kept = Tess().vm_group_call_kept_scopes;
  if (!scope || scope.use_count() != 1 || kept.size() >= VM_MOST_KEPT_SCOPES) return;
  scope->Release(true);
  kept.push_back(std::move(scope));
}

inline void vm_group_call_return(vrs_thread& thread) {
  vrs_thread_scope_ref ended = std::move(thread.h_scope);
  // A frame held elsewhere keeps its caller, as its release would have left it.
  thread.h_scope = ended.use_count() == 1 ? std::move(ended->h_next) : ended->h_next;
  vrs_thread_scope_keep(std::move(ended));
}
