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
#include "extensions/interpreter/vm/Vm_CallFrame.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
// The script a call_script names, or null. Scripts are a final class, so
// the record's exact type says what a cast would.
const vrs_script* ScriptOf(const CEnumValue& action) {
  const auto* record = EnumParam_If<CTessRecord*>(&action.Param(1));
  if (!record || !*record || typeid(**record) != typeid(vrs_script)) return nullptr;
  return static_cast<const vrs_script*>(*record);
}

constexpr size_t kMostSpareArrays = 256;

int32_t CountOrZero(const RValue& value) {
  // A count the compiler wrote: a whole real, converted as RValue_ToInt64 would.
  if (RValue_Kind(&value) == RVK_REAL && value.real >= 0 && value.real < 2147483648.0)
    return static_cast<int32_t>(value.real);
  return RValue_Kind(&value) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&value));
}

// An emptied spare grown to length: zero bytes, the real 0, as
// Array_SetLength would write them.
void LengthenSpare(RefDynamicArrayOfRValue* a, int32_t length) {
  if (a->m_length == 0 && length <= a->m_capacity) {
    for (int32_t i = 0; i < length; ++i) a->m_items[i] = RValue_MakeReal(0);
    a->m_length = length;
    return;
  }
  Array_SetLength(a, length);
}

// An emptied array into the spares, while they have room.
void GiveBack(CTessValue& array) {
  std::vector<CTessValue>& spares = Tess().vm_group_call_spare_arrays;
  if (vm_call_emptied(array) && spares.size() < kMostSpareArrays) spares.push_back(std::move(array));
}

// A call refused after its arguments were taken off the stack.
CEnumValue* Refused(vrs_thread* thread, CEnumValue* action, const vrs_script* script) {
  const CTessState& state = Tess();
  if (!script) return thread->h_proc_error2("Can't execute call_script without its script", action);
  return thread->h_proc_error2(vm_group_call_too_deep_text(state.vrs_thread_scope_depth_limit), action);
}
}  // namespace

void vm_call_take_array_into(CTessValue& target, int32_t length) {
  if (RefDynamicArrayOfRValue* own = vm_call_emptied(target)) return LengthenSpare(own, length);
  std::vector<CTessValue>& spares = Tess().vm_group_call_spare_arrays;
  // Spares a collection promoted since they were given back go.
  while (!spares.empty() && !vm_call_young(spares.back().Get().arr)) spares.pop_back();
  if (spares.empty()) {
    target = CTessValue::NewArray(length);
    return;
  }
  target = std::move(spares.back());
  spares.pop_back();
  if (length > 0) LengthenSpare(target.Get().arr, length);
}

void vm_call_take_held_arguments(CTessValue& args, vrs_stack& stack, int32_t n) {
  vm_call_take_array(args, n);
  RefDynamicArrayOfRValue* a = args.Get().arr;
  const int32_t first = stack.Depth() - n + 1;
  {
    GCRootScope holder(a);  // a spare may be older than what it now holds
    for (int32_t i = 0; i < n; ++i) RValue_Assign(&a->m_items[i], &stack.At(first + i));
  }
  vrs_stack_discard_multi(stack, n);
}

void vm_group_call_fill_frame(vrs_thread_scope& frame, const vrs_script& script, int argc, RValue* const* args) {
  const int32_t n = argc > 0 ? argc : 0;
  vm_call_take_array(frame.h_args, n);
  RefDynamicArrayOfRValue* a = frame.h_args.Get().arr;
  bool plain = true;
  for (int32_t i = 0; i < n && plain; ++i) plain = CTessValue::IsPlain(*args[i]);
  if (plain) {
    // Numbers over the fresh zeros: bits, nothing held.
    for (int32_t i = 0; i < n; ++i) a->m_items[i] = *args[i];
  } else {
    GCRootScope holder(a);  // a spare may be older than what it now holds
    for (int32_t i = 0; i < n; ++i) RValue_Assign(&a->m_items[i], args[i]);
  }
  vrs_value_list_pad_to_size_with_null(frame.h_args.Get(), static_cast<int32_t>(script.h_arguments));
  vm_call_take_array(frame.h_locals, static_cast<int32_t>(script.h_locals));
  frame.h_code = vm_code_of(script);
  frame.h_recycle = true;
}

void vm_group_call_give_spares(vrs_thread_scope& scope) {
  GiveBack(scope.h_args);
  GiveBack(scope.h_locals);
}

std::string vm_group_call_too_deep_text(int32_t limit) {
  return "Interpreted calls nested too deeply (" + std::to_string(limit) + ")";
}

CEnumValue* vm_group_call_on_call_script(vrs_thread* thread, CEnumValue* action) {
  const int32_t n = CountOrZero(action->ValueAt(2));
  const vrs_script* script = ScriptOf(*action);
  if (!script || !vm_group_call_script_enter(*thread, *script, n)) {
    CTessValue args;
    vm_call_take_arguments(args, thread->h_scope->h_stack, n);
    return Refused(thread, action, script);
  }
  return Tess().vrs_thread_proc_result_sync_scope.get();
}

const vrs_script* vm_group_call_script_of(const CEnumValue& action, int32_t* count) {
  const RValue& n = action.ValueAt(2);
  if (!(RValue_Kind(&n) == RVK_UNDEFINED || (RValue_Kind(&n) == RVK_REAL && n.real >= 0 && n.real < 2147483648.0)))
    return nullptr;
  *count = CountOrZero(n);
  return ScriptOf(action);
}
