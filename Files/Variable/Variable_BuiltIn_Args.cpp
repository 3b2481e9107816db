// The arguments of the running code and the fixed values.
#include <cstring>
#include <limits>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Run/Run_State.h"
#include "Files/Variable/Variable_BuiltIn_Common.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

using BuiltinValue::Real;

namespace {
// Matches the ArgumentN instantiations below, 0 to 15; the indexed setter also uses it as its
// upper bound.
constexpr int32_t kArgumentVariables = 16;

// The slot n of the running code, or null past its slots: writes there
// would land outside the list.
RValue* ArgumentSlot(int32_t n) {
  // Writes are bounded by slots, while the getters below are bounded by count, the arguments
  // actually passed. Negative n is refused too, so the no-index value 0x80000000 never reaches the
  // list.
  const CodeArgumentList& list = g_CurrentArguments;
  if (!list.values || n < 0 || n >= list.slots) return nullptr;
  return &list.values[n];
}
}  // namespace

QZ_BUILTIN_GETTER(ArgumentRelative) { return Real(out, g_CurrentArguments.relative ? 1.0 : 0.0); }

// With three arguments passed, indexes 0 to 2 are read; 3, or no index at all (negative as an
// int32_t), shows the error and fails with out untouched.
QZ_BUILTIN_GETTER(Argument) {
  if (index < 0 || index >= g_CurrentArguments.count || !g_CurrentArguments.values) {
    RuntimeError_Show("illegal access of argument, argument is not provided to script");
    return false;
  }
  RValue_Assign(out, &g_CurrentArguments.values[index]);
  return true;
}

// An index outside 0 to 15 writes slot 0, so 20 or a missing index lands there. An index within
// the range but past the slots fails instead.
QZ_BUILTIN_SETTER(Argument) {
  int32_t n = index < 0 || index >= kArgumentVariables ? 0 : index;
  RValue* slot = ArgumentSlot(n);
  if (!slot) return false;
  // The index has already picked the slot, so it must not be passed on as an array index into the
  // slot's value.
  Variable_SetSlotValue(slot, value, nullptr, ARRAY_INDEX_NONE);
  return true;
}

// An argument that was not passed reads as undefined and succeeds, where GV_Argument reports an
// error. N picks the argument; index addresses an array held in it.
template <int N>
QZ_BUILTIN_GETTER(ArgumentN) {
  if (g_CurrentArguments.count <= N || !g_CurrentArguments.values) {
    RValue_SetUndefined(out);
    return true;
  }
  // False (the index error recorded) for an index outside the array.
  return Variable_GetSlotValue(out, &g_CurrentArguments.values[N], nullptr, index, false, false);
}

template <int N>
QZ_BUILTIN_SETTER(ArgumentN) {
  RValue* slot = ArgumentSlot(N);
  if (!slot) return false;
  Variable_SetSlotValue(slot, value, nullptr, index);
  return true;
}

// The template bodies live in this file and the header only declares them, so each N used
// elsewhere must be instantiated here or the link fails.
#define QZ_ARGUMENT_VARIABLE(N)           \
  template QZ_BUILTIN_GETTER(ArgumentN<N>); \
  template QZ_BUILTIN_SETTER(ArgumentN<N>);
QZ_ARGUMENT_VARIABLE(0)
QZ_ARGUMENT_VARIABLE(1)
QZ_ARGUMENT_VARIABLE(2)
QZ_ARGUMENT_VARIABLE(3)
QZ_ARGUMENT_VARIABLE(4)
QZ_ARGUMENT_VARIABLE(5)
QZ_ARGUMENT_VARIABLE(6)
QZ_ARGUMENT_VARIABLE(7)
QZ_ARGUMENT_VARIABLE(8)
QZ_ARGUMENT_VARIABLE(9)
QZ_ARGUMENT_VARIABLE(10)
QZ_ARGUMENT_VARIABLE(11)
QZ_ARGUMENT_VARIABLE(12)
QZ_ARGUMENT_VARIABLE(13)
QZ_ARGUMENT_VARIABLE(14)
QZ_ARGUMENT_VARIABLE(15)
#undef QZ_ARGUMENT_VARIABLE

QZ_BUILTIN_GETTER(ArgumentCount) { return Real(out, g_CurrentArguments.count); }

// The flag's sense is inverted: bit 0 set reads as 0, clear as 1.
QZ_BUILTIN_GETTER(DebugMode) { return Real(out, (g_GeneralInfoFlags & 1) ? 0.0 : 1.0); }

QZ_BUILTIN_GETTER(PointerInvalid) {
  RValue_SetPointer(out, reinterpret_cast<void*>(~uintptr_t{0}), false);
  return true;
}

QZ_BUILTIN_GETTER(PointerNull) {
  RValue_SetPointer(out, nullptr, false);
  return true;
}

QZ_BUILTIN_GETTER(Undefined) {
  RValue_SetUndefined(out);
  return true;
}

// Copying the bits fixes the exact NaN pattern, sign bit included, which a computed NaN would not
// guarantee.
QZ_BUILTIN_GETTER(NaN) {
  const uint64_t quietNaN = 0xFFF8000000000000ull;
  double d;
  std::memcpy(&d, &quietNaN, sizeof d);
  return Real(out, d);
}

QZ_BUILTIN_GETTER(Infinity) { return Real(out, std::numeric_limits<double>::infinity()); }

QZ_BUILTIN_GETTER(ApplicationSurface) { return Real(out, g_ApplicationSurface); }

QZ_BUILTIN_GETTER(FontTexturePageSize) { return Real(out, g_FontTexturePageSize); }

QZ_BUILTIN_SETTER(FontTexturePageSize) {
  g_FontTexturePageSize = Arg_GetInt32(value, 0);
  return true;
}
