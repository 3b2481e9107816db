// Calls of the scripts of the running program: by name, a new scope on the
// same thread over the arguments taken off the stack.
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/GC/GC.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
// The script a call_script names, or null. Scripts are a final class, so
// the record's exact type says what a cast would.
const vrs_script* ScriptOf(const CEnumValue& action) {
  const auto* record = std::get_if<CTessRecord*>(&action.Param(1));
  if (!record || !*record || typeid(**record) != typeid(vrs_script)) return nullptr;
  return static_cast<const vrs_script*>(*record);
}

int32_t CountOrZero(const RValue& value) {
  // A count the compiler wrote: a whole real, converted as RValue_ToInt64 would.
  if (RValue_Kind(&value) == RVK_REAL && value.real >= 0 && value.real < 2147483648.0)
    return static_cast<int32_t>(value.real);
  return RValue_Kind(&value) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&value));
}

constexpr size_t kMostSpareArrays = 256;

// An emptied spare grown to length within its block: zero bytes, the
// real 0, as Array_SetLength would write them.
void LengthenSpare(RefDynamicArrayOfRValue* a, int32_t length) {
  if (a->m_length == 0 && length <= a->m_capacity) {
    for (int32_t i = 0; i < length; ++i) a->m_items[i] = RValue_MakeReal(0);
    a->m_length = length;
    return;
  }
  Array_SetLength(a, length);
}

// target := a spare array of that length, or a new one: moved in once.
void TakeArrayInto(CTessValue& target, int32_t length) {
  std::vector<CTessValue>& spares = Tess().vm_group_call_spare_arrays;
  if (spares.empty()) {
    target = CTessValue::NewArray(length);
    return;
  }
  target = std::move(spares.back());
  spares.pop_back();
  if (length > 0) LengthenSpare(target.Get().arr, length);
}

bool AllPlain(const vrs_stack& stack, int32_t first, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (!CTessValue::IsPlain(stack.At(first + i))) return false;
  }
  return true;
}

// args := the top n values of the stack in a spare array, taken off the stack.
void TakeArguments(CTessValue& args, vrs_stack& stack, int32_t n) {
  TakeArrayInto(args, n);
  RefDynamicArrayOfRValue* a = args.Get().arr;
  const int32_t first = stack.Depth() - n + 1;
  if (AllPlain(stack, first, n)) {
    // Numbers move as bits: no reference, no barrier, nothing to release.
    for (int32_t i = 0; i < n; ++i) {
      a->m_items[i] = stack.At(first + i);
      stack.Slot(first + i) = RValue_MakeReal(0);
    }
    stack.SetDepth(first - 1);
    return;
  }
  {
    GCRootScope holder(a);  // a spare may be older than what it now holds
    for (int32_t i = 0; i < n; ++i) RValue_Assign(&a->m_items[i], &stack.At(first + i));
  }
  vrs_stack_discard_multi(stack, n);
}

void GiveBack(CTessValue& array) {
  std::vector<CTessValue>& spares = Tess().vm_group_call_spare_arrays;
  RefDynamicArrayOfRValue* a = array.Kind() == RVK_ARRAY ? array.Get().arr : nullptr;
  if (!a || a->m_refs != 1 || (a->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) || spares.size() >= kMostSpareArrays) return;
  // Array_Empty's work: every element released, the block kept.
  for (int32_t i = 0; i < a->m_length; ++i) TessSlot_Release(a->m_items[i]);
  a->m_length = 0;
  spares.push_back(std::move(array));
}

// The callee's frame with the caller's self and other, not yet current.
vrs_thread_scope_ref NewFrame(const vrs_thread& thread, const vrs_script& script) {
  const vrs_thread_scope& scope = *thread.h_scope;
  const vrs_stack& inst = scope.h_inst;
  const int32_t e = inst.Depth();
  vrs_thread_scope_ref callee = vrs_thread_scope_take(script.h_actions.get(), inst.At(e),
                                                     e >= 1 ? inst.At(e - 1) : g_UndefinedValue, thread.h_scope);
  callee->h_code = vm_code_of(script);
  callee->h_program = scope.h_program;
  callee->h_recycle = true;
  return callee;
}

// The frame's arguments padded in place to the script's argument count
// (an undefined value for each one missing), its locals spare ones; then
// it becomes the thread's current scope.
void Enter(vrs_thread& thread, const vrs_script& script, vrs_thread_scope_ref callee) {
  const RValue& args = callee->h_args.Get();
  const auto count = static_cast<int32_t>(script.h_arguments);
  if (!(RValue_Kind(&args) == RVK_ARRAY && args.arr && args.arr->m_length >= count))
    vrs_value_list_pad_to_size_with_null(args, count);
  TakeArrayInto(callee->h_locals, static_cast<int32_t>(script.h_locals));
  thread.h_scope = std::move(callee);
}

// A call refused after its arguments were taken off the stack.
CEnumValue* Refused(vrs_thread* thread, CEnumValue* action, const vrs_script* script) {
  const CTessState& state = Tess();
  if (!script) return thread->h_proc_error2("Can't execute call_script without its script", action);
  return thread->h_proc_error2(vm_group_call_too_deep_text(state.vrs_thread_scope_depth_limit), action);
}
}  // namespace

CTessValue vm_group_call_take_array(int32_t length) {
  CTessValue array;
  TakeArrayInto(array, length);
  return array;
}

void vm_group_call_recycle(vrs_thread_scope& scope) {
  if (!scope.h_recycle) return;
  scope.h_recycle = false;
  GiveBack(scope.h_args);
  GiveBack(scope.h_locals);
}

std::string vm_group_call_too_deep_text(int32_t limit) {
  return "Interpreted calls nested too deeply (" + std::to_string(limit) + ")";
}

vrs_thread_scope_ref vm_group_call_push_scope(vrs_thread& thread, const vrs_script& script, CTessValue args) {
  vrs_thread_scope_ref callee = NewFrame(thread, script);
  callee->h_args = std::move(args);
  Enter(thread, script, callee);
  return thread.h_scope;
}

CEnumValue* vm_group_call_on_call_script(vrs_thread* thread, CEnumValue* action) {
  const CTessState& state = Tess();
  vrs_thread_scope& scope = *thread->h_scope;
  const int32_t n = CountOrZero(action->ValueAt(2));
  const vrs_script* script = ScriptOf(*action);
  if (!script || scope.h_depth >= state.vrs_thread_scope_depth_limit) {
    CTessValue args;
    TakeArguments(args, scope.h_stack, n);
    return Refused(thread, action, script);
  }
  // The arguments go straight into the callee's frame.
  vrs_thread_scope_ref callee = NewFrame(*thread, *script);
  TakeArguments(callee->h_args, scope.h_stack, n);
  Enter(*thread, *script, std::move(callee));
  return state.vrs_thread_proc_result_sync_scope.get();
}
