/*
 * Builds two vectors of function pointers whose index is the argument count, one for calls and one
 * for constructions. An entry copies its slice of the argument list, hands the runner pointers to
 * those copies and returns the result as an owned value. The count is a template parameter, so the
 * arrays involved have a fixed size and need no heap block of their own.
 */
#include "extensions/interpreter/vm/Vm_Init.h"

#include <utility>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
// The arguments args[offset] .. args[offset + N - 1] (outside the array
// undefined), each a counted copy: the callee's arguments stay alive when
// it overwrites the array it was called from.
template <int N>
std::array<CTessValue, N> Slice(const CArgList& args, int32_t offset) {
  std::array<CTessValue, N> values;
  // Widened before adding, so an offset near the int32 maximum cannot overflow.
  for (int i = 0; i < N; ++i) values[static_cast<size_t>(i)] = CTessValue(args[int64_t(offset) + i]);
  return values;
}

template <int N>
CTessValue CallWith(QZObjectBase* self, QZObjectBase* other, const RValue& callee, const CArgList& args, int32_t offset) {
  std::array<CTessValue, N> values = Slice<N>(args, offset);
  // With N = 0 one null slot remains, since data() of an empty std::array need not be a usable
  // address.
  std::array<RValue*, N == 0 ? 1 : N> pointers{};
  for (int i = 0; i < N; ++i) pointers[static_cast<size_t>(i)] = const_cast<RValue*>(values[static_cast<size_t>(i)].Ptr());
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Method_Call(self, other, result.value(), N, &callee, pointers.data());
  CTessValue out;
  out.Adopt(result.value());
  return out;
}

// new with the constructor and N arguments: the runner's construction builtin.
template <int N>
CTessValue ConstructWith(QZObjectBase* self, QZObjectBase* other, const RValue& callee, const CArgList& args,
                         int32_t offset) {
  std::array<CTessValue, N> values = Slice<N>(args, offset);
  std::array<RValue, N + 1> all;
  // The constructor goes first: two arguments give {callee, first, second} and a count of 3.
  all[0] = callee;
  for (int i = 0; i < N; ++i) all[static_cast<size_t>(i) + 1] = values[static_cast<size_t>(i)].Get();
  std::array<RValue*, N + 1> pointers{};
  for (int i = 0; i <= N; ++i) pointers[static_cast<size_t>(i)] = &all[static_cast<size_t>(i)];
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Function_CallBuiltin(self, other, result.value(), N + 1, Tess_BuiltinIndex("@@NewVRSObject@@"), pointers.data());
  CTessValue out;
  out.Adopt(result.value());
  return out;
}

template <template <int> class Entry, int... N>
std::vector<CSliceCall> Table(std::integer_sequence<int, N...>) {
  // The pack expands in order from 0, which keeps position equal to argument count.
  return {Entry<N>::call...};
}

// A function template cannot be a template template argument, so a struct carries the pointer.
template <int N>
struct CallEntry {
  static constexpr CSliceCall call = CallWith<N>;
};
template <int N>
struct ConstructEntry {
  static constexpr CSliceCall call = ConstructWith<N>;
};
}  // namespace

std::array<std::vector<CTessValue>, 5> vm__vrs_with_data_vrs_with_data_impl__init() { return {}; }

std::vector<CSliceCall> vm_vrs_thread_exec_slice_init() {
  // The sequence runs 0 to 80; index 81 is already past the end.
  return Table<CallEntry>(std::make_integer_sequence<int, VM_CALL_ARGUMENT_LIMIT>());
}

std::vector<CSliceCall> vm_impl_vrs_thread_construct_init() {
  return Table<ConstructEntry>(std::make_integer_sequence<int, VM_CALL_ARGUMENT_LIMIT>());
}
